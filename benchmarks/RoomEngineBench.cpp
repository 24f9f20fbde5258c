// Real-time factor of the whole room engine at the host rate, in the state a new instance starts
// with, fully wet; asleep; and the cost of a rebuild. "realtime x" is seconds of audio per second.
// Run: build/korvalin_bench --benchmark_filter=engine
#include "benchmarks/BenchmarkNoise.h"
#include "effect/dsp/RoomEngine.h"
#include "tests/dsp/RoomFixtures.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <vector>

namespace
{
/** The parameter table's defaults as the core maps them, with FX at 100 %. */
std::unique_ptr<korvalin::RoomEngine> makeDefaultEngine (double hostRate)
{
    auto engine = std::make_unique<korvalin::RoomEngine>();
    auto& renderer = engine->getRenderer();
    korvalin::test::applyDefaultRoom (renderer.getGeometry());
    renderer.rebuildRoom();

    using R = korvalin::RoomRenderer;
    const auto decibels = [] (float db) { return std::pow (10.0f, db / 20.0f); };
    renderer.setVolume (R::directVolume, 1.0f);
    renderer.setVolume (R::earlyVolume, 1.0f);
    renderer.setVolume (R::lateVolume, 1.0f);
    renderer.setVolume (R::directSoundGain, decibels (10.0f));
    renderer.setVolume (R::earlyCompensation, decibels (10.0f));
    renderer.setVolume (R::lateCompensation, 1.0f);
    for (int component = 0; component < 3; ++component)
        renderer.setBalance (component, 1.0f);
    renderer.setTiltFrequency (1000.0f);
    renderer.setTiltSlope (0.0f);
    renderer.setLowCutFrequency (500.0f);
    renderer.setDryWet (1.0f);
    renderer.setOutputGain (1.0f);
    engine->prepare (hostRate, true);
    return engine;
}

/** One second of host-rate audio in blocks of 512; args: host rate, 1 for noise or 0 for silence,
    1 when bypassed (the room still hears the input, so a fade back joins a running room). */
void engineOneSecond (benchmark::State& state)
{
    const auto rate = (double) state.range (0);
    const bool loud = state.range (1) != 0;
    const bool bypassed = state.range (2) != 0;
    auto engine = makeDefaultEngine (rate);
    const int length = (int) rate;
    const auto input = loud ? makeNoise (length) : std::vector<float> ((size_t) length, 0.0f);
    std::vector<float> left ((size_t) length), right ((size_t) length);

    for (auto _ : state)
    {
        state.PauseTiming();
        left = input;
        right = input;
        state.ResumeTiming();

        for (int start = 0; start < length; start += 512)
        {
            const int n = std::min (512, length - start);
            engine->process (left.data() + start, right.data() + start, left.data() + start, right.data() + start, n, bypassed);
        }
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }

    state.counters["realtime x"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK (engineOneSecond)
    ->Args ({ 44100, 1, 0 })->Args ({ 48000, 1, 0 })->Args ({ 44100, 0, 0 })->Args ({ 48000, 0, 0 })
    ->Args ({ 44100, 1, 1 })->Args ({ 48000, 1, 1 })->Args ({ 48000, 0, 1 })
    ->Unit (benchmark::kMillisecond);

void engineRebuildDefaultRoom (benchmark::State& state)
{
    auto engine = makeDefaultEngine (44100.0);
    for (auto _ : state)
    {
        engine->getRenderer().rebuildRoom();
        benchmark::ClobberMemory();
    }
}
BENCHMARK (engineRebuildDefaultRoom)->Unit (benchmark::kMicrosecond);

void engineRebuildSmallDampedRoom (benchmark::State& state)
{
    auto engine = makeDefaultEngine (44100.0);
    korvalin::test::applySmallRoom (engine->getRenderer().getGeometry());
    for (auto _ : state)
    {
        engine->getRenderer().rebuildRoom();
        benchmark::ClobberMemory();
    }
}
BENCHMARK (engineRebuildSmallDampedRoom)->Unit (benchmark::kMicrosecond);

long residentBytes()
{
    std::ifstream statm ("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4096;
}

/** Memory one prepared, rendering instance of the engine keeps resident ("MB per instance"). */
void engineMemory (benchmark::State& state)
{
    for (auto _ : state)
    {
        const auto before = residentBytes();
        auto engine = makeDefaultEngine (48000.0);
        auto input = makeNoise (48000);
        auto output = input;
        engine->process (input.data(), input.data(), output.data(), output.data(), 48000, false);
        const auto after = residentBytes();
        state.counters["MB per instance"] = (double) (after - before - 2 * 48000 * (long) sizeof (float)) / (1024.0 * 1024.0);
    }
}
BENCHMARK (engineMemory)->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace

// Cost of one room rebuild and of one second of room rendering at the default room.
// Run: build/korvalin_bench --benchmark_filter=Room
#include "benchmarks/BenchmarkNoise.h"
#include "effect/dsp/RoomRenderer.h"
#include "tests/dsp/RoomFixtures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
constexpr int oneSecond = 44100;

void configureDefaultMix (korvalin::RoomRenderer& renderer)
{
    korvalin::test::applyDefaultRoom (renderer.getGeometry());
    renderer.rebuildRoom();

    korvalin::test::setUnityVolumesAndBalances (renderer);

    renderer.setTiltActive (true);
    renderer.setTiltFrequency (1000.0f);
    renderer.setLowCutFrequency (500.0f);
    renderer.setLowCutSide (true);
    renderer.setDryWet (0.5f);
    renderer.setOutputGain (1.0f);
    renderer.prepare (true);
}

void roomRebuild (benchmark::State& state)
{
    auto renderer = std::make_unique<korvalin::RoomRenderer>();
    configureDefaultMix (*renderer);

    for (auto _ : state)
    {
        renderer->rebuildRoom();
        benchmark::ClobberMemory();
    }
}
BENCHMARK (roomRebuild)->Unit (benchmark::kMicrosecond);

/** One second of noise through the renderer, in one call of the given processing form. */
void renderOneSecond (benchmark::State& state, void (korvalin::RoomRenderer::*process) (float*, float*, int))
{
    auto renderer = std::make_unique<korvalin::RoomRenderer>();
    configureDefaultMix (*renderer);

    const auto noise = makeNoise (oneSecond);
    std::vector<float> left (oneSecond), right (oneSecond);

    for (auto _ : state)
    {
        state.PauseTiming();
        left = noise;
        right = noise;
        state.ResumeTiming();

        ((*renderer).*process) (left.data(), right.data(), oneSecond);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }

    state.counters["realtime x"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
}

void roomRenderOneSecond (benchmark::State& state)
{
    renderOneSecond (state, &korvalin::RoomRenderer::processBlock);
}
BENCHMARK (roomRenderOneSecond)->Unit (benchmark::kMillisecond);

/** The same second through the per-sample reference form. */
void roomRenderOneSecondPerSample (benchmark::State& state)
{
    renderOneSecond (state, &korvalin::RoomRenderer::processBlockPerSample);
}
BENCHMARK (roomRenderOneSecondPerSample)->Unit (benchmark::kMillisecond);
} // namespace

namespace
{
/** One second through the block form in runs of the given length: 15 is what a host block of 32
    at 96 kHz becomes at the room's rate, 29 one at 48 kHz. */
void roomRenderInRuns (benchmark::State& state)
{
    const int run = (int) state.range (0);
    auto renderer = std::make_unique<korvalin::RoomRenderer>();
    configureDefaultMix (*renderer);

    const auto noise = makeNoise (oneSecond);
    std::vector<float> left (oneSecond), right (oneSecond);

    for (auto _ : state)
    {
        state.PauseTiming();
        left = noise;
        right = noise;
        state.ResumeTiming();

        for (int start = 0; start < oneSecond; start += run)
            renderer->processBlock (left.data() + start, right.data() + start, std::min (run, oneSecond - start));
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }

    state.counters["realtime x"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK (roomRenderInRuns)->Arg (15)->Arg (29)->Arg (32)->Arg (512)->Unit (benchmark::kMillisecond);
} // namespace

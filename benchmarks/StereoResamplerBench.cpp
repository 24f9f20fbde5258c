// The room engine's stereo converters alone, at each vector width this processor runs: host rate to
// the internal rate and back, in runs of 32 and 512 inputs (and 15, what a host block of 32 at 96 kHz
// hands the way back). Run:
// build/korvalin_bench --benchmark_filter=stereoResampler
#include "benchmarks/BenchmarkNoise.h"
#include "effect/dsp/StereoResampler.h"
#include "effect/dsp/VectorClones.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace korvalin;

namespace
{
void stereoResampler (benchmark::State& state)
{
    const auto width = (vectorwidth::Width) state.range (0);
    const int in = (int) state.range (1), out = (int) state.range (2), run = (int) state.range (3);
    vectorwidth::limit (width);
    if (vectorwidth::active() != width)
    {
        vectorwidth::limit (vectorwidth::Width::avx512);
        state.SkipWithError ("this processor lacks the width");
        return;
    }

    constexpr int length = 8192;
    const auto left = makeNoise (length);
    const auto right = makeNoise (length + 1);
    StereoResampler resampler (in, out);
    std::vector<float> outLeft ((size_t) (run * resampler.getMaxOutputsPerInput())), outRight (outLeft.size());

    int64_t outputs = 0;
    for (auto _ : state)
    {
        for (int start = 0; start + run <= length; start += run)
            outputs += resampler.process (left.data() + start, right.data() + start + 1, run, outLeft.data(), outRight.data());
        benchmark::DoNotOptimize (outLeft.data());
    }
    vectorwidth::limit (vectorwidth::Width::avx512);
    state.counters["ns per output"] = benchmark::Counter ((double) outputs, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (stereoResampler)
    ->ArgNames ({ "width", "in", "out", "run" })
    ->ArgsProduct ({ { 0, 1, 2 }, { 48000 }, { 44100 }, { 32, 512 } })
    ->ArgsProduct ({ { 0, 1, 2 }, { 44100 }, { 48000, 96000 }, { 15, 32, 512 } })
    ->ArgsProduct ({ { 0, 1, 2 }, { 96000 }, { 44100 }, { 32, 512 } });
} // namespace

// The room's lane filters alone, at each vector width this processor runs, in the shapes the default
// room hands them: 40 reflection lanes or 24 late lanes per microphone, runs of 15 (a host block of
// 32 at 96 kHz), 32 or 256.
// Run: build/korvalin_bench --benchmark_filter=laneFilters
#include "benchmarks/BenchmarkNoise.h"
#include "effect/dsp/LaneFilters.h"
#include "effect/dsp/VectorClones.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace korvalin;

namespace
{
constexpr int runStride = 272;

void laneFilters (benchmark::State& state)
{
    const auto width = (vectorwidth::Width) state.range (0);
    const int lanes = (int) state.range (1), run = (int) state.range (2);
    vectorwidth::limit (width);
    if (vectorwidth::active() != width)
    {
        vectorwidth::limit (vectorwidth::Width::avx512);
        state.SkipWithError ("this processor lacks the width");
        return;
    }

    const auto runs = makeNoise (lanes * runStride);
    std::vector<float> coefficients ((size_t) lanes), states ((size_t) lanes, 0.0f), sum ((size_t) runStride);
    for (int k = 0; k < lanes; ++k)
        coefficients[(size_t) k] = 0.05f + 0.4f * (float) k / (float) lanes;

    for (auto _ : state)
    {
        lanefilters::runAndSum (runs.data(), runStride, lanes, coefficients.data(), states.data(), sum.data(), run);
        benchmark::DoNotOptimize (sum.data());
    }
    vectorwidth::limit (vectorwidth::Width::avx512);
    state.SetItemsProcessed (state.iterations() * run);
    state.counters["ns per lane and sample"] = benchmark::Counter ((double) state.iterations() * lanes * run,
                                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (laneFilters)->ArgNames ({ "width", "lanes", "run" })->ArgsProduct ({ { 0, 1, 2 }, { 24, 40 }, { 15, 32, 256 } });
} // namespace

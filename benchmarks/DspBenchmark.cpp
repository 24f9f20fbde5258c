// Per-sample cost of the hot DSP blocks. Run: build/korvalin_bench
#include "benchmarks/BenchmarkNoise.h"
#include "effect/dsp/InterpolatedDelay.h"
#include "effect/dsp/Resampler.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace korvalin;

namespace
{
// Samples fed per timed iteration. Each per-sample figure below relies on the item count matching
// what the loop really processed.
constexpr int blockSize = 4096;

void interpolatedDelay (benchmark::State& state)
{
    SampleRateContext context;
    context.forceSampleRate (44100.0);
    // The same flag configures the delay and picks the method called below, so each registered
    // argument times one form only.
    const bool allpass = state.range (0) != 0;
    InterpolatedDelay delay (&context, allpass, 3.0f);
    delay.setAllpassGain (0.7f);
    delay.setGlide (0.001f);
    delay.setDelay (12345.5f);
    const auto input = makeNoise (blockSize);

    for (auto _ : state)
    {
        // Summing the outputs and handing the sum to DoNotOptimize keeps the compiler from
        // discarding the calls whose results nobody else reads.
        float sum = 0.0f;
        // Tested once per block rather than per sample, so the branch stays out of the measured
        // loops.
        if (allpass)
            for (float x : input)
                sum += delay.processAllpass (x);
        else
            for (float x : input)
                sum += delay.process (x);
        benchmark::DoNotOptimize (sum);
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (interpolatedDelay)->Arg (0)->Arg (1)->ArgName ("allpass");

// The block form in the short runs of small host blocks (15 at 96 kHz, 32 at 44.1 kHz), per sample:
// a plain delay shorter than a run reads what the run itself wrote.
void interpolatedDelayRuns (benchmark::State& state)
{
    SampleRateContext context;
    context.forceSampleRate (44100.0);
    const bool allpass = state.range (0) != 0;
    const int run = (int) state.range (2);
    InterpolatedDelay delay (&context, allpass, 1.1f);
    delay.setAllpassGain (0.7f);
    delay.setDelay ((float) state.range (1));
    delay.prepare();
    const auto input = makeNoise (blockSize);
    std::vector<float> buffer (input.size());

    for (auto _ : state)
    {
        // processBlock overwrites its buffer, so the noise is restored each time; otherwise one
        // iteration's output would feed the next. This copy is part of the measured time.
        buffer = input;
        // Only whole runs are processed: 15 fits 273 times and covers 4095 samples, leaving the
        // last one out, while 32 fits 128 times and covers all 4096.
        for (int start = 0; start + run <= blockSize; start += run)
            delay.processBlock (buffer.data() + start, run);
        benchmark::DoNotOptimize (buffer.data());
    }
    // The integer division comes first, giving 273 * 15 = 4095 for a run of 15, the number of
    // samples actually processed.
    state.SetItemsProcessed (state.iterations() * (blockSize / run * run));
}
BENCHMARK (interpolatedDelayRuns)->ArgNames ({ "allpass", "delay", "run" })->ArgsProduct ({ { 0, 1 }, { 20, 211, 2000 }, { 15, 32 } });

// One channel converted from the host rate to the internal rate and back, per host sample.
void resamplerRoundTrip (benchmark::State& state)
{
    const int hostRate = (int) state.range (0);
    Resampler down (hostRate, 44100), up (44100, hostRate);
    const auto input = makeNoise (blockSize);

    for (auto _ : state)
    {
        double sum = 0.0;
        for (float x : input)
        {
            // One input can yield no output: from 96000 to 44100 there are about 0.46 outputs per
            // input. The outputs are consumed before the next call on the same resampler.
            const int count = down.process ((double) x);
            for (int i = 0; i < count; ++i)
            {
                const int yielded = up.process (down.getOutputs()[i]);
                for (int j = 0; j < yielded; ++j)
                    sum += up.getOutputs()[j];
            }
        }
        benchmark::DoNotOptimize (sum);
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (resamplerRoundTrip)->Arg (48000)->Arg (96000)->Arg (192000)->ArgName ("hostRate");

void resamplerOneWay (benchmark::State& state)
{
    const int inputRate = (int) state.range (0), outputRate = (int) state.range (1);
    Resampler resampler (inputRate, outputRate);
    const auto input = makeNoise (blockSize);

    for (auto _ : state)
    {
        double sum = 0.0;
        for (float x : input)
        {
            const int count = resampler.process ((double) x);
            for (int i = 0; i < count; ++i)
                sum += resampler.getOutputs()[i];
        }
        benchmark::DoNotOptimize (sum);
    }
    // Items are inputs, not outputs, so the two directions compare per sample fed in.
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (resamplerOneWay)->Args ({ 48000, 44100 })->Args ({ 44100, 48000 })->ArgNames ({ "in", "out" });

// Building the tables is prepare's cost, not the audio thread's, but hosts notice a slow prepare.
void resamplerConstruction (benchmark::State& state)
{
    for (auto _ : state)
    {
        Resampler resampler (44100, (int) state.range (0));
        // Construction and destruction both fall inside the timed loop; using the core keeps the
        // otherwise unused object from being optimized away.
        benchmark::DoNotOptimize (resampler.getCore());
    }
}
BENCHMARK (resamplerConstruction)->Arg (48000)->Arg (96000)->Unit (benchmark::kMillisecond);
} // namespace

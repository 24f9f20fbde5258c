/*
 * Pushes samples into Resampler one at a time and checks how many outputs each push yields and
 * what they contain. A conversion reduces to M input steps per L outputs, and output j falls due
 * right after input floor(j M / L), so the counts repeat every M pushes. process() returns the
 * count, and the outputs are then read from getOutputs() or from a buffer the caller passes. Cycle
 * position and sample history live in the object, so a known start needs a new resampler or
 * reset().
 */
#include "effect/dsp/Resampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace korvalin;

namespace
{
constexpr double pi = 3.14159265358979323846;

// Copies the outputs after each push, before the next push can replace them; a count of 0 adds
// nothing. The resampler keeps its state, so a second call continues the same stream.
std::vector<double> convert (Resampler& resampler, const std::vector<double>& input)
{
    std::vector<double> output;
    for (double x : input)
    {
        const int count = resampler.process (x);
        output.insert (output.end(), resampler.getOutputs(), resampler.getOutputs() + count);
    }
    return output;
}

std::vector<double> sine (double frequency, double rate, int length)
{
    std::vector<double> samples ((size_t) length);
    for (int n = 0; n < length; ++n)
        samples[(size_t) n] = std::sin (2.0 * pi * frequency * n / rate);
    return samples;
}
} // namespace

TEST (Resampler, yieldsTheRationalCountOfOutputsPerInputCycle)
{
    struct Case
    {
        int in, out, m, l;
        double cutoff;
        int fewestPerPush, mostPerPush;
    };
    // M and L are the rates without their common factor: 48000 and 44100 share 300, giving 160 and
    // 147. The cutoff is L / M when the rate falls (147 / 160 = 0.91875) and 1 otherwise. Counts
    // per push are L / M rounded down and up: 2560 / 147 = 17.4 gives 17 and 18.
    const Case cases[] = {
        { 48000, 44100, 160, 147, 0.91875, 0, 1 }, { 44100, 48000, 147, 160, 1.0, 1, 2 },
        { 88200, 44100, 2, 1, 0.5, 0, 1 },         { 22050, 44100, 1, 2, 1.0, 2, 2 },
        { 96000, 44100, 320, 147, 0.459375, 0, 1 }, { 44100, 768000, 147, 2560, 1.0, 17, 18 },
        { 44100, 44100, 1, 1, 1.0, 1, 1 },
    };
    for (const auto& c : cases)
    {
        Resampler resampler (c.in, c.out);
        ASSERT_TRUE (resampler.isValid());
        const auto* core = resampler.getCore();
        EXPECT_EQ (core->getInputSteps(), c.m);
        EXPECT_EQ (core->getOutputPhases(), c.l);
        EXPECT_DOUBLE_EQ (core->getCutoff(), c.cutoff);

        int total = 0, fewest = 1 << 30, most = 0;
        std::vector<double> out ((size_t) resampler.getMaxOutputsPerPush());
        // Whole cycles make the total exact: from 48 kHz, 3 * 160 pushes must give 3 * 147 = 441
        // outputs.
        for (int push = 0; push < 3 * c.m; ++push)
        {
            const int count = resampler.process (out.data(), 0.5);
            total += count;
            fewest = std::min (fewest, count);
            most = std::max (most, count);
        }
        EXPECT_EQ (total, 3 * c.l) << c.in << " -> " << c.out;
        EXPECT_EQ (fewest, c.fewestPerPush) << c.in << " -> " << c.out;
        EXPECT_EQ (most, c.mostPerPush) << c.in << " -> " << c.out;
        EXPECT_EQ (resampler.getMaxOutputsPerPush(), c.mostPerPush);
    }
}

TEST (Resampler, halvingRateOutputsAfterEveryOtherInputStartingWithTheFirst)
{
    Resampler resampler (88200, 44100);
    // Each output moves two inputs on, so outputs fall due after inputs 0, 2, 4 and 6. No push
    // yields more than one, which is why a single slot is enough.
    ASSERT_EQ (resampler.getCore()->getStep (0), 2);
    double out[1];
    for (int push = 0; push < 8; ++push)
        EXPECT_EQ (resampler.process (out, 1.0), push % 2 == 0 ? 1 : 0) << push;
}

TEST (Resampler, skipCountsLikeProcessWithoutTouchingTheHistory)
{
    for (auto rates : { std::pair { 48000, 44100 }, std::pair { 44100, 48000 } })
    {
        Resampler processing (rates.first, rates.second), skipping (rates.first, rates.second);
        std::vector<double> out ((size_t) processing.getMaxOutputsPerPush());
        // 500 pushes cover more than three cycles of 160 or 147 inputs, so the two counters are
        // also compared across the wrap.
        for (int push = 0; push < 500; ++push)
            ASSERT_EQ (skipping.skip(), processing.process (out.data(), 1.0)) << push;
    }
}

TEST (Resampler, perPushBufferHoldsTheLargestYieldForEveryAcceptedRate)
{
    // 44101 shares no factor with 44100 and so gives the longest cycles, while a host rate of 1
    // yields 44100 outputs in a single push.
    const int hostRates[] = { 1, 7, 4410, 8000, 11025, 22050, 32000, 44101, 48000, 88200, 96000, 176400, 192000,
                              352800, 384000, 705600, 768000 };
    for (int host : hostRates)
        for (auto rates : { std::pair { host, 44100 }, std::pair { 44100, host } })
        {
            Resampler resampler (rates.first, rates.second);
            ASSERT_TRUE (resampler.isValid()) << rates.first << " -> " << rates.second;
            auto* core = resampler.getCore();
            const int64_t m = core->getInputSteps(), l = core->getOutputPhases();
            // Rounds push * L / M up. With M = 160 and L = 147, one push gives 0.92, so 1, and two
            // give 1.84, so 2; the difference between neighbours is the yield of one push.
            const auto outputsUpTo = [&] (int64_t push) { return (push * l + m - 1) / m; }; // j with j M / L < push
            int most = 0;
            // One push more than a full cycle, to check that the pattern starts over.
            for (int64_t push = 0; push <= m; ++push)
            {
                // Output j comes right after input floor(j M / L).
                const int count = resampler.skip();
                ASSERT_EQ (count, outputsUpTo (push + 1) - outputsUpTo (push)) << rates.first << " -> " << rates.second;
                most = std::max (most, count);
            }
            // The maximum must be reached as well as respected, so a buffer of that size is
            // neither short nor oversized.
            EXPECT_EQ (most, resampler.getMaxOutputsPerPush()) << rates.first << " -> " << rates.second;
            EXPECT_EQ (most, Resampler::maxOutputsPerPush (rates.first, rates.second));
        }
}

TEST (Resampler, refusesRatesOutsideTheAcceptedRangeAndThenYieldsNothing)
{
    // Rates of 1 and 768000 are accepted in the test above, so 0 and 768001 sit directly past the
    // limits.
    const std::pair<int, int> refused[] = { { 0, 44100 }, { 44100, 0 }, { -48000, 44100 }, { 44100, -1 }, { 768001, 44100 } };
    for (auto rates : refused)
    {
        Resampler resampler (rates.first, rates.second);
        EXPECT_FALSE (resampler.isValid()) << rates.first << " -> " << rates.second;
        EXPECT_EQ (resampler.getMaxOutputsPerPush(), 0);
        EXPECT_EQ (resampler.process (1.0), 0);
        EXPECT_EQ (resampler.skip(), 0);
        resampler.reset();
    }
}

TEST (Resampler, constantInputComesOutAtUnityForEveryPhase)
{
    for (auto rates : { std::pair { 48000, 44100 }, std::pair { 44100, 48000 }, std::pair { 44100, 96000 } })
    {
        Resampler resampler (rates.first, rates.second);
        const auto output = convert (resampler, std::vector<double> (2000, 1.0));
        // Earlier outputs may still mix in the silence ahead of the first input. The wait is two
        // filter lengths of input, scaled to the output rate.
        const int settled = 2 * Resampler::filterTaps * rates.second / rates.first;
        for (size_t j = (size_t) settled; j < output.size(); ++j)
            ASSERT_NEAR (output[j], 1.0, 2.0e-4) << rates.first << " -> " << rates.second << " output " << j;
    }
}

TEST (Resampler, resetRestartsTheConversionFromSilence)
{
    Resampler fresh (48000, 44100), used (48000, 44100);
    const auto signal = sine (997.0, 48000.0, 1000);
    // 333 inputs stop 13 into the third cycle of 160, so history and cycle position are both off
    // their start, and reset() must restore both for the exact match below.
    convert (used, sine (3000.0, 48000.0, 333));
    used.reset();
    EXPECT_EQ (convert (used, signal), convert (fresh, signal));
}

// Measured: about -124 dB at 48 kHz, -108 dB at 96 kHz and -114 dB at 32 kHz; the test holds the
// conversion to the -90 dB it is expected to keep.
TEST (Resampler, roundTripThroughTheInternalRateKeepsASineWithinMinus90Decibels)
{
    for (int host : { 48000, 96000, 32000 })
    {
        Resampler down (host, 44100), up (44100, host);
        const auto input = sine (1000.0, host, host / 2);
        std::vector<double> output;
        for (double x : input)
        {
            const int count = down.process (x);
            for (int i = 0; i < count; ++i)
            {
                const int yielded = up.process (down.getOutputs()[i]);
                output.insert (output.end(), up.getOutputs(), up.getOutputs() + yielded);
            }
        }

        // Two conversions: 32 samples at the host rate plus 32 at the internal rate.
        const double delay = 32.0 + 32.0 * host / 44100.0;
        double errorEnergy = 0.0, signalEnergy = 0.0;
        // Skips the onset of the sine, which the steady ideal does not have. At 48 kHz the delay
        // is 32 + 34.8 = 66.8 samples, so measuring starts at 267; the ideal takes the fractional
        // delay as it is.
        for (size_t n = (size_t) (4 * delay); n < output.size(); ++n)
        {
            const double ideal = std::sin (2.0 * pi * 1000.0 * ((double) n - delay) / host);
            errorEnergy += (output[n] - ideal) * (output[n] - ideal);
            signalEnergy += ideal * ideal;
        }
        // These are energies, hence the factor 10: -90 dB means an error energy of one billionth
        // of the signal's.
        const double errorDb = 10.0 * std::log10 (errorEnergy / signalEnergy);
        RecordProperty ("roundTripErrorDb" + std::to_string (host), std::to_string (errorDb));
        EXPECT_LT (errorDb, -90.0) << host << " Hz";
    }
}

/*
 * Holds the stereo converter, which works on blocks, against two mono converters fed one sample at
 * a time. Seeded noise goes through both paths, the outputs are collected over all runs, and their
 * lengths and error energy are compared. A second test covers reset and refused rate pairs.
 */
#include "effect/dsp/Resampler.h"
#include "effect/dsp/StereoResampler.h"
#include "tests/dsp/VectorWidths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace korvalin;

namespace
{
std::vector<double> convertMono (int in, int out, const std::vector<float>& input)
{
    Resampler resampler (in, out);
    std::vector<double> output;
    for (float x : input)
    {
        // One input may yield no output or several; they are copied out before the next call.
        const int count = resampler.process ((double) x);
        output.insert (output.end(), resampler.getOutputs(), resampler.getOutputs() + count);
    }
    return output;
}

std::vector<float> noise (int length, unsigned seed)
{
    std::vector<float> samples ((size_t) length);
    for (auto& x : samples)
    {
        seed = seed * 1664525u + 1013904223u;
        // Dropping 8 of 32 bits leaves 24, which a float holds exactly, so the samples lie in
        // [-0.5, 0.5). Seed 1 steps to 1015568748, giving 3967065 / 16777216 - 0.5, about -0.2635.
        x = (float) (seed >> 8) / (float) (1u << 24) - 0.5f;
    }
    return samples;
}

double errorDecibels (const std::vector<float>& actual, const std::vector<double>& reference)
{
    double error = 0.0, energy = 0.0;
    for (size_t i = 0; i < reference.size(); ++i)
    {
        error += (actual[i] - reference[i]) * (actual[i] - reference[i]);
        energy += reference[i] * reference[i];
    }
    // The added 1e-30 keeps the logarithm finite for identical signals, which come out at -300 dB.
    // The limit of -100 dB used below means an error energy of 1e-10 of the reference.
    return 10.0 * std::log10 (error / energy + 1e-30);
}
} // namespace

// Runs of uneven length, some longer than one inner pass, must not change where outputs fall; more
// inputs than the histories hold move their past to the front. At every vector width this
// processor runs.
TEST (StereoResampler, matchesTwoMonoConvertersSampleForSampleWithin100Decibels)
{
    const std::pair<int, int> pairs[] = { { 48000, 44100 }, { 44100, 48000 }, { 96000, 44100 }, { 44100, 192000 },
                                          { 8000, 44100 },  { 44100, 8000 },  { 44100, 44101 } };
    const int runLengths[] = { 1, 7, 512, 1300, 64, 3 };

    for (const auto& [in, out] : pairs)
    {
        // Different seeds per channel, so swapped or mixed channels show up as a large error.
        const auto left = noise (6000, 1u), right = noise (6000, 2u);
        const auto referenceLeft = convertMono (in, out, left);
        const auto referenceRight = convertMono (in, out, right);

        for (const auto width : test::availableWidths())
        {
            SCOPED_TRACE (testing::Message() << in << " -> " << out << ", " << test::nameOf (width));
            const test::WidthLimit limit (width);
            StereoResampler stereo (in, out);
            ASSERT_TRUE (stereo.isValid());
            std::vector<float> outLeft, outRight;
            std::vector<float> bufferLeft, bufferRight;
            for (size_t start = 0, r = 0; start < left.size(); ++r)
            {
                // The six lengths add up to 1887, so three rounds take 5661 samples; the fourth
                // takes 1 and 7, and its third run is cut from 512 to the 331 that remain.
                const int n = std::min (runLengths[r % std::size (runLengths)], (int) (left.size() - start));
                // Room for the worst case: from 44100 to 192000, some inputs yield more than four
                // outputs.
                bufferLeft.assign ((size_t) (n * stereo.getMaxOutputsPerInput()), 0.0f);
                bufferRight = bufferLeft;
                const int count = stereo.process (left.data() + start, right.data() + start, n, bufferLeft.data(), bufferRight.data());
                outLeft.insert (outLeft.end(), bufferLeft.begin(), bufferLeft.begin() + count);
                outRight.insert (outRight.end(), bufferRight.begin(), bufferRight.begin() + count);
                start += (size_t) n;
            }

            // Must stop the test on a mismatch, since errorDecibels reads as many actual samples
            // as the reference has.
            ASSERT_EQ (outLeft.size(), referenceLeft.size());
            EXPECT_LT (errorDecibels (outLeft, referenceLeft), -100.0);
            EXPECT_LT (errorDecibels (outRight, referenceRight), -100.0);
        }
    }
}

TEST (StereoResampler, resetRestartsFromSilenceAndRefusedPairsYieldNothing)
{
    const auto signal = noise (2000, 3u);
    std::vector<float> first (4000), second (4000), scratch (4000);

    StereoResampler resampler (48000, 44100);
    const int count = resampler.process (signal.data(), signal.data(), 2000, first.data(), scratch.data());
    resampler.reset();
    EXPECT_EQ (resampler.process (signal.data(), signal.data(), 2000, second.data(), scratch.data()), count);
    // Whole buffers can be compared because the part beyond count keeps its initial zeros in both.
    EXPECT_EQ (first, second);

    for (const auto& [in, out] : { std::pair { 0, 44100 }, { 44100, -1 }, { 44100, 800000 } })
    {
        StereoResampler refused (in, out);
        EXPECT_FALSE (refused.isValid());
        EXPECT_EQ (refused.process (signal.data(), signal.data(), 100, first.data(), second.data()), 0);
    }
}

/*
 * Measures InterpolatedDelay from outside: impulses, sines and noise go in, and echo position,
 * gain and limits are judged by what comes out. The context is forced to 44.1 kHz before a delay
 * is built from it, which turns lengths in seconds into fixed sample counts. Where the glide is
 * not under test, a delay gets its target and then snapToTarget() or prepare(), so the read
 * position stands still while it is measured.
 */
#include "effect/dsp/InterpolatedDelay.h"
#include "tests/dsp/SignalProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace korvalin;

namespace
{
// Declared ahead of the delays, which are given the context's address: locals are destroyed in
// reverse order, so the context goes last.
struct InternalRate
{
    InternalRate() { context.forceSampleRate (44100.0); }
    SampleRateContext context;
};

// Feeds a unit impulse followed by zeros. The delay is not cleared first, so a second call carries
// on from the history and position the first one left.
std::vector<float> impulseResponse (InterpolatedDelay& delay, int length, bool allpass = false)
{
    std::vector<float> out;
    for (int n = 0; n < length; ++n)
    {
        const float x = n == 0 ? 1.0f : 0.0f;
        out.push_back (allpass ? delay.processAllpass (x) : delay.process (x));
    }
    return out;
}
} // namespace

TEST (InterpolatedDelay, plainDelayCentresAnImpulseAtTheDelayPlusTheInterpolatorsLatency)
{
    InternalRate rate;
    for (float setting : { 10.0f, 10.25f, 10.5f, 250.75f })
    {
        InterpolatedDelay delay (&rate.context, false, 0.1f);
        delay.setDelay (setting);
        delay.snapToTarget();

        // The extra 64 samples leave room for latency and the interpolator's tail: 10.25 gives 74
        // samples, with the impulse centred at 10.25 + 8.75 = 19.
        const auto response = impulseResponse (delay, (int) setting + 64);
        EXPECT_NEAR (signalprobe::phaseDelay (response), setting + 8.75, 0.01) << setting;

        float sum = 0.0f;
        for (float y : response)
            sum += y;
        // The sum of an impulse response is its gain at 0 Hz, so the interpolation weights must
        // total about one at fractional settings too.
        EXPECT_NEAR (sum, 1.0f, 0.01f) << "DC gain at " << setting;
    }
}

TEST (InterpolatedDelay, targetsAreKeptWhereEveryReadStaysInsideTheHistory)
{
    InternalRate rate;
    // Allpass mode takes 9 samples off the request, then limits it to 16..425: 100 gives 91, 17
    // gives 8 and is raised to 16, 503 gives 494 and is cut to 425. Plain mode limits the request
    // to 0..425, with NaN landing on 0.
    struct Case
    {
        bool allpass;
        float requested, expected;
    };
    // 0.01 s at 44.1 kHz: capacity 441, so reads allow targets up to 441 - 16.
    const Case cases[] = {
        { false, 10.0f, 10.0f },  { false, 1.0e9f, 425.0f }, { false, 441.0f, 425.0f },
        { false, -5.0f, 0.0f },   { false, NAN, 0.0f },      { true, 17.0f, 16.0f },
        { true, 503.0f, 425.0f }, { true, 100.0f, 91.0f },   { true, -3.0f, 16.0f },
    };
    for (const auto& c : cases)
    {
        InterpolatedDelay delay (&rate.context, c.allpass, 0.01f);
        ASSERT_EQ (delay.getCapacity(), 441);
        delay.setDelay (c.requested);
        EXPECT_EQ (delay.getTargetDelay(), c.expected) << c.requested << (c.allpass ? " allpass" : " plain");
    }

    // At 3 s the upper limit is out of reach, so the 9 samples taken off show alone: 503 - 9 =
    // 494.
    InterpolatedDelay large (&rate.context, true, 3.0f);
    large.setDelay (503.0f);
    EXPECT_EQ (large.getTargetDelay(), 494.0f);
}

TEST (InterpolatedDelay, longestDelayStillReturnsTheImpulseAtEveryWritePosition)
{
    InternalRate rate;
    InterpolatedDelay delay (&rate.context, false, 0.01f);
    delay.setDelay (1.0e9f);
    delay.snapToTarget();
    const int capacity = delay.getCapacity();

    // Run past several wraps of the write index so each position meets the longest read.
    for (int round = 0; round < 3; ++round)
    {
        // Each round starts with a new impulse, whose echo belongs at 441 - 16 + 8.75 = 433.75,
        // just inside the 441 outputs collected.
        const auto response = impulseResponse (delay, capacity);
        int peak = 0;
        for (int n = 1; n < capacity; ++n)
            if (response[(size_t) n] > response[(size_t) peak])
                peak = n;
        EXPECT_NEAR (peak, capacity - 16 + 8.75, 0.75) << "round " << round;
    }
}

TEST (InterpolatedDelay, delayGlidesTowardsItsTargetAndResetSnapsAndClears)
{
    InternalRate rate;
    InterpolatedDelay delay (&rate.context, false, 0.1f);
    delay.setGlide (0.001f);
    delay.setDelay (101.0f);
    delay.process (1.0f);
    // One sample covers the glide fraction of the remaining distance: 0.001 of the 100 between 1
    // and 101, giving 1.1.
    EXPECT_NEAR (delay.getCurrentDelay(), 1.0f + 100.0f * 0.001f, 1.0e-4f);

    delay.prepare();
    EXPECT_EQ (delay.getCurrentDelay(), 101.0f);
    // Had the impulse survived prepare(), it would surface near sample 110, well within these 200.
    for (int n = 0; n < 200; ++n)
        EXPECT_EQ (delay.process (0.0f), 0.0f) << "history must be clear after reset";
}

TEST (InterpolatedDelay, growEnlargesTheHistoryForALongerMaximumButNeverShrinks)
{
    InternalRate rate;
    InterpolatedDelay delay (&rate.context, false, 0.01f);
    delay.setMaximumLength (0.02f);
    delay.grow();
    EXPECT_EQ (delay.getCapacity(), 882);

    delay.setMaximumLength (0.005f);
    // 0.005 s needs only about 221 samples, yet the 882 already held must stay.
    delay.prepare();
    EXPECT_EQ (delay.getCapacity(), 882);
}

TEST (InterpolatedDelay, allpassModeIsAnAllpassWithItsEchoAtTheRequestedDelay)
{
    InternalRate rate;
    InterpolatedDelay allpass (&rate.context, true, 0.1f);
    allpass.setAllpassGain (0.7f);
    allpass.setDelay (100.0f);
    allpass.snapToTarget();

    const auto response = impulseResponse (allpass, 20000, true);
    // Nothing has come back from the delay line yet, so this is the direct term alone, -a times
    // the input.
    EXPECT_FLOAT_EQ (response[0], -0.7f);
    // The first echo, -(1 - a^2) z^-D, sits 9 samples of interpolator latency short of 100 + 8.75.
    std::vector<float> echo;
    for (float y : response)
        echo.push_back (-y); // the echo is inverted
    // The bounds 60 and 140 lie clear of the direct sample at 0 and the second echo near 200.
    EXPECT_NEAR (signalprobe::phaseDelay (echo, 60, 140), 99.75, 0.02);

    InterpolatedDelay forGain (&rate.context, true, 0.1f);
    forGain.setAllpassGain (0.7f);
    forGain.setDelay (100.0f);
    forGain.snapToTarget();
    for (double frequency : { 50.0, 1000.0, 5000.0 })
        EXPECT_NEAR (signalprobe::sineGainDb ([&] (float x) { return forGain.processAllpass (x); }, frequency, 44100.0),
                     0.0, 0.05)
            << frequency;
}

TEST (InterpolatedDelay, delaysMovedByAGrowingContainerKeepReadingTheirOwnTable)
{
    InternalRate rate;
    std::vector<InterpolatedDelay> delays;
    for (int i = 0; i < 9; ++i) // several reallocations move the earlier delays
    {
        delays.emplace_back (&rate.context, false, 0.1f);
        delays.back().setDelay (10.0f);
        delays.back().snapToTarget();
    }
    // The first delay has been moved by each reallocation, so a pointer into its old self would
    // dangle by now.
    EXPECT_NEAR (signalprobe::phaseDelay (impulseResponse (delays.front(), 64)), 18.75, 0.01);
}

TEST (InterpolatedDelay, BlocksGiveTheSameOutputAsSampleBySampleProcessing)
{
    SampleRateContext context;
    context.forceSampleRate (44100.0);

    struct Case { bool allpass; float delay; float glideTo; };
    // The second number is the delay to glide to; where it equals the first, the delay stands
    // still. 1.1 s holds 48510 samples, enough for 48000 plus the 16 kept back.
    const Case cases[] = {
        { false, 0.0f, 0.0f }, { false, 37.25f, 37.25f }, { false, 1000.0f, 400.0f }, { false, 48000.0f, 48000.0f },
        { true, 20.0f, 20.0f }, { true, 517.0f, 517.0f }, { true, 900.0f, 300.0f }, { false, 100.0f, 100.25f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.allpass ? "allpass " : "plain ") << c.delay << " -> " << c.glideTo);
        InterpolatedDelay reference (&context, c.allpass, 1.1f), blocks (&context, c.allpass, 1.1f);
        for (auto* line : { &reference, &blocks })
        {
            line->setAllpassGain (0.7f);
            line->setDelay (c.delay);
            // prepare() settles on the first delay, and the target set after it starts the glide.
            // With both set before it, there would be no glide to compare.
            line->prepare();
            line->setDelay (c.glideTo);
        }

        std::vector<float> expected (200000), actual (200000);
        unsigned seed = 1;
        for (size_t i = 0; i < expected.size(); ++i)
        {
            // Unsigned arithmetic wraps, so the noise is the same on each run. Its top 24 bits are
            // scaled to -0.5..0.5, in bursts of 500 samples with 2500 of silence between them to
            // expose the tails.
            seed = seed * 1664525u + 1013904223u;
            expected[i] = actual[i] = (i % 3000 < 500) ? (float) (seed >> 8) / (float) (1u << 24) - 0.5f : 0.0f;
        }

        for (auto& x : expected)
            x = c.allpass ? reference.processAllpass (x) : reference.process (x);
        // Block sizes run 1, 8, 57, 400, 397 and on, within 1..601, and the last is cut to what is
        // left. start advances by the old size before size changes.
        for (size_t start = 0, size = 1; start < actual.size(); start += size, size = size * 7 % 601 + 1)
            blocks.processBlock (actual.data() + start, (int) std::min (size, actual.size() - start));

        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_NEAR (expected[i], actual[i], 1.0e-5f) << i;
    }
}

/*
 * Checks how a sample-rate context derives its constants from the rate, when it derives them again
 * and which rates it turns away. The tests read the public fields directly, and one overwrites a
 * field to tell a recomputation from a no-op. A true return means the fields were computed anew,
 * false that they kept their values.
 */
#include "effect/dsp/SampleRateContext.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace korvalin;

TEST (SampleRateContext, constantsTakeTheirNaturalValuesAtTheInternalRateAndScaleElsewhere)
{
    struct Case
    {
        double rate, k, glide, decay1;
    };
    // The second row follows from one factor, 0.585786: glide is 0.002 * 0.585786 = 0.0011716, and
    // the distance of decay1 from 1 shrinks from 1.0e-4 by the same factor.
    const Case cases[] = { { 44100.0, 1.0, 0.002, 0.9999 }, { 88200.0, 0.50001, 0.0011716, 1.0 - 1.0e-4 * 0.585786 } };

    for (const auto& c : cases)
    {
        SampleRateContext context;
        ASSERT_TRUE (context.setSampleRate (c.rate));
        EXPECT_NEAR (context.k, c.k, 1.0e-5) << c.rate;
        EXPECT_NEAR (context.glide, c.glide, 1.0e-7) << c.rate;
        EXPECT_NEAR (context.decay1, c.decay1, 1.0e-9) << c.rate;
        EXPECT_DOUBLE_EQ (context.nyquist, c.rate / 2.0);
        EXPECT_DOUBLE_EQ (context.inverseRate, 1.0 / c.rate);
        EXPECT_FLOAT_EQ (context.glideSecondF, context.glideF);
    }
}

TEST (SampleRateContext, settingTheStoredRateChangesNothingButForcingRecomputes)
{
    SampleRateContext context;
    ASSERT_TRUE (context.setSampleRate (48000.0));
    context.glide = 123.0; // marks whether the fields get recomputed

    EXPECT_FALSE (context.setSampleRate (48000.0));
    EXPECT_EQ (context.glide, 123.0);

    EXPECT_TRUE (context.forceSampleRate (48000.0));
    EXPECT_NEAR (context.glide, 0.002 * context.b, 1.0e-12);
}

TEST (SampleRateContext, refusesRatesThatAreNotPositiveAndFinite)
{
    SampleRateContext context;
    ASSERT_TRUE (context.setSampleRate (44100.0));
    // NaN fails every ordered comparison, so a plain "rate <= 0" test would let it through.
    for (double bad : { 0.0, -44100.0, std::nan (""), HUGE_VAL })
    {
        EXPECT_FALSE (context.setSampleRate (bad)) << bad;
        EXPECT_FALSE (context.forceSampleRate (bad)) << bad;
        EXPECT_EQ (context.rate, 44100.0);
        EXPECT_TRUE (std::isfinite (context.k));
    }
}

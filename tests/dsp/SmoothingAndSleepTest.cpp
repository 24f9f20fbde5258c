/*
 * Covers two small per-sample helpers that take their timing from a SampleRateContext: a set of
 * gliding values and a per-channel sleep detector. Each test forces a rate into the context first,
 * then hands the helper a pointer to it, so the context has to outlive the helper.
 */
#include "effect/dsp/SignalDetector.h"
#include "effect/dsp/SmoothedValueSet.h"

#include <gtest/gtest.h>

using namespace korvalin;

TEST (SmoothedValueSet, valuesGlideByTheRateScaledCoefficientAndSnapJumpsToTargets)
{
    for (double rate : { 44100.0, 96000.0 })
    {
        SampleRateContext context;
        context.forceSampleRate (rate);
        SmoothedValueSet set (&context, 3);
        set.setTarget (0, 1.0f);
        set.setTarget (2, -2.0f);
        set.setTarget (3, 5.0f); // beyond the set: ignored
        set.step();

        // Values start at 0, so one step towards 1 covers exactly one coefficient, and towards -2
        // twice that, negated.
        const float glide = context.glideF * context.kF;
        EXPECT_FLOAT_EQ (set.getCurrent (0), glide) << rate;
        EXPECT_FLOAT_EQ (set.getCurrent (1), 0.0f);
        EXPECT_FLOAT_EQ (set.getCurrent (2), -2.0f * glide);

        set.snap();
        EXPECT_EQ (set.getCurrent (0), 1.0f);
        EXPECT_EQ (set.getCurrent (2), -2.0f);
    }
}

TEST (SignalDetector, channelFallsAsleepAtThe27721stUpdateAfterItsLastWake)
{
    SampleRateContext context;
    context.forceSampleRate (44100.0);
    SignalDetector detector (&context);
    EXPECT_FALSE (detector.isAnyAwake());

    detector.wakeIfLoud (0, SignalDetector::threshold); // at the threshold: stays asleep
    EXPECT_FALSE (detector.isAwake (0));

    // A negative sample wakes the channel too, because loudness goes by magnitude.
    detector.wakeIfLoud (1, -2.0e-5);
    ASSERT_TRUE (detector.isAwake (1));
    EXPECT_FALSE (detector.isAwake (0));

    for (int update = 1; update <= 27721; ++update)
    {
        detector.update();
        // Still awake after update 27720, asleep after 27721.
        if (update < 27721)
            ASSERT_TRUE (detector.isAwake (1)) << update;
    }
    EXPECT_FALSE (detector.isAwake (1));
}

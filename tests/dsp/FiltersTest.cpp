/*
 * Measures OnePoleLowpass and StateVariableFilter from the outside, comparing their gain at DC, at
 * Nyquist and at the set frequency with values worked out by hand. Other tests cover separate
 * channel states, limits on bad settings and the offset that hides a mode change. Filters take a
 * pointer to a SampleRateContext, so each test keeps one in a local declared ahead of them. Gains
 * are read only after enough samples for the start-up transient to die away.
 */
#include "effect/dsp/OnePoleLowpass.h"
#include "effect/dsp/StateVariableFilter.h"
#include "tests/dsp/SignalProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace korvalin;

namespace
{
SampleRateContext contextAt (double rate)
{
    SampleRateContext context;
    context.forceSampleRate (rate);
    return context;
}

// The tilt equaliser's pair: -slope dB below the frequency, +slope dB above.
struct TiltPair
{
    // setGain takes the square root of the shelf's full gain, hence 40 and not 20. For a slope of
    // 12 the high shelf gets 10^0.3, about 1.995, whose square is 3.98 or +12 dB; the low shelf
    // gets the inverse, for -12 dB.
    TiltPair (const SampleRateContext& context, float slopeDb, float frequency) : low (&context), high (&context)
    {
        low.setMode (StateVariableFilter::lowShelf);
        high.setMode (StateVariableFilter::highShelf);
        low.setGain (std::pow (10.0f, -slopeDb / 40.0f));
        high.setGain (std::pow (10.0f, slopeDb / 40.0f));
        low.setFrequency (frequency, 0.0f);
        high.setFrequency (frequency, 0.0f);
        low.prepare();
        high.prepare();
        // A silent first sample takes the mode change without a declick offset.
        float l = 0.0f, r = 0.0f;
        high.processStereo (&l, &r);
        low.processStereo (&l, &r);
    }

    // The same sample goes to both channels and the left result is returned, so a stereo pair can
    // be measured as a mono process.
    float process (float x)
    {
        float l = x, r = x;
        high.processStereo (&l, &r);
        low.processStereo (&l, &r);
        return l;
    }

    StateVariableFilter low, high;
};

// Alternating +1 and -1 is a signal at exactly half the sample rate. With an input size of 1, the
// size of the last output is the gain itself: 0.5 reads as -6.02 dB.
double nyquistGainDb (const std::function<float (float)>& process)
{
    float y = 0.0f;
    for (int n = 0; n < 20000; ++n)
        y = process (n % 2 == 0 ? 1.0f : -1.0f);
    return 20.0 * std::log10 (std::fabs (y));
}
} // namespace

TEST (OnePoleLowpass, isThreeDecibelsDownAtItsCutoffAtAnyRate)
{
    for (double rate : { 44100.0, 96000.0 })
    {
        const auto context = contextAt (rate);
        for (float cutoff : { 100.0f, 1000.0f, 10000.0f })
        {
            OnePoleLowpass filter (&context);
            filter.setCutoff (cutoff);
            const double gain = signalprobe::sineGainDb ([&] (float x) { return filter.process (0, x); }, cutoff, rate);
            // -3.0103 dB is 10 log10 (0.5), half power. The case of 10 kHz at 44.1 kHz is the
            // strictest, being close to half of Nyquist, where a rough coefficient formula drifts
            // the most.
            EXPECT_NEAR (gain, -3.0103, 0.005) << cutoff << " Hz at " << rate;
        }
    }
}

TEST (OnePoleLowpass, channelsKeepSeparateStatesAndResetClearsThem)
{
    const auto context = contextAt (44100.0);
    OnePoleLowpass filter (&context);
    filter.setCutoff (1000.0f);
    for (int n = 0; n < 10000; ++n)
        filter.process (0, 1.0f);
    // At 1000 Hz the time constant is about 7 samples, so 10000 samples leave the output settled
    // at its input.
    EXPECT_NEAR (filter.process (0, 1.0f), 1.0f, 1.0e-5f);
    // Channel 1 has had no input yet, so anything but an exact 0 would be charge leaking over from
    // channel 0.
    EXPECT_EQ (filter.process (1, 0.0f), 0.0f);

    filter.prepare();
    // prepare clears the state but must keep the cutoff, or a restart would lose the setting.
    EXPECT_EQ (filter.getState (0), 0.0f);
    EXPECT_EQ (filter.getCutoff(), 1000.0f);
}

TEST (OnePoleLowpass, cutoffIsKeptBetweenAThousandthOfAHertzAndNyquist)
{
    const auto context = contextAt (44100.0);
    struct Case
    {
        float requested, expected;
    };
    // NaN has to land on the lower limit, although plain comparisons with NaN are false. 21950
    // comes back unchanged, which shows that the upper limit is Nyquist itself, 22050, and not a
    // margin below it.
    for (const Case& c : { Case { 0.0f, 0.001f }, Case { -50.0f, 0.001f }, Case { NAN, 0.001f },
                           Case { 30000.0f, 22050.0f }, Case { 21950.0f, 21950.0f } })
    {
        OnePoleLowpass filter (&context);
        filter.setCutoff (500.0f); // 0 is the fresh filter's own value
        filter.setCutoff (c.requested);
        EXPECT_EQ (filter.getCutoff(), c.expected) << c.requested;
        EXPECT_TRUE (std::isfinite (filter.process (0, 1.0f))) << c.requested;
    }
}

TEST (StateVariableFilter, tiltShelvesCutOneSideAndBoostTheOtherBySlope)
{
    const auto context = contextAt (44100.0);
    for (float slope : { -12.0f, -6.0f, 3.0f, 12.0f })
    {
        // Each measurement gets a fresh pair, so no state is left over from the one before.
        TiltPair dcPair (context, slope, 1000.0f);
        float y = 0.0f;
        for (int n = 0; n < 50000; ++n)
            y = dcPair.process (1.0f);
        // At DC the high shelf has no effect and the low shelf gives its full gain: a slope of 12
        // settles at about 0.251, which is -12 dB. A negative slope swaps the cut and the boost.
        EXPECT_NEAR (20.0 * std::log10 (y), -slope, 0.01) << "DC, slope " << slope;

        TiltPair nyquistPair (context, slope, 1000.0f);
        EXPECT_NEAR (nyquistGainDb ([&] (float x) { return nyquistPair.process (x); }), slope, 0.01) << slope;

        // Each shelf gives half its gain at the tilt frequency, so the pair crosses 0 dB there.
        TiltPair centrePair (context, slope, 1000.0f);
        EXPECT_NEAR (signalprobe::sineGainDb ([&] (float x) { return centrePair.process (x); }, 1000.0, 44100.0), 0.0, 0.01)
            << slope;
    }
}

TEST (StateVariableFilter, eachShelfReachesHalfItsGainAtTheShelfFrequency)
{
    const auto context = contextAt (44100.0);
    // 10^(9/40) is about 1.679 and its square 2.818, which is 9 dB. At the shelf frequency only
    // one factor applies, hence the 4.5 dB expected below.
    const float amplitude = std::pow (10.0f, 9.0f / 40.0f); // a 9 dB shelf
    for (int mode : { (int) StateVariableFilter::lowShelf, (int) StateVariableFilter::highShelf })
    {
        StateVariableFilter shelf (&context);
        shelf.setMode (mode);
        shelf.setGain (amplitude);
        shelf.setFrequency (2000.0f, 0.0f);
        shelf.prepare();
        float l = 0.0f, r = 0.0f;
        // One silent sample uses up the mode change, as in TiltPair, so no declick offset disturbs
        // the measurement.
        shelf.processStereo (&l, &r);
        const auto process = [&] (float x) {
            float a = x, b = x;
            shelf.processStereo (&a, &b);
            return a;
        };
        EXPECT_NEAR (signalprobe::sineGainDb (process, 2000.0, 44100.0), 4.5, 0.01) << mode;
    }
}

TEST (StateVariableFilter, flatLowShelfPassesItsInputOnceTheStartDeclickHasDecayed)
{
    const auto context = contextAt (44100.0);
    StateVariableFilter shelf (&context);
    shelf.setMode (StateVariableFilter::lowShelf);
    shelf.setGain (1.0f);
    shelf.setFrequency (500.0f, 0.0f);
    shelf.prepare();

    // The fixed seed repeats the same noise on each run.
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    // The first input is deliberately not zero: 0.7 in and 0 out leaves an offset of -0.7, which
    // has to fade before output can match input.
    float first = 0.7f, firstRight = -0.3f;
    shelf.processStereo (&first, &firstRight);
    EXPECT_EQ (first, 0.0f) << "the output starts at 0 after the mode change";
    EXPECT_EQ (firstRight, 0.0f);

    for (int n = 0; n < 20000; ++n)
    {
        const float x = noise (random), xr = noise (random);
        float l = x, r = xr;
        shelf.processStereo (&l, &r);
        // About a third of a second is allowed for the fade; the remaining 4999 samples must then
        // match on both channels.
        if (n > 15000)
        {
            ASSERT_NEAR (l, x, 1.0e-5f) << n;
            ASSERT_NEAR (r, xr, 1.0e-5f) << n;
        }
    }
}

TEST (StateVariableFilter, frequencyAndGainInputsNeverLeadToNonFiniteOutput)
{
    const auto context = contextAt (44100.0);
    for (float frequency : { 0.0f, -1.0f, NAN, 22050.0f, 1.0e9f })
    {
        StateVariableFilter shelf (&context);
        shelf.setMode (StateVariableFilter::highShelf);
        shelf.setGain (NAN);
        shelf.setGain (-2.0f);
        // After both NaN and -2 the gain reads exactly 1, so a bad gain leaves the shelf flat.
        EXPECT_EQ (shelf.getGain(), 1.0f);
        // A real boost is set next, so that the shelf is not flat when the odd frequencies are
        // tried.
        shelf.setGain (2.0f);
        shelf.setFrequency (frequency, 0.0f);
        float l = 0.0f, r = 0.0f;
        for (int n = 0; n < 1000; ++n)
        {
            l = n % 3 == 0 ? 1.0f : -0.5f;
            r = -l;
            shelf.processStereo (&l, &r);
        }
        // Checking the last sample is enough, because a NaN that got into the recursive state
        // would still be there.
        EXPECT_TRUE (std::isfinite (l) && std::isfinite (r)) << frequency;
    }
}

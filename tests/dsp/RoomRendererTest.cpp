/*
 * Sends impulses, noise, tones and constants through a RoomRenderer and checks what each component
 * sounds like, what the mix controls do, and that processBlock agrees with processBlockPerSample.
 * makeRenderer builds the room, sets the mix and snaps the glides, in that order; render then
 * passes a copy of the signal through in one block. A value set after makeRenderer has returned
 * therefore glides during the render, which some comparisons use on purpose. Renderers that should
 * behave alike are compared exactly, while the two processing forms may differ by a small fraction
 * of the peak.
 */
#include "effect/dsp/RoomRenderer.h"
#include "tests/dsp/RoomFixtures.h"
#include "tests/support/SignalMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

using namespace korvalin;

namespace
{
    constexpr int oneSecond = 44100;

    // Both channels must have the same length, because render takes the block size from the left
    // one alone.
    struct Stereo
    {
        std::vector<float> left, right;
    };

    /** A renderer with unity mix gains, centred balances, no predelay, no tilt or low cut, fully
        wet; `room` sets the geometry, `mix` may change the mix before the glides are snapped. */
    std::unique_ptr<RoomRenderer> makeRenderer (const std::function<void (RoomGeometry&)>& room,
                                                const std::function<void (RoomRenderer&)>& mix = {})
    {
        auto renderer = std::make_unique<RoomRenderer>();
        room (renderer->getGeometry());
        // The room is built before the mix is set, so a mix function works on a renderer whose
        // geometry is complete.
        renderer->rebuildRoom();

        test::setUnityVolumesAndBalances (*renderer);

        renderer->setLowCutFrequency (100.0f);
        renderer->setDryWet (1.0f);
        renderer->setOutputGain (1.0f);

        // Calling an empty std::function throws, so the default argument has to be tested for.
        if (mix)
            mix (*renderer);

        // This comes last so that the glides snap to the values set above, including those from
        // mix. Without it a render would start with the values still moving, and the exact
        // expectations below would not hold.
        renderer->prepare (true);
        return renderer;
    }

    // The input is taken by value because processBlock works in place. The caller keeps the
    // original signal for comparison or for a second renderer.
    Stereo render (RoomRenderer& renderer, Stereo input)
    {
        renderer.processBlock (input.left.data(), input.right.data(), (int) input.left.size());
        return input;
    }

    // The length must be at least 1, as the first sample of each channel is written even when it
    // is zero.
    Stereo impulse (int length, bool left = true, bool right = false)
    {
        Stereo signal { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };
        signal.left[0] = left ? 1.0f : 0.0f;
        signal.right[0] = right ? 1.0f : 0.0f;
        return signal;
    }

    // The same seed gives the same signal, so two renderers can be fed identical noise. Left and
    // right draw from one generator in turn and therefore differ.
    Stereo noise (int length, unsigned seed = 7)
    {
        std::mt19937 generator (seed);
        std::uniform_real_distribution<float> uniform (-0.5f, 0.5f);
        Stereo signal { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };
        for (int i = 0; i < length; ++i)
        {
            signal.left[(size_t) i] = uniform (generator);
            signal.right[(size_t) i] = uniform (generator);
        }
        return signal;
    }

    // Returns -1 for a silent channel. The comparison is exact, so even the faintest sample counts
    // as sound.
    int firstNonZero (const std::vector<float>& x)
    {
        for (size_t i = 0; i < x.size(); ++i)
            if (x[i] != 0.0f)
                return (int) i;
        return -1;
    }

    // Changes only the direct, early and late volumes. The other slots stay at the unity gain that
    // makeRenderer gave them.
    void onlyComponent (RoomRenderer& renderer, int keptVolume)
    {
        for (int slot : { RoomRenderer::directVolume, RoomRenderer::earlyVolume, RoomRenderer::lateVolume })
            renderer.setVolume (slot, slot == keptVolume ? 1.0f : 0.0f);
    }
} // namespace

TEST (RoomRenderer, ImpulseGivesDirectSoundThenEarlyReflectionsThenADecayingTail)
{
    // Direct sound alone: speaker 1's impulse reaches microphone 1 after the direct tap's delay,
    // split over the two samples around it by the tap's fraction.
    auto directOnly = makeRenderer (test::applySmallRoom, [] (RoomRenderer& r) { onlyComponent (r, RoomRenderer::directVolume); });
    // Speaker 1 and microphone 1 are about 4.53 m apart, a delay of about 596.03 samples, so
    // integerDelay is 597 and the fraction about 0.03.
    const auto& tap = directOnly->getBuiltGeometry().getPath (0).taps[0];
    const auto direct = render (*directOnly, impulse (oneSecond));

    // Makes sure that integerDelay - 1 is a valid index below, and that the sound arrives clearly
    // after the impulse.
    ASSERT_GT (tap.integerDelay, 10);
    // Sample integerDelay - 1 gets the fraction's share of the gain and sample integerDelay the
    // rest. With a fraction of 0 the earlier sample stays zero, so the first sound moves one
    // sample later.
    EXPECT_EQ (firstNonZero (direct.left), tap.fraction > 0.0f ? tap.integerDelay - 1 : tap.integerDelay);
    EXPECT_NEAR (direct.left[(size_t) tap.integerDelay], (1.0f - tap.fraction) * tap.gain, 1e-6f);
    EXPECT_NEAR (direct.left[(size_t) tap.integerDelay - 1], tap.fraction * tap.gain, 1e-6f);
    // Those two samples hold all the energy of the second, so no reflection or tail leaks into the
    // direct sound.
    EXPECT_NEAR (energy (direct.left, 0, oneSecond), energy (direct.left, tap.integerDelay - 1, tap.integerDelay + 1), 1e-9);

    // Early reflections alone: they arrive after the direct sound and die out within the longest
    // reflection plus the diffuse taps' reach (ten spreads of 0.08 of the longest reflection).
    auto earlyOnly = makeRenderer (test::applySmallRoom, [] (RoomRenderer& r) { onlyComponent (r, RoomRenderer::earlyVolume); });
    const auto early = render (*earlyOnly, impulse (oneSecond));
    const auto maxDelay = earlyOnly->getBuiltGeometry().getMaxReflectionDelay();
    // The longest reflection plus ten spreads of 0.08 makes 1.8 times the longest delay. The
    // remaining 0.1 and the 64 samples are margin: a delay of 3000 gives 5764 where the taps reach
    // 5400.
    const auto earlyEnd = (int) (maxDelay * 1.9 + 64.0);
    const auto firstEarly = firstNonZero (early.left);

    // This also fails when the early part is silent, since firstNonZero then returns -1.
    ASSERT_GT (firstEarly, tap.integerDelay - 1);
    EXPECT_GT (energy (early.left, firstEarly, earlyEnd), 0.0);
    EXPECT_GT (energy (early.right, firstEarly, earlyEnd), 0.0);
    // What remains after the end must lie 60 dB below the early energy. It is not required to be
    // zero.
    EXPECT_LT (energy (early.left, earlyEnd, oneSecond), 1e-6 * energy (early.left, 0, earlyEnd));

    // Late tail alone: it lasts beyond the early part and decays from one window to the next.
    auto lateOnly = makeRenderer (test::applySmallRoom, [] (RoomRenderer& r) { onlyComponent (r, RoomRenderer::lateVolume); });
    const auto late = render (*lateOnly, impulse (oneSecond));
    const int window = 2205; // 50 ms

    for (const auto* channel : { &late.left, &late.right })
    {
        // Three spans of 200 ms each are compared, long enough for the energy of single taps to
        // average out.
        const auto start = energy (*channel, 0, 4 * window);
        const auto middle = energy (*channel, 4 * window, 8 * window);
        const auto end = energy (*channel, 8 * window, 12 * window);
        EXPECT_GT (start, 0.0);
        EXPECT_GT (middle, 0.0);
        EXPECT_LT (middle, start);
        EXPECT_LT (end, middle);
    }
}

TEST (RoomRenderer, SilenceInGivesExactlyZeroOut)
{
    auto renderer = makeRenderer (test::applyDefaultRoom);
    const auto out = render (*renderer, { std::vector<float> (oneSecond), std::vector<float> (oneSecond) });

    for (int i = 0; i < oneSecond; ++i)
    {
        // The comparison is exact, so even a tiny constant added anywhere in the signal path would
        // fail here.
        ASSERT_EQ (out.left[(size_t) i], 0.0f) << "sample " << i;
        ASSERT_EQ (out.right[(size_t) i], 0.0f) << "sample " << i;
    }
}

TEST (RoomRenderer, TwoRebuildsFromTheSameValuesGiveIdenticalOutput)
{
    auto first = makeRenderer (test::applyDefaultRoom);
    // This geometry goes through the small room, with a rebuild of its own, before makeRenderer
    // builds the default room. The first renderer never sees the small room.
    auto second = makeRenderer ([] (RoomGeometry& geometry)
    {
        test::applySmallRoom (geometry);
        geometry.rebuild();
        test::applyDefaultRoom (geometry);
    });

    const auto input = noise (oneSecond / 4);
    const auto a = render (*first, input);
    const auto b = render (*second, input);

    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
}

TEST (RoomRenderer, EachPathSoundsOnlyItsOwnTaps)
{
    // Speaker 2 far outside a small room keeps fewer images than speaker 1. A renderer that held a
    // full room before must sound exactly like one that only ever knew the small one.
    auto fresh = makeRenderer (test::applySmallRoomWithDistantSpeaker);
    auto reused = makeRenderer (test::applySmallRoom);
    test::applySmallRoomWithDistantSpeaker (reused->getGeometry());
    // No audio has passed through this renderer yet, so any difference in the output has to come
    // from taps left over from the fuller room.
    reused->rebuildRoom();

    // Without fewer taps on the second speaker's path there would be nothing left over to hear,
    // and the test would pass without proving anything.
    ASSERT_LT (fresh->getBuiltGeometry().getPath (2).count, fresh->getBuiltGeometry().getPath (0).count);

    const auto input = impulse (oneSecond / 2, true, true);
    const auto a = render (*fresh, input);
    const auto b = render (*reused, input);

    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
}

TEST (RoomRenderer, DryOnlyGivesTheInputTimesTheOutputGainExactly)
{
    auto renderer = makeRenderer (test::applyDefaultRoom, [] (RoomRenderer& r)
    {
        r.setDryWet (0.0f);
        r.setOutputGain (0.5f);
    });

    const auto input = noise (oneSecond / 4);
    const auto out = render (*renderer, input);

    for (size_t i = 0; i < input.left.size(); ++i)
    {
        // Halving a float of this size is exact, so any trace of the wet signal would show as a
        // difference.
        ASSERT_EQ (out.left[i], input.left[i] * 0.5f) << "sample " << i;
        ASSERT_EQ (out.right[i], input.right[i] * 0.5f) << "sample " << i;
    }
}

TEST (RoomRenderer, BalancePutsAComponentOnOneSideOnly)
{
    struct Case { float balance; bool leftSilent; bool rightSilent; };
    // Balance 0 leaves only the left side, 1 keeps both and 2 leaves only the right.
    const Case cases[] = { { 0.0f, false, true }, { 1.0f, false, false }, { 2.0f, true, false } };

    for (const auto& c : cases)
    {
        auto renderer = makeRenderer (test::applySmallRoom, [&] (RoomRenderer& r)
        {
            onlyComponent (r, RoomRenderer::earlyVolume);
            r.setBalance (RoomRenderer::earlyComponent, c.balance);
        });

        const auto out = render (*renderer, impulse (oneSecond / 4, true, true));
        // The silent side has to be exactly zero, not merely quiet.
        EXPECT_EQ (energy (out.left, 0, oneSecond / 4) == 0.0, c.leftSilent) << "balance " << c.balance;
        EXPECT_EQ (energy (out.right, 0, oneSecond / 4) == 0.0, c.rightSilent) << "balance " << c.balance;
    }
}

TEST (RoomRenderer, MidSideOfIdenticalMicrophonesLeavesNoSide)
{
    auto renderer = makeRenderer ([] (RoomGeometry& geometry)
    {
        test::applySmallRoom (geometry);
        // Copying placement and type makes each speaker's paths to the two microphones identical,
        // so their difference cancels exactly.
        geometry.setMicrophone (1, geometry.getMicrophone (0));
    },
    [] (RoomRenderer& r)
    {
        onlyComponent (r, RoomRenderer::directVolume);
        r.setMidSide (true);
    });

    const auto out = render (*renderer, impulse (oneSecond / 4, true, true));
    EXPECT_GT (energy (out.left, 0, oneSecond / 4), 0.0);
    // With mid/side on, the left output carries the mid and the right output the side.
    EXPECT_EQ (energy (out.right, 0, oneSecond / 4), 0.0);
}

TEST (RoomRenderer, LowCutRemovesLowsOnlyWhereSwitchedOn)
{
    // A constant input is all lows; with the room's direct sound only, the output settles to a
    // constant that a low cut removes.
    struct Case { bool mid; bool side; float frequency; bool leftSettlesToZero; };
    const Case cases[] = {
        { false, false, 100.0f, false },
        { false, false, 900.0f, false },
        { true, true, 100.0f, true },
    };

    // Filled by the first case with both cuts off and compared with the next, whose frequency is
    // 900 instead of 100.
    std::vector<float> uncutReference;

    for (const auto& c : cases)
    {
        auto renderer = makeRenderer (test::applySmallRoom, [&] (RoomRenderer& r)
        {
            onlyComponent (r, RoomRenderer::directVolume);
            r.setLowCutMid (c.mid);
            r.setLowCutSide (c.side);
            r.setLowCutFrequency (c.frequency);
        });

        Stereo constant { std::vector<float> (oneSecond / 2, 0.5f), std::vector<float> (oneSecond / 2, 0.0f) };
        const auto out = render (*renderer, constant);
        // The last sample comes half a second in, when the direct sound has long arrived and the
        // low cut has had time to settle.
        const auto last = std::abs (out.left.back());

        if (c.leftSettlesToZero)
            EXPECT_LT (last, 1e-4f);
        else
        {
            EXPECT_GT (last, 1e-3f);

            // With both cuts off the frequency makes no difference at all.
            if (uncutReference.empty())
                uncutReference = out.left;
            else
                EXPECT_EQ (out.left, uncutReference);
        }
    }
}

TEST (RoomRenderer, TiltLiftsHighsAndLowersLowsWhenActive)
{
    const auto renderTone = [] (bool tiltOn, float hertz)
    {
        auto renderer = makeRenderer (test::applySmallRoom, [&] (RoomRenderer& r)
        {
            onlyComponent (r, RoomRenderer::directVolume);
            r.setTiltActive (tiltOn);
            r.setTiltSlope (6.0f);
            r.setTiltFrequency (1000.0f);
        });

        Stereo tone { std::vector<float> (oneSecond / 2), std::vector<float> (oneSecond / 2) };
        for (size_t i = 0; i < tone.left.size(); ++i)
            tone.left[i] = 0.25f * std::sin (2.0f * (float) test::pi * hertz * (float) i / 44100.0f);

        const auto out = render (*renderer, tone);
        // Only the second half is measured, which leaves out the onset and the settling of the
        // filters. The root of the energy is proportional to the amplitude, hence the factor 20 in
        // the decibels below.
        return std::sqrt (energy (out.left, oneSecond / 4, oneSecond / 2));
    };

    const auto ratioDecibels = [&] (float hertz) { return 20.0 * std::log10 (renderTone (true, hertz) / renderTone (false, hertz)); };

    // The tones lie far from the 1000 Hz pivot on either side, where the tilt has nearly reached
    // its full slope value. An amplitude ratio of 0.5 is about -6 dB, a ratio of 2 about +6 dB.
    EXPECT_NEAR (ratioDecibels (50.0f), -6.0, 0.5);
    EXPECT_NEAR (ratioDecibels (15000.0f), 6.0, 0.5);
}

TEST (RoomRenderer, TiltSoundsTheSameWhicheverOfSlopeAndFrequencyWasSetLast)
{
    const auto renderWith = [] (bool slopeLast)
    {
        auto renderer = makeRenderer (test::applySmallRoom, [&] (RoomRenderer& r)
        {
            r.setTiltActive (true);
            // Both values start away from their final ones. A setter that used an outdated value
            // of the other would leave a different filter in one of the two orders: with the slope
            // set first, 9 is applied while the frequency is still 500.
            r.setTiltFrequency (500.0f);
            r.setTiltSlope (-3.0f);
            if (slopeLast)
            {
                r.setTiltFrequency (1000.0f);
                r.setTiltSlope (9.0f);
            }
            else
            {
                r.setTiltSlope (9.0f);
                r.setTiltFrequency (1000.0f);
            }
        });
        return render (*renderer, impulse (oneSecond / 4, true, true));
    };

    const auto frequencyLast = renderWith (false);
    const auto slopeLast = renderWith (true);
    EXPECT_EQ (frequencyLast.left, slopeLast.left);
    EXPECT_EQ (frequencyLast.right, slopeLast.right);
}

// The per-sample form serves as the reference. The block form may sum in another order and round
// differently, so the two are compared within 1e-5 of the peak, which is -100 dB, and not bit for
// bit.
TEST (RoomRenderer, TheBlockFormMatchesThePerSampleFormWithin100Decibels)
{
    struct Case
    {
        const char* what;
        std::function<void (RoomGeometry&)> room;
        std::function<void (RoomRenderer&)> mix;
        std::function<void (RoomRenderer&)> glide = {}; // set after the snap, so it glides while rendering
    };

    const Case cases[] = {
        { "undamped default room", test::applyDefaultRoom, {} },
        { "damped small room, every mix stage on", test::applySmallRoom, [] (RoomRenderer& r)
          {
              r.setTiltActive (true);
              r.setTiltFrequency (700.0f);
              r.setTiltSlope (5.0f);
              r.setLowCutMid (true);
              r.setLowCutSide (true);
              r.setMidSide (true);
              r.setDryWet (0.7f);
              r.setBalance (RoomRenderer::lateComponent, 0.4f);
              r.setMicrophoneVolume (1, 0.6f);
          } },
        { "low cut on the side only, mid/side, no tilt", test::applySmallRoom, [] (RoomRenderer& r)
          {
              r.setLowCutSide (true);
              r.setLowCutFrequency (300.0f);
              r.setMidSide (true);
              r.setDryWet (0.8f);
          } },
        // Reflections shorter than a window in a few lanes only, and fewer taps from speaker 2.
        { "1 m room with a distant speaker", test::applySmallRoomWithDistantSpeaker, {} },
        { "predelays gliding while rendering", test::applySmallRoom, [] (RoomRenderer& r)
          {
              r.setEarlyPredelay (300.0f);
              r.setLatePredelay (2000.0f);
          } },
        { "mix values gliding to rest while rendering", test::applyDefaultRoom, {}, [] (RoomRenderer& r)
          {
              r.setDryWet (0.3f);
              r.setOutputGain (0.8f);
              r.setVolume (RoomRenderer::lateVolume, 0.5f);
              r.setBalance (RoomRenderer::directComponent, 1.5f);
              r.setLowCutMid (true);
              r.setLowCutFrequency (200.0f);
          } },
    };

    std::mt19937 random (11);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    const int length = oneSecond / 2;
    Stereo input { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };
    for (int i = 0; i < length; ++i)
    {
        // Bursts with silence between them, so the tails show too.
        const bool loud = (i / 4000) % 2 == 0;
        input.left[(size_t) i] = loud ? noise (random) : 0.0f;
        input.right[(size_t) i] = loud ? noise (random) : 0.0f;
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto reference = makeRenderer (c.room, c.mix);
        auto fast = makeRenderer (c.room, c.mix);
        if (c.mix)
        {
            // Change values after the snap so that the glides run during the render.
            reference->setEarlyPredelay (10.0f);
            fast->setEarlyPredelay (10.0f);
        }
        // Both renderers get the same new targets before their first sample, so their glides start
        // together.
        if (c.glide)
        {
            c.glide (*reference);
            c.glide (*fast);
        }

        auto expected = input;
        // The reference takes the whole signal in one call, while the fast form below is fed in
        // pieces.
        reference->processBlockPerSample (expected.left.data(), expected.right.data(), length);

        auto actual = input;
        // Uneven block sizes, so runs start everywhere in the rings.
        for (int start = 0, size = 1; start < length; start += size, size = size * 3 % 997 + 1)
        {
            // The sizes run 1, 4, 13, 40, 121, 364, 96 and so on, between 1 and 997 and never 0,
            // so the loop always advances. The minimum cuts the last block to what is left.
            const int n = std::min (size, length - start);
            fast->processBlock (actual.left.data() + start, actual.right.data() + start, n);
        }

        float peak = 0.0f, worst = 0.0f;
        for (int i = 0; i < length; ++i)
        {
            peak = std::max ({ peak, std::abs (expected.left[(size_t) i]), std::abs (expected.right[(size_t) i]) });
            worst = std::max ({ worst, std::abs (expected.left[(size_t) i] - actual.left[(size_t) i]),
                                std::abs (expected.right[(size_t) i] - actual.right[(size_t) i]) });
        }
        // A silent pair of outputs would agree perfectly, so the reference has to be audible
        // before the difference means anything.
        EXPECT_GT (peak, 0.01f);
        EXPECT_LT (worst, peak * 1.0e-5f) << "worst difference " << worst << " of peak " << peak;
    }
}

// The block form computes the sums of a window's long taps when the window starts; a room rebuilt
// in the middle of a window must take over at once, as it does in the per-sample form.
TEST (RoomRenderer, ARoomRebuiltInTheMiddleOfAWindowTakesOverAtOnce)
{
    auto reference = makeRenderer (test::applySmallRoom);
    auto fast = makeRenderer (test::applySmallRoom);
    auto expected = noise (12000, 3);
    auto actual = expected;

    const auto renderFast = [&] (int from, int to)
    {
        // Blocks of 37 samples do not divide 3000: 81 of them end at 2997 and a last one of 3
        // samples reaches the rebuild point exactly.
        for (int start = from; start < to; start += 37)
            fast->processBlock (actual.left.data() + start, actual.right.data() + start, std::min (37, to - start));
    };

    // 3,000 samples end part way through a window, whatever its length.
    const int rebuildAt = 3000;
    reference->processBlockPerSample (expected.left.data(), expected.right.data(), rebuildAt);
    renderFast (0, rebuildAt);

    // Both renderers change from 6 x 8 m to 9.5 x 5 m at the same sample. The microphones,
    // speakers and mix stay as they were.
    for (auto* renderer : { reference.get(), fast.get() })
    {
        auto room = renderer->getGeometry().getRoom();
        room.width = 9.5;
        room.length = 5.0;
        renderer->getGeometry().setRoom (room);
        renderer->rebuildRoom();
    }

    const int length = (int) expected.left.size();
    reference->processBlockPerSample (expected.left.data() + rebuildAt, expected.right.data() + rebuildAt, length - rebuildAt);
    renderFast (rebuildAt, length);

    float peak = 0.0f, worst = 0.0f;
    // Only samples after the rebuild are compared, so a high peak from before it cannot loosen the
    // limit. A block form that kept the old room until the window's end would differ right at the
    // start of this range.
    for (int i = rebuildAt; i < length; ++i)
    {
        peak = std::max ({ peak, std::abs (expected.left[(size_t) i]), std::abs (expected.right[(size_t) i]) });
        worst = std::max ({ worst, std::abs (expected.left[(size_t) i] - actual.left[(size_t) i]),
                            std::abs (expected.right[(size_t) i] - actual.right[(size_t) i]) });
    }
    EXPECT_GT (peak, 0.01f);
    EXPECT_LT (worst, peak * 1.0e-5f) << "worst difference " << worst << " of peak " << peak;
}

/*
 * Checks what a RoomGeometry computes from its room, speaker and microphone settings: the
 * reflection taps of each path, the diffuse taps, the late stages and the allpass delays. The
 * usual course is a fixture, then changes to it, then rebuild(), then the getters, so an override
 * has to follow the fixture that would overwrite it. Expected values are worked out here or with
 * the directivity functions. Results that must be reproducible are compared exactly, not within a
 * tolerance. Each test works on its own objects, so their order does not matter.
 */
#include "effect/dsp/RoomDirectivity.h"
#include "effect/dsp/RoomGeometry.h"
#include "tests/dsp/RoomFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace korvalin;

namespace
{
    // Samples at 44100 Hz for sound travelling at 335 m/s: 3.35 m gives 441. The sum is done in
    // double and rounded to float once, because findTapWithDelay compares the result with ==.
    float delayForDistance (double metres) { return (float) (metres / 335.0 * 44100.0); }

    // Compares bit for bit, without a tolerance. Entries past count are ignored, so leftovers
    // there do not make two paths differ.
    bool sameTaps (const ReflectionPath& a, const ReflectionPath& b)
    {
        if (a.count != b.count)
            return false;

        for (int t = 0; t < a.count; ++t)
        {
            const auto& x = a.taps[(size_t) t];
            const auto& y = b.taps[(size_t) t];
            if (x.gain != y.gain || x.delay != y.delay || x.cutoff != y.cutoff
                || x.fraction != y.fraction || x.integerDelay != y.integerDelay)
                return false;
        }
        return true;
    }

    // Unlike sameTaps, this compares the diffuse and late arrays whole, including entries past
    // their counts. Two rooms are the same here only if the unused entries agree as well, so a
    // rebuild that left old values there would be noticed.
    bool sameRoomData (const RoomGeometry& a, const RoomGeometry& b)
    {
        for (int p = 0; p < room::numPaths; ++p)
            if (! sameTaps (a.getPath (p), b.getPath (p)))
                return false;

        for (int mic = 0; mic < 2; ++mic)
        {
            const auto& x = a.getDiffuseTaps (mic);
            const auto& y = b.getDiffuseTaps (mic);
            if (x.positiveOffsets != y.positiveOffsets || x.negativeOffsets != y.negativeOffsets
                || x.positiveGains != y.positiveGains || x.negativeGains != y.negativeGains)
                return false;
        }

        for (int channel = 0; channel < 2; ++channel)
            for (int s = 0; s < room::numLateStages; ++s)
            {
                const auto& x = a.getLateStage (channel, s);
                const auto& y = b.getLateStage (channel, s);
                if (x.positiveOffsets != y.positiveOffsets || x.negativeOffsets != y.negativeOffsets
                    || x.gain != y.gain || x.cutoff != y.cutoff)
                    return false;
            }

        return a.getFirstAllpassDelay() == b.getFirstAllpassDelay()
            && a.getSecondAllpassDelay() == b.getSecondAllpassDelay();
    }

    // The search starts at 1 because tap 0 is the direct sound. It needs an exactly equal float
    // and returns null when there is none, so callers check before dereferencing. The pointer
    // refers into the path and holds only while its taps stay in place.
    const ReflectionTap* findTapWithDelay (const ReflectionPath& path, float delay)
    {
        for (int t = 1; t < path.count; ++t)
            if (path.taps[(size_t) t].delay == delay)
                return &path.taps[(size_t) t];
        return nullptr;
    }
} // namespace

TEST (RoomGeometry, DefaultRoomGivesEveryPathTheDirectSoundAnd99ReflectionsStrongestFirst)
{
    RoomGeometry geometry;
    test::applyDefaultRoom (geometry);
    geometry.rebuild();

    for (int p = 0; p < room::numPaths; ++p)
    {
        const auto& path = geometry.getPath (p);
        ASSERT_EQ (path.count, 100) << "path " << p;

        // Tap 0 is the direct sound, so its delay follows from the straight line between speaker
        // and microphone, and no wall has lowered its cutoff.
        const auto& direct = path.taps[0];
        EXPECT_FLOAT_EQ (direct.delay, delayForDistance (test::distance (path.speaker, path.microphone.placement)));
        EXPECT_FLOAT_EQ (direct.cutoff, 21950.0f);

        for (int t = 0; t < path.count; ++t)
        {
            const auto& tap = path.taps[(size_t) t];
            EXPECT_LE (std::abs (tap.gain), 1.0f);
            EXPECT_GT (tap.delay, 0.0f);
            // The integer part is one more than the truncated delay: a delay of 123.25 gives
            // integerDelay 124 and fraction 0.25.
            EXPECT_EQ (tap.integerDelay, (int) tap.delay + 1);
            EXPECT_FLOAT_EQ (tap.fraction, tap.delay - std::floor (tap.delay));

            // Only the reflections are sorted, by magnitude. Tap 1 is not compared with its
            // predecessor, the direct sound, which stays first whatever its gain.
            if (t > 1)
                EXPECT_GE (std::abs (path.taps[(size_t) t - 1].gain), std::abs (tap.gain)) << "path " << p << " tap " << t;
        }
    }

    EXPECT_GT (geometry.getMaxReflectionDelay(), 0.0);
}

TEST (RoomGeometry, SameValuesGiveBitIdenticalRoomsWhateverCameBefore)
{
    RoomGeometry first, second;
    test::applyDefaultRoom (first);
    first.rebuild();

    // The second one passes through another room first: nothing of it may remain.
    test::applySmallRoom (second);
    second.rebuild();
    test::applyDefaultRoom (second);
    second.rebuild();
    EXPECT_TRUE (sameRoomData (first, second));

    // Rebuilding the same object again must change nothing, so results may not accumulate from one
    // rebuild to the next.
    first.rebuild();
    EXPECT_TRUE (sameRoomData (first, second));
}

TEST (RoomGeometry, EqualGainsAreOrderedByImageIndices)
{
    // The candidates differ only in gain and in the indices k and l, so nothing else can decide
    // their order.
    std::vector<RoomGeometry::Candidate> candidates;
    const auto add = [&] (float gain, int k, int l) { candidates.push_back ({ { gain, 1.0f, 100.0f, 0.0f, 2 }, k, l }); };
    add (-1.0f, 3, 0);
    add (0.5f, 0, 1);
    add (1.0f, -2, 5);
    add (1.0f, -2, -5);
    add (-0.5f, -1, 0);

    RoomGeometry::sortReflections (candidates);

    // Magnitude comes first and the sign is ignored, so the gain of -1 ties with both gains of 1,
    // and -0.5 with 0.5. Ties go by ascending k, then ascending l: k = -2 precedes 3, and within k
    // = -2, l = -5 precedes 5.
    const std::pair<int, int> expected[] = { { -2, -5 }, { -2, 5 }, { 3, 0 }, { -1, 0 }, { 0, 1 } };
    for (size_t i = 0; i < candidates.size(); ++i)
        EXPECT_EQ (std::make_pair (candidates[i].k, candidates[i].l), expected[i]) << "position " << i;
}

TEST (RoomGeometry, WithoutScatteringAFirstOrderWallReflectionSitsOnTheMirrorImage)
{
    RoomGeometry geometry;
    RoomSettings room;
    room.width = 10.0;
    room.length = 8.0;
    room.impedance = 0.4;
    // The four coefficients differ, so a cutoff worked out from the wrong wall would not match the
    // expected one.
    room.frontCoefficient = 0.9;
    room.backCoefficient = 0.8;
    room.leftCoefficient = 0.7;
    room.rightCoefficient = 0.6;
    room.scattering = 0.0;
    geometry.setRoom (room);

    const Placement speaker { 6.0, 5.0, test::speakerAngleFromDegrees (-90.0) }; // faces +x, towards the right wall
    const Placement mic { 3.0, 2.0, 0.0 };
    geometry.setSpeaker (0, speaker);
    geometry.setMicrophone (0, { mic, omniMicrophone });
    geometry.rebuild();

    // The speaker mirrored in the right wall (x = 10) stands at (14, 5).
    const auto dx = 14.0 - mic.x, dy = 5.0 - mic.y;
    const auto direction = std::atan2 (dy, dx);
    // With dx = 11 and dy = 3 the distance is about 11.40 m, a delay of about 1501 samples.
    const auto distance = std::hypot (dx, dy);
    const auto walls = directivity::impedance (room.impedance, direction);
    const auto radiation = directivity::speaker (directivity::imageSpeakerAngle (speaker.angle, 0, 1), direction);
    // The gain falls with the distance and carries the wall and speaker factors for the direction
    // of the mirror image. The microphone adds no factor because it is an omni.
    const auto expectedGain = -walls.frontBack * walls.leftRight * walls.leftRight * radiation / distance;

    // The tap is found by its delay, as its place in the list depends on how its gain ranks among
    // the other reflections.
    const auto* tap = findTapWithDelay (geometry.getPath (0), delayForDistance (distance));
    ASSERT_NE (tap, nullptr);
    EXPECT_FLOAT_EQ (tap->gain, (float) expectedGain);
    EXPECT_FLOAT_EQ (tap->cutoff, (float) (0.6 * 0.9 * 21850.0 + 100.0));
    EXPECT_LT (tap->gain, 0.0f); // one reflection inverts the polarity
}

TEST (RoomGeometry, MicrophoneOnTheSpeakerHearsItAtUnitGainWithoutDelay)
{
    RoomGeometry geometry;
    test::applySmallRoom (geometry);
    const auto speaker = geometry.getSpeaker (0);
    // The distance is zero here, so a gain of one over distance would be infinite. The cardioid is
    // also turned by 0.3, yet the gain has to be exactly 1. The delay of 0 still gives
    // integerDelay 1.
    geometry.setMicrophone (0, { { speaker.x, speaker.y, 0.3 }, cardioidMicrophone });
    geometry.rebuild();

    const auto& direct = geometry.getPath (0).taps[0];
    EXPECT_EQ (direct.gain, 1.0f);
    EXPECT_EQ (direct.delay, 0.0f);
    EXPECT_EQ (direct.integerDelay, 1);
}

TEST (RoomGeometry, FullyDampedWallsLeaveOnlyTheLowestCutoffBehindTheDirectSound)
{
    RoomGeometry geometry;
    test::applySmallRoom (geometry);
    auto room = geometry.getRoom();
    // A cutoff is the wall factor times 21850 plus 100, so zero coefficients leave 100 while the
    // direct sound keeps 21950.
    room.frontCoefficient = room.backCoefficient = room.leftCoefficient = room.rightCoefficient = 0.0;
    geometry.setRoom (room);
    geometry.rebuild();

    for (int p = 0; p < room::numPaths; ++p)
    {
        const auto& path = geometry.getPath (p);
        EXPECT_FLOAT_EQ (path.taps[0].cutoff, 21950.0f);
        for (int t = 1; t < path.count; ++t)
            ASSERT_FLOAT_EQ (path.taps[(size_t) t].cutoff, 100.0f) << "path " << p << " tap " << t;
    }

    // The late stages take their cutoff from the walls too, and end at the same floor.
    for (int channel = 0; channel < 2; ++channel)
        for (int s = 0; s < room::numLateStages; ++s)
            EXPECT_FLOAT_EQ (geometry.getLateStage (channel, s).cutoff, 100.0f);
}

TEST (RoomGeometry, ReflectionGainsNearAWallAreLimitedInMagnitudeForBothPolarities)
{
    // Speaker and microphone a few millimetres from the right wall and from each other: the
    // speaker's mirror image lies 2 cm from the microphone, an inverted reflection of gain ~ -50.
    RoomGeometry geometry;
    RoomSettings room;
    room.width = 10.0;
    room.length = 10.0;
    room.frontCoefficient = room.backCoefficient = room.leftCoefficient = room.rightCoefficient = 1.0;
    geometry.setRoom (room);
    geometry.setSpeaker (0, { 9.99, 5.0, test::pi }); // faces +x, into the wall
    geometry.setMicrophone (0, { { 9.99, 5.005, 0.0 }, omniMicrophone });
    geometry.rebuild();

    const auto& path = geometry.getPath (0);
    ASSERT_EQ (path.count, 100);
    // The direct distance is only 5 mm, which one over distance would turn into a gain of 200. It
    // is limited to 1.
    EXPECT_EQ (path.taps[0].gain, 1.0f);

    float strongestInverted = 0.0f;
    for (int t = 0; t < path.count; ++t)
    {
        EXPECT_LE (std::abs (path.taps[(size_t) t].gain), 1.0f) << "tap " << t;
        strongestInverted = std::min (strongestInverted, path.taps[(size_t) t].gain);
    }
    // Exactly -1 shows that the strong inverted reflection was limited and kept its sign. A limit
    // applied only from above would leave about -50, and dropping the tap would leave a weaker
    // value.
    EXPECT_EQ (strongestInverted, -1.0f);
}

TEST (RoomGeometry, LateTailCoversConsecutiveSlotsWithFallingGainsAndPrimeAllpasses)
{
    struct Case { int lateLength; float firstAllpass; };
    // Each expected delay is the smallest prime above five times the late length: 15 gives 17, 500
    // gives 503 and 2500 gives 2503.
    const Case cases[] = { { 3, 17.0f }, { 100, 503.0f }, { 500, 2503.0f } };

    for (const auto& c : cases)
    {
        RoomGeometry geometry;
        test::applySmallRoom (geometry);
        geometry.setLateLength (c.lateLength);
        geometry.rebuild();

        EXPECT_EQ (geometry.getFirstAllpassDelay(), c.firstAllpass);
        EXPECT_EQ (geometry.getSecondAllpassDelay(), 1.7f * c.firstAllpass);

        const int slot = c.lateLength;
        // Stage s has gain 0.7 to the power s. The product is built up by repeated float
        // multiplication because the comparison is exact, and std::pow could round differently.
        float expectedGain = 1.0f;

        for (int s = 0; s < room::numLateStages; ++s)
        {
            for (int channel = 0; channel < 2; ++channel)
            {
                const auto& stage = geometry.getLateStage (channel, s);
                ASSERT_EQ (stage.positiveCount + stage.negativeCount, room::tapsPerLateStage);
                EXPECT_EQ (stage.gain, expectedGain);

                // A stage keeps its taps in two lists by polarity. Only together do they cover the
                // slots, so both are merged and sorted before the k-th offset is matched with the
                // k-th slot.
                std::vector<int> offsets (stage.positiveOffsets.begin(), stage.positiveOffsets.begin() + stage.positiveCount);
                offsets.insert (offsets.end(), stage.negativeOffsets.begin(), stage.negativeOffsets.begin() + stage.negativeCount);
                std::sort (offsets.begin(), offsets.end());

                // One tap in each slot of the stage.
                for (int k = 0; k < room::tapsPerLateStage; ++k)
                {
                    // Slots are lateLength samples wide and run on from stage to stage: stage 1
                    // begins where the last slot of stage 0 ends.
                    const int slotStart = (s * room::tapsPerLateStage + k) * slot;
                    ASSERT_GE (offsets[(size_t) k], slotStart) << "length " << slot << " stage " << s << " slot " << k;
                    ASSERT_LT (offsets[(size_t) k], slotStart + slot) << "length " << slot << " stage " << s << " slot " << k;
                }
            }
            expectedGain *= 0.7f;
        }
    }
}

TEST (RoomGeometry, LateLengthIsKeptWithinWhatTheHistoryHolds)
{
    RoomGeometry geometry;
    geometry.setLateLength (0);
    EXPECT_EQ (geometry.getLateLength(), room::minLateLength);
    geometry.setLateLength (100000);
    EXPECT_EQ (geometry.getLateLength(), room::maxLateLength);

    // The longest late tail the clamp allows reads only what the history holds.
    test::applySmallRoom (geometry);
    // The fixture sets a late length of 40, so the long value has to be set again after it.
    geometry.setLateLength (100000);
    geometry.rebuild();
    int furthest = 0;
    for (int channel = 0; channel < 2; ++channel)
        for (int s = 0; s < room::numLateStages; ++s)
        {
            const auto& stage = geometry.getLateStage (channel, s);
            for (int k = 0; k < stage.positiveCount; ++k)
                furthest = std::max (furthest, stage.positiveOffsets[(size_t) k]);
            for (int k = 0; k < stage.negativeCount; ++k)
                furthest = std::max (furthest, stage.negativeOffsets[(size_t) k]);
        }
    // The lower bound shows that the tail really comes close to its full length, without which the
    // upper bound would prove little.
    EXPECT_GT (furthest, room::numLateStages * room::tapsPerLateStage * room::maxLateLength * 9 / 10);
    EXPECT_LT (furthest, room::historyLength);
}

TEST (RoomGeometry, DiffuseTapsSpreadOverTheEarlyPartWithDecayingGains)
{
    RoomGeometry geometry;
    test::applyDefaultRoom (geometry);
    geometry.rebuild();

    // The spread is 0.08 of the longest reflection delay: for 1000 samples it is 80, so offsets
    // stay below 800.
    const auto spread = (float) (0.03 * geometry.getMaxReflectionDelay() + 0.5 * 0.1 * geometry.getMaxReflectionDelay());

    for (int mic = 0; mic < 2; ++mic)
    {
        const auto& set = geometry.getDiffuseTaps (mic);
        ASSERT_EQ (set.positiveCount + set.negativeCount, room::maxDiffuseTaps);

        const auto check = [&] (int offset, float gain)
        {
            EXPECT_GE (offset, 0);
            EXPECT_LT (offset, 10.0f * spread);
            EXPECT_GT (gain, 0.0f);
            EXPECT_LE (gain, 0.6f);
            // The gain decays as an exponential from 0.6, reaching 0.6 / e, about 0.22, after
            // three spreads. The tolerance is the curve's steepest change over one sample, which
            // leaves room for an offset rounded to a whole sample.
            EXPECT_NEAR (gain, 0.6f * std::exp (-(float) offset / (3.0f * spread)), 0.6f * 1.0f / (3.0f * spread) + 1e-6f);
        };

        for (int i = 0; i < set.positiveCount; ++i) check (set.positiveOffsets[(size_t) i], set.positiveGains[(size_t) i]);
        for (int i = 0; i < set.negativeCount; ++i) check (set.negativeOffsets[(size_t) i], set.negativeGains[(size_t) i]);
    }
}

TEST (RoomGeometry, RoomOfZeroSizeBuildsNothingAndStaysFinite)
{
    RoomGeometry geometry; // as constructed: zero width and length
    geometry.rebuild();

    for (int p = 0; p < room::numPaths; ++p)
        EXPECT_EQ (geometry.getPath (p).count, 0);

    EXPECT_EQ (geometry.getMaxReflectionDelay(), 0.0);

    for (int mic = 0; mic < 2; ++mic)
    {
        const auto& set = geometry.getDiffuseTaps (mic);
        EXPECT_EQ (set.positiveCount + set.negativeCount, 0);
        // All entries are checked, not just the counted ones, of which there are none here.
        for (int i = 0; i < room::maxDiffuseTaps; ++i)
        {
            EXPECT_EQ (set.positiveGains[(size_t) i], 0.0f);
            EXPECT_EQ (set.negativeGains[(size_t) i], 0.0f);
        }
    }

    // A size of zero invites divisions by zero, and a NaN or infinite cutoff would spread through
    // any filter computed from it.
    for (int s = 0; s < room::numLateStages; ++s)
        EXPECT_TRUE (std::isfinite (geometry.getLateStage (0, s).cutoff));
}

TEST (RoomGeometry, SpeakerFarOutsideASmallRoomKeepsFewerImagesOnItsOwnPaths)
{
    RoomGeometry geometry;
    test::applySmallRoomWithDistantSpeaker (geometry);
    geometry.rebuild();

    // Paths 0 and 1 start at the first speaker, inside the room, and reach the full 100 taps.
    // Paths 2 and 3 start at the distant one.
    EXPECT_EQ (geometry.getPath (0).count, 100);
    EXPECT_EQ (geometry.getPath (1).count, 100);
    EXPECT_LT (geometry.getPath (2).count, 100);
    EXPECT_EQ (geometry.getPath (2).count, geometry.getPath (3).count); // same speaker, same images
}

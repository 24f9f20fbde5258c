// The room's random draws pinned to recorded values: the first reflections, diffuse taps and late
// taps of two rooms. A changed seed, a swapped draw or a reordered draw sequence changes the sound
// of every stored preset, while every test of the room's shape still passes; this one fails.
#include "effect/dsp/RoomGeometry.h"
#include "tests/dsp/RoomFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace korvalin;

namespace
{
/** The "Live Room" factory model's values, as the core maps them from its parameters. */
void applyLiveRoom (RoomGeometry& geometry)
{
    // Fields not assigned here keep the defaults of RoomSettings.
    RoomSettings room;
    room.width = 11.0;
    room.length = 13.0;
    room.impedance = 0.17;
    room.frontCoefficient = 0.82;
    room.backCoefficient = 0.85;
    room.leftCoefficient = room.rightCoefficient = 0.8;
    room.scattering = 0.12;
    geometry.setRoom (room);

    // Microphones and speakers are placed in mirrored pairs about the centre line x = 11 / 2 =
    // 5.5: 5.06 and 5.94 lie 0.44 to either side, 3.08 and 7.92 lie 2.42, with opposite angles.
    // The recorded taps depend on these figures, so changing one means recording this room again.
    geometry.setMicrophone (0, { { 5.06, 4.16, test::microphoneAngleFromDegrees (-30.0) }, omniMicrophone });
    geometry.setMicrophone (1, { { 5.94, 4.16, test::microphoneAngleFromDegrees (30.0) }, omniMicrophone });
    geometry.setSpeaker (0, { 3.08, 11.44, test::speakerAngleFromDegrees (-20.0) });
    geometry.setSpeaker (1, { 7.92, 11.44, test::speakerAngleFromDegrees (20.0) });
    geometry.setEarlyLength (0.55f);
    geometry.setLateLength (62);
}

// Reflection delays are fractional and compared within a tolerance, while the diffuse and late
// taps sit at whole offsets and must match exactly. The table fills these structs by position, so
// the order of their fields matters.
struct Tap { float delay, gain; };
struct DiffuseTap { int offset; float gain; };
// The counts cover all taps of a sign, the arrays just the first three, so a count of 6 beside
// three entries is no mismatch. Gains in the negative list are recorded as positive numbers.
struct Diffuse { int positiveCount, negativeCount; std::array<DiffuseTap, 3> positive, negative; };
struct Late { int positiveCount; std::array<int, 3> positive, negative; };

// apply sets the inputs of a geometry, and the arrays hold what rebuild() must then produce from
// them.
struct PinnedRoom
{
    const char* name;
    void (*apply) (RoomGeometry&);
    std::array<std::array<Tap, 4>, 2> reflections; // the four strongest of paths 0 and 3
    std::array<Diffuse, 2> diffuse;                // microphones 1 and 2
    std::array<Late, 4> late;                      // left stages 1 and 20, right stages 1 and 20
};

// The two rooms have the same counts, and their offsets keep a nearly constant ratio: 68 / 42 and
// 115 / 71 are both about 1.62, 22035 / 2875 and 43273 / 5647 both about 7.66. A change that hits
// one room alone is therefore more likely to lie in its inputs than in the draws.
const PinnedRoom pinnedRooms[] = {
    { "default room", test::applyDefaultRoom,
      { { { { { 14893.3926f, -0.00400646031f }, { 38342.8398f, -0.00263801753f }, { 36863.7031f, 0.00235152384f }, { 16855.4668f, 0.00197928958f } } },
          { { { 14894.2051f, -0.00400522631f }, { 38345.6289f, -0.00263796584f }, { 36863.7031f, 0.00235023187f }, { 16858.5547f, 0.00197890913f } } } } },
      { { { 4, 6, { { { 22035, 0.311573386f }, { 43273, 0.165684149f }, { 60664, 0.098779954f } } },
                  { { { 1548, 0.573001862f }, { 29837, 0.247060031f }, { 54832, 0.117486186f } } } },
          { 3, 7, { { { 1718, 0.570111692f }, { 19865, 0.33234483f }, { 103461, 0.027665887f } } },
                  { { { 29370, 0.250513196f }, { 42591, 0.16907613f }, { 55208, 0.116180308f } } } } } },
      { { { 11, { 68, 115, 237 }, { 402, 586, 704 } }, { 13, { 47595, 47637, 48074 }, { 47752, 47815, 47961 } },
          { 16, { 247, 492, 548 }, { 6, 194, 388 } }, { 9, { 47587, 47934, 48117 }, { 47685, 47705, 47864 } } } } },
    { "Live Room factory model", applyLiveRoom,
      { { { { { 2069.97363f, -0.0491942018f }, { 2747.08936f, 0.0316607878f }, { 4389.25635f, 0.0228668936f }, { 4747.33594f, -0.0210784171f } } },
          { { { 2069.97998f, -0.0491953865f }, { 2746.67773f, 0.0316670127f }, { 4389.36963f, 0.0228780489f }, { 4746.75537f, -0.0210846402f } } } } },
      { { { 4, 6, { { { 2875, 0.311674982f }, { 5647, 0.165779427f }, { 7917, 0.0988546088f } } },
                  { { { 202, 0.573017538f }, { 3894, 0.247159049f }, { 7156, 0.117570311f } } } },
          { 3, 7, { { { 224, 0.570128977f }, { 2592, 0.332440495f }, { 13503, 0.0277007297f } } },
                  { { { 3833, 0.250611514f }, { 5558, 0.169171304f }, { 7205, 0.116264269f } } } } } },
      { { { 11, { 42, 71, 147 }, { 249, 363, 437 } }, { 13, { 29508, 29535, 29806 }, { 29606, 29645, 29735 } },
          { 16, { 153, 305, 340 }, { 3, 120, 240 } }, { 9, { 29504, 29719, 29833 }, { 29565, 29577, 29675 } } } } },
};
} // namespace

TEST (RoomData, ReflectionsDiffuseAndLateTapsKeepTheirRecordedValues)
{
    for (const auto& pinned : pinnedRooms)
    {
        SCOPED_TRACE (pinned.name);
        // A new geometry for each room keeps the first room's inputs from leaking into the second.
        // rebuild() follows once they are all set, so the taps read below belong to the complete
        // room.
        RoomGeometry geometry;
        pinned.apply (geometry);
        geometry.rebuild();

        // Tolerances cover a compiler's rounding, far below what one draw of the jitter moves.
        const int paths[] = { 0, 3 };
        for (size_t p = 0; p < 2; ++p)
            for (size_t t = 0; t < 4; ++t)
            {
                SCOPED_TRACE ("path " + std::to_string (paths[p]) + " reflection " + std::to_string (t + 1));
                // Entry 0 is left out: the recorded reflections begin at entry 1, so record t
                // belongs to taps[t + 1].
                const auto& tap = geometry.getPath (paths[p]).taps[t + 1];
                // Near 38342.84 neighbouring floats are about 0.004 apart, so 0.01 leaves room for
                // about two rounding steps.
                EXPECT_NEAR (tap.delay, pinned.reflections[p][t].delay, 1.0e-2f);
                // The margin follows the size of the gain, as one that suits -0.049 would be loose
                // for 0.002: about 5.0e-8 for the former and 3.0e-9 for the latter. The added
                // 1.0e-9 keeps it from vanishing for a gain near zero.
                EXPECT_NEAR (tap.gain, pinned.reflections[p][t].gain, 1.0e-6f * std::abs (pinned.reflections[p][t].gain) + 1.0e-9f);
            }

        for (int microphone = 0; microphone < 2; ++microphone)
        {
            SCOPED_TRACE ("diffuse taps of microphone " + std::to_string (microphone + 1));
            const auto& taps = geometry.getDiffuseTaps (microphone);
            const auto& expected = pinned.diffuse[(size_t) microphone];
            // The counts catch changes beyond the three taps compared below, such as one tap
            // changing sign and turning 4 and 6 into 5 and 5.
            EXPECT_EQ (taps.positiveCount, expected.positiveCount);
            EXPECT_EQ (taps.negativeCount, expected.negativeCount);
            for (size_t i = 0; i < 3; ++i)
            {
                EXPECT_EQ (taps.positiveOffsets[i], expected.positive[i].offset);
                EXPECT_NEAR (taps.positiveGains[i], expected.positive[i].gain, 1.0e-6f);
                EXPECT_EQ (taps.negativeOffsets[i], expected.negative[i].offset);
                EXPECT_NEAR (taps.negativeGains[i], expected.negative[i].gain, 1.0e-6f);
            }
        }

        // Channel and stage, both counted from 0, in the order of the late records: 19 is the
        // stage the table calls 20. Another order here would hold a stage against the wrong
        // record.
        const std::pair<int, int> stages[] = { { 0, 0 }, { 0, 19 }, { 1, 0 }, { 1, 19 } };
        for (size_t s = 0; s < 4; ++s)
        {
            SCOPED_TRACE ("late stage " + std::to_string (stages[s].second + 1) + " of channel " + std::to_string (stages[s].first));
            const auto& stage = geometry.getLateStage (stages[s].first, stages[s].second);
            const auto& expected = pinned.late[s];
            EXPECT_EQ (stage.positiveCount, expected.positiveCount);
            for (size_t i = 0; i < 3; ++i)
            {
                EXPECT_EQ (stage.positiveOffsets[i], expected.positive[i]);
                EXPECT_EQ (stage.negativeOffsets[i], expected.negative[i]);
            }
        }
    }
}

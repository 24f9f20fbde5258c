// The fast block form of the room against the per-sample reference, for every factory room, at the
// run lengths hosts and the rate conversion hand it: runs of one, just around the lane filters'
// groups of eight and the block form's own runs, and long runs.
#include "core/content/ContentSource.h"
#include "effect/Korvalin.h"
#include "effect/KorvalinCore.h"
#include "tests/support/FactoryKorvalin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr int internalRate = 44100;

/** Past the seven seconds the room's histories hold, so every tap reads wrapped rings too. */
constexpr int length = 8 * internalRate + internalRate / 4;

/** The factory rooms are spread over this many test cases, so a parallel test run shares them out. */
constexpr int shards = 4;

struct Stereo
{
    std::vector<float> left, right;
};

Stereo noiseBursts()
{
    std::mt19937 random (5);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    Stereo signal { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };
    for (int i = 0; i < length; ++i)
    {
        // Bursts with silence between them, so the tails are compared too.
        const bool loud = (i / 9000) % 3 == 0;
        signal.left[(size_t) i] = loud ? noise (random) : 0.0f;
        signal.right[(size_t) i] = loud ? noise (random) : 0.0f;
    }
    return signal;
}

/** A second core of the plug-in, set from the plug-in's current values as a new instance is. */
std::unique_ptr<KorvalinCore> coreWithCurrentValues (Korvalin& plugin)
{
    auto core = std::make_unique<KorvalinCore> (plugin);
    core->syncWithParameters();
    core->getEngine().getRenderer().prepare (true);
    return core;
}

class KorvalinFastFormsTest : public ::testing::TestWithParam<int>
{
protected:
    FactoryKorvalin factory;
    Korvalin* const plugin = factory.plugin.get();
};
} // namespace

TEST_P (KorvalinFastFormsTest, EveryFactoryRoomRendersAsThePerSampleReferenceWithin100DecibelsAtEveryRunLength)
{
    auto* models = plugin->getFactoryContent (Korvalin::reverbModelSlot);
    ASSERT_NE (models, nullptr);
    const auto names = models->getItemNames();
    ASSERT_GE (names.size(), shards);

    // Steady runs of 32, as most hosts hand them over while recording, and runs that change
    // length all the time (1, 31, 33 and 512 in turn), so that runs of every length start at
    // every position of the rings and after every other length.
    const std::vector<int> patterns[] = { { 32 }, { 512, 1, 33, 31, 1, 512, 33, 1, 31 } };

    const auto input = noiseBursts();

    for (int m = GetParam(); m < names.size(); m += shards)
    {
        SCOPED_TRACE (names[m]);
        plugin->loadPresetByName (names[m], Korvalin::reverbModelSlot);
        ASSERT_EQ (plugin->getPresetSlotName (Korvalin::reverbModelSlot), names[m]);

        auto expected = input;
        coreWithCurrentValues (*plugin)->getEngine().getRenderer().processBlockPerSample (expected.left.data(),
                                                                                           expected.right.data(), length);
        float peak = 0.0f;
        for (int i = 0; i < length; ++i)
            peak = std::max ({ peak, std::abs (expected.left[(size_t) i]), std::abs (expected.right[(size_t) i]) });
        ASSERT_GT (peak, 0.01f);

        for (const auto& runs : patterns)
        {
            SCOPED_TRACE (runs.size() == 1 ? "steady runs" : "changing runs");
            auto actual = input;
            auto fast = coreWithCurrentValues (*plugin);
            auto& renderer = fast->getEngine().getRenderer();
            for (int start = 0, r = 0; start < length; r = (r + 1) % (int) runs.size())
            {
                const auto n = std::min (runs[(size_t) r], length - start);
                renderer.processBlock (actual.left.data() + start, actual.right.data() + start, n);
                start += n;
            }

            float worst = 0.0f;
            int worstAt = 0;
            for (int i = 0; i < length; ++i)
            {
                const auto difference = std::max (std::abs (expected.left[(size_t) i] - actual.left[(size_t) i]),
                                                  std::abs (expected.right[(size_t) i] - actual.right[(size_t) i]));
                if (difference > worst)
                {
                    worst = difference;
                    worstAt = i;
                }
            }
            EXPECT_LT (worst, peak * 1.0e-5f) << "worst difference " << worst << " at sample " << worstAt << " of peak " << peak;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (FactoryRooms, KorvalinFastFormsTest, ::testing::Range (0, shards));

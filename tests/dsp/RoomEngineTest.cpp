#include "effect/dsp/RoomEngine.h"
#include "tests/dsp/RoomFixtures.h"
#include "tests/support/SignalMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace korvalin
{
namespace
{
    /** An engine on the small room, mixed as the caller asks. */
    std::unique_ptr<RoomEngine> makeEngine (double hostRate, float dryWet)
    {
        auto engine = std::make_unique<RoomEngine>();
        auto& renderer = engine->getRenderer();
        test::applySmallRoom (renderer.getGeometry());
        renderer.rebuildRoom();
        test::setUnityVolumesAndBalances (renderer);
        renderer.setDryWet (dryWet);
        renderer.setOutputGain (1.0f);
        engine->prepare (hostRate, true);
        return engine;
    }

    /** Runs an impulse of the given height through the engine and returns the left output. */
    std::vector<float> impulseResponse (RoomEngine& engine, int length, float height = 1.0f, bool passThrough = false)
    {
        std::vector<float> left ((size_t) length, 0.0f), right ((size_t) length, 0.0f);
        left[0] = right[0] = height;
        for (int start = 0; start < length; start += 256)
        {
            const auto n = std::min (256, length - start);
            engine.process (left.data() + start, right.data() + start, left.data() + start, right.data() + start, n, passThrough);
        }
        return left;
    }
} // namespace

TEST (RoomEngine, dryImpulseArrivesExactlyAtTheReportedLatencyAtEveryRateAndAfterManyPrepares)
{
    const struct { double rate; int latency; } cases[] = {
        { 44100.0, 0 }, { 48000.0, 67 }, { 88200.0, 96 }, { 96000.0, 102 }, { 192000.0, 171 }, { 22050.0, 48 }, { 32000.0, 55 }
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        auto engine = makeEngine (c.rate, 0.0f);
        EXPECT_EQ (c.latency, engine->getLatencySamples());

        for (int prepareCount = 0; prepareCount < 60; ++prepareCount)
        {
            engine->prepare (c.rate, false);
            const auto response = impulseResponse (*engine, 400);
            ASSERT_EQ (c.latency, peakPosition (response)) << "after " << prepareCount << " prepares";
            // Band-limiting to 22 kHz lowers the peak of an impulse at higher rates.
            ASSERT_GT (response[(size_t) c.latency], 0.8 * std::min (1.0, 44100.0 / c.rate));
        }
    }
}

// Blocks of every size, longer than one internal run too, and a switch from rendering to
// pass-through: the kept input must still line up sample for sample.
TEST (RoomEngine, passThroughIsTheInputDelayedByTheLatency)
{
    const int blockSizes[] = { 300, 1, 1024, 2500, 17, 700 };
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        auto engine = makeEngine (rate, 1.0f);
        const auto latency = engine->getLatencySamples();
        const int length = 12000;
        std::vector<float> left ((size_t) length), right ((size_t) length), outL ((size_t) length), outR ((size_t) length);
        for (int i = 0; i < length; ++i)
        {
            left[(size_t) i] = std::sin (0.05f * (float) i);
            right[(size_t) i] = -left[(size_t) i];
        }

        int start = 0;
        for (int b = 0; start < length; ++b)
        {
            const int n = std::min (blockSizes[b % (int) std::size (blockSizes)], length - start);
            const bool passThrough = start > 0 || rate != 48000.0; // 48 kHz renders its first block
            engine->process (left.data() + start, right.data() + start, outL.data() + start, outR.data() + start, n, passThrough);

            // At 48 kHz bypass comes on after the first block, fading in over its few milliseconds.
            const int fadeEnd = rate == 48000.0 ? blockSizes[0] + (int) std::ceil (korvalin::RoomEngine::bypassFadeSeconds * rate) : 0;
            for (int i = std::max (start, fadeEnd); passThrough && i < start + n; ++i)
            {
                const auto expected = i >= latency ? left[(size_t) (i - latency)] : 0.0f;
                ASSERT_EQ (expected, outL[(size_t) i]) << rate << " at " << i;
                ASSERT_EQ (-expected, outR[(size_t) i]) << rate << " at " << i;
            }
            start += n;
        }
    }
}

TEST (RoomEngine, silenceGivesExactZeroAndTheRoomSleeps)
{
    auto engine = makeEngine (48000.0, 0.5f);
    std::vector<float> left (4096, 0.0f), right (4096, 0.0f);
    left[10] = 1.0e-5f; // below the threshold: still asleep
    engine->process (left.data(), right.data(), left.data(), right.data(), 4096, false);
    EXPECT_FALSE (engine->isAwake());
    for (auto x : left)
        ASSERT_EQ (0.0f, x);
    for (auto x : right)
        ASSERT_EQ (0.0f, x);
}

TEST (RoomEngine, aShortSoundInALongRoomIsHeardToTheEndOfItsTailAtHighRates)
{
    // A huge undamped room with a long late predelay: the first late sound comes long after the
    // input and the early sound have faded, so a fixed short hold would cut it off.
    for (const double rate : { 44100.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        auto engine = std::make_unique<RoomEngine>();
        auto& renderer = engine->getRenderer();
        test::applyDefaultRoom (renderer.getGeometry());
        renderer.rebuildRoom();
        test::setUnityVolumesAndBalances (renderer);
        renderer.setVolume (RoomRenderer::directVolume, 0.0f);
        renderer.setVolume (RoomRenderer::earlyVolume, 0.0f);
        renderer.setDryWet (1.0f);
        renderer.setOutputGain (1.0f);
        renderer.setLatePredelay (1.0f * 44100.0f);
        engine->prepare (rate, true);

        const auto seconds = 2.0;
        const auto response = impulseResponse (*engine, (int) (rate * seconds));
        // The late tail starts after the predelay: it must be there.
        double lateEnergy = 0.0;
        for (size_t i = (size_t) (rate * 1.0); i < response.size(); ++i)
            lateEnergy += (double) response[i] * response[i];
        EXPECT_GT (lateEnergy, 1.0e-6);
    }
}

} // namespace korvalin

namespace korvalin
{
TEST (RoomEngineHandOver, theLatestRoomHandedOverIsTakenInAndTheBuilderNeverComputesIntoTheRenderedOne)
{
    RoomEngine engine;
    const auto& renderer = engine.getRenderer();
    EXPECT_FALSE (engine.installPublishedRoom()); // nothing handed over yet

    const auto handOver = [&] (double width, std::uint64_t serial)
    {
        auto& room = engine.getBuilderRoom();
        EXPECT_NE (&room.geometry, &renderer.getBuiltGeometry());
        auto inputs = RoomInputs::of (renderer.getGeometry());
        inputs.room.width = width;
        inputs.room.length = 9.0;
        room.takeInputs (inputs);
        room.serial = serial;
        room.compute();
        engine.publishRoom();
    };

    // A room not yet taken in is replaced by a newer one; then rooms circulate through every
    // build several times over, each one taken in as it comes.
    handOver (5.0, 1);
    handOver (6.0, 2);
    EXPECT_TRUE (engine.hasPublishedRoom());
    EXPECT_TRUE (engine.installPublishedRoom());
    EXPECT_FALSE (engine.hasPublishedRoom());
    EXPECT_EQ (engine.getInstalledSerial(), 2u);
    EXPECT_EQ (renderer.getBuiltGeometry().getRoom().width, 6.0);

    for (std::uint64_t serial = 3; serial < 12; ++serial)
    {
        handOver (4.0 + (double) serial, serial);
        ASSERT_TRUE (engine.installPublishedRoom());
        EXPECT_EQ (engine.getInstalledSerial(), serial);
        EXPECT_EQ (renderer.getBuiltGeometry().getRoom().width, 4.0 + (double) serial);
    }
    EXPECT_FALSE (engine.installPublishedRoom());
}
} // namespace korvalin

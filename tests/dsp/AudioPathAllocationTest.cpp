/*
 * Runs the audio code under an allocation counter and expects a count of zero, first for the
 * separate processors, then for RoomRenderer, then for the whole RoomEngine. Each test builds and
 * prepares its objects before the counter starts, so only processing and live changes of settings
 * are measured. Outputs are summed and checked to be finite, which also keeps the work from being
 * optimised away.
 */
#include "effect/dsp/InterpolatedDelay.h"
#include "effect/dsp/OnePoleLowpass.h"
#include "effect/dsp/Resampler.h"
#include "effect/dsp/RoomEngine.h"
#include "effect/dsp/RoomRenderer.h"
#include "effect/dsp/SignalDetector.h"
#include "effect/dsp/SmoothedValueSet.h"
#include "effect/dsp/StateVariableFilter.h"

#include "tests/dsp/RoomFixtures.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace korvalin;

TEST (AudioPath, preparedBlocksRenderAndChangeSettingsWithoutAllocating)
{
    // The contexts are declared before the processors that take their addresses, so they are
    // destroyed after them.
    SampleRateContext internal, host;
    internal.forceSampleRate (44100.0);
    host.forceSampleRate (48000.0);

    InterpolatedDelay predelay (&internal, false, 1.1f), allpass (&internal, true, 3.0f);
    allpass.setAllpassGain (0.7f);
    OnePoleLowpass lowpass (&internal);
    StateVariableFilter shelf (&internal);
    shelf.setMode (StateVariableFilter::highShelf);
    SmoothedValueSet volumes (&internal, 6);
    SignalDetector detector (&host);
    Resampler down (48000, 44100), up (44100, 48000);

    // Counting starts here, after the constructors, which are free to allocate.
    const ScopedAllocationCounter allocations;
    float sum = 0.0f;
    for (int n = 0; n < 20000; ++n)
    {
        // A repeatable test signal from -1.00 to 0.99. Because 7919 shares no factor with 200, all
        // 200 levels occur before it repeats; n = 1 gives 119 - 100, so 0.19.
        const float x = (float) ((n * 7919) % 200 - 100) / 100.0f;
        // Settings move on each sample, so any recalculation they cause falls inside the counted
        // region.
        predelay.setDelay ((float) (n % 500));
        allpass.setDelay (300.0f + (float) (n % 50));
        lowpass.setCutoff (100.0f + (float) (n % 1000));
        shelf.setGain (1.0f + (float) (n % 10) * 0.1f);
        shelf.setFrequency (1000.0f + (float) (n % 100), 0.0f);
        volumes.setTarget (n % 6, x);

        float l = predelay.process (x), r = allpass.processAllpass (x);
        shelf.processStereo (&l, &r);
        sum += lowpass.process (0, l) + lowpass.process (1, r);
        volumes.step();
        detector.wakeIfLoud (0, x);
        detector.update();

        // Going from 48000 to 44100 gives fewer samples than go in, about 0.92 for each input, so
        // the returned count decides how many outputs are read.
        const int count = down.process ((double) x);
        for (int i = 0; i < count; ++i)
        {
            const int yielded = up.process (down.getOutputs()[i]);
            for (int j = 0; j < yielded; ++j)
                sum += (float) up.getOutputs()[j];
        }
    }
    // Clearing and snapping are counted as well, on processors that have already been running.
    predelay.prepare();
    allpass.reset();
    lowpass.prepare();
    shelf.prepare();
    volumes.snap();
    down.reset();
    up.skip();

    EXPECT_EQ (allocations.getCount(), 0u);
    EXPECT_TRUE (std::isfinite (sum));
}

TEST (AudioPath, roomRendersRebuildsAndReloadsWithoutAllocating)
{
    auto renderer = std::make_unique<korvalin::RoomRenderer>();
    korvalin::test::applyDefaultRoom (renderer->getGeometry());
    renderer->rebuildRoom();
    for (int slot = 0; slot < 6; ++slot)
        renderer->setVolume (slot, 1.0f);
    renderer->setTiltActive (true);
    renderer->setLowCutMid (true);
    renderer->setDryWet (1.0f);
    renderer->setOutputGain (1.0f);
    renderer->prepare (true);

    const ScopedAllocationCounter allocations;
    double sum = 0.0;
    for (int n = 0; n < 4000; ++n)
    {
        // A single-sample impulse on the left every 100 samples, 40 in all, keeps feeding the room
        // before and after each change.
        double left = (n % 100) == 0 ? 1.0 : 0.0, right = 0.0;
        renderer->processSample (&left, &right);
        sum += left + right;

        // The geometry changes while sound is still in the renderer, and 2999 more samples are
        // rendered after this one.
        if (n == 1000)
        {
            korvalin::test::applySmallRoom (renderer->getGeometry());
            renderer->rebuildRoom();
        }
        if (n == 2000)
        {
            // Each begin is paired with its end, and the rebuild follows the closed model change.
            renderer->beginModelChange();
            renderer->endModelChange();
            renderer->rebuildRoom();
            renderer->beginPresetChange();
            renderer->endPresetChange();
        }
    }

    EXPECT_EQ (allocations.getCount(), 0u);
    EXPECT_TRUE (std::isfinite (sum));
}

TEST (AudioPath, engineConvertsRendersAndPassesThroughWithoutAllocating)
{
    for (const double rate : { 48000.0, 96000.0, 44100.0 })
    {
        korvalin::RoomEngine engine;
        korvalin::test::applyDefaultRoom (engine.getRenderer().getGeometry());
        engine.getRenderer().rebuildRoom();
        engine.getRenderer().setDryWet (1.0f);
        engine.getRenderer().setOutputGain (1.0f);
        engine.prepare (rate, true);

        // 3000 matches the largest block below, and the buffers are allocated before counting
        // starts.
        std::vector<float> left (3000), right (3000);
        const ScopedAllocationCounter allocations;
        float sum = 0.0f;
        int block = 0;
        // Uneven sizes, including a single sample, stop the result from depending on one fixed
        // block length.
        for (const int n : { 512, 1, 3000, 77, 1024 })
        {
            for (int i = 0; i < n; ++i)
                left[(size_t) i] = right[(size_t) i] = (float) (((i + block) * 7919) % 200 - 100) / 100.0f;
            // Input and output are the same buffers, so this renders in place. The last argument
            // is true for the fourth block alone, the one of 77 samples.
            engine.process (left.data(), right.data(), left.data(), right.data(), n, ++block == 4);
            sum += left[0] + right[(size_t) n - 1];
        }
        // The counter lives inside the loop, so each rate starts again from zero.
        EXPECT_EQ (allocations.getCount(), 0u) << rate;
        EXPECT_TRUE (std::isfinite (sum));
    }
}

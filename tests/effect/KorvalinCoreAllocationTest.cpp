/*
 * Checks at three sample rates that a warmed-up plug-in renders, takes a room edit, goes through a
 * nested content load and switches bypass while the counter's new count stays at zero. Each rate
 * gets a fresh plug-in and one uncounted block, then four counted rounds. The closing checks show
 * that the edits really reached the renderer.
 */
#include "core/parameters/Parameter.h"
#include "core/parameters/ParameterManager.h"
#include "effect/Korvalin.h"
#include "effect/KorvalinCore.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestDataFolders.h"

#include <gtest/gtest.h>

TEST (KorvalinCoreAllocation, renderingRebuildingAndLoadingAllocateNothingAtAnyRate)
{
    for (const double rate : { 44100.0, 48000.0, 22050.0 })
    {
        SCOPED_TRACE (rate);
        useTemporaryDataFolders();
        Korvalin plugin;
        plugin.initEnvironment();
        plugin.initialize();
        plugin.getCore()->syncWithParameters();
        plugin.prepareToPlay (512, rate);
        auto& core = *plugin.getCore();
        auto& parameters = plugin.getParameterManager();

        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        ProcessContext context { &buffer, &midi, 2, 2, nullptr, false };
        juce::Random random (3);
        const auto fillNoise = [&]
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (channel, i, random.nextFloat() - 0.5f);
        };

        fillNoise();
        plugin.process (context);

        ScopedAllocationCounter allocations;
        for (int round = 0; round < 4; ++round)
        {
            fillNoise();
            plugin.process (context);

            // A room edit rebuilds at once; a model load rebuilds once at its end.
            parameters.getParameter (KorvalinCore::roomWidth)->setValue (20.0f + (float) round, true);
            // Change 1 sits inside change 0, and they close in reverse order; finishChanges()
            // follows once both are closed.
            core.beginContentChange (0);
            core.beginContentChange (1);
            parameters.getParameter (KorvalinCore::roomLength)->setValue (30.0f + (float) round, true);
            parameters.getParameter (KorvalinCore::tiltSlope)->setValue (3.0f, true);
            core.endContentChange (1);
            core.endContentChange (0);
            static_cast<KorvalinCore&> (core).finishChanges();

            // Round 2 alone is bypassed, so going into bypass and coming back in round 3 both fall
            // under the count.
            context.bypassed = round == 2;
            plugin.process (context);
            context.bypassed = false;
        }
        // The parameters change on the message thread here, which may post its notices.
        EXPECT_EQ (allocations.getNewCount(), 0u);
        EXPECT_EQ (plugin.getCore(), &core);
        // The last round, 3, set the width to 20 + 3 = 23.
        EXPECT_FLOAT_EQ (23.0f, (float) static_cast<KorvalinCore&> (core).getEngine().getRenderer().getGeometry().getRoom().width);
        }
}

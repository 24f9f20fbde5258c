/*
 * Plays three 512-sample blocks of silence with MIDI events through one prepared plug-in and fails
 * if the second or third makes an allocation the counter sees.
 */
#include "core/parameters/ParameterManager.h"
#include "effect/Korvalin.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestDataFolders.h"

#include <gtest/gtest.h>

TEST (EffectAllocation, blocksWithMidiEventsAllocateNothing)
{
    useTemporaryDataFolders();
    Korvalin plugin;
    plugin.initEnvironment();
    plugin.initialize();
    plugin.prepareToPlay (512, 44100.0);
    // Controller 7 now drives a parameter, so each block's event at sample 3 takes the mapped
    // path; controller 9 is given no mapping here.
    plugin.getMidiControlMap().assign (plugin.getParameterManager().findByName ("Direct Balance"), 7);

    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    midi.ensureSize (1024);
    ProcessContext context { &buffer, &midi, 1, 2, nullptr, false };

    // One warm-up block lets every buffer reach its working size.
    for (int round = 0; round < 3; ++round)
    {
        midi.clear();
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 10 + round), 3);
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 200);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 9, 1), 700); // carried into the next block

        if (round == 0)
        {
            plugin.process (context);
            continue;
        }
        // Counting starts after the events are added, so it measures process() and not the filling
        // of the MIDI buffer.
        ScopedAllocationCounter allocations;
        plugin.process (context);
        EXPECT_EQ (allocations.getCount(), 0u) << "round " << round;
    }
}

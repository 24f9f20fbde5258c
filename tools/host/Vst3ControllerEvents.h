#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** A parameter value that a hosted plug-in reported from inside its process call. */
struct ReportedParameterChange
{
    int parameterIndex = -1; // index into the instance's getParameters()
    float value = 0.0f;      // normalised
};

/** Processes one block of a hosted VST3 plug-in with the MIDI controllers of `midi` delivered as
    legacy controller events, at their sample positions; other MIDI messages are not passed on.

    JUCE's VST3 hosting never passes controllers on as events: it turns them into parameter
    changes through the plug-in's MIDI mapping and drops those without a mapping. A plug-in that
    reads controllers from its event input (as its MIDI learn does) only sees them this way.

    The parameter changes the plug-in reports from this call (one per parameter and block, as VST3
    reports them) go to `reported` when it is given; they are not applied to the host's parameter
    objects, whose values then lag behind until the caller applies them.

    Call on the thread that would call processBlock, after prepareToPlay, and never at the same
    time as processBlock. Parameter changes made by the host since the last processBlock wait for
    the next processBlock. Returns false (leaving the buffer unprocessed) when the instance is not
    a VST3 plug-in or refuses the block. */
bool processBlockWithControllerEvents (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& buffer,
                                       const juce::MidiBuffer& midi,
                                       std::vector<ReportedParameterChange>* reported = nullptr);

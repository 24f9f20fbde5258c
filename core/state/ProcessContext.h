#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** What the framework hands to the product's process hook for every block. Refilled on the audio
    thread for each block; nothing in it is owned. */
struct ProcessContext
{
    juce::AudioBuffer<float>* buffer = nullptr;
    juce::MidiBuffer* midi = nullptr;
    int numInputChannels = 0;
    int numOutputChannels = 0;
    juce::AudioPlayHead* playHead = nullptr; // may be null
    bool bypassed = false;
    bool exportBegins = false; // the host begins an export with this block: the render starts afresh
};

#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in state as JUCE's VST3 hosting stores it: the component's chunk as base64 text under
// "IComponent" in a "VST3PluginState" document. Message thread.

/** The component's chunk out of the instance's host state; empty when there is none. */
juce::MemoryBlock componentChunkOf (juce::AudioPluginInstance& instance);

/** Hands the instance a host state holding this component chunk, then lets its messages run. */
void setComponentChunk (juce::AudioPluginInstance& instance, const juce::MemoryBlock& component);

/** The instance's "PluginState" document; null when the chunk holds no XML. */
std::unique_ptr<juce::XmlElement> pluginStateOf (juce::AudioPluginInstance& instance);

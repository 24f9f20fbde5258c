#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

/** Loads the built Korvalin.vst3 through JUCE's VST3 hosting, as a host would. Message thread.
    Returns null and fills the error text when the bundle cannot be loaded. */
std::unique_ptr<juce::AudioPluginInstance> loadBuiltBundle (double sampleRate, int blockSize,
                                                            juce::String& error);

/** As loadBuiltBundle, with the plug-in's machine-wide data folder at this build's factory content. */
std::unique_ptr<juce::AudioPluginInstance> loadBuiltBundleWithFactoryContent (double sampleRate, int blockSize,
                                                                             juce::String& error);

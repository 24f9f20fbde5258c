#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in's "PluginState" document as tests write and read it.

/** A state chunk holding the XML text in the plug-in's binary XML form. */
juce::MemoryBlock chunkOfText (const juce::String& xml);

/** A state chunk holding the file's bytes as they are (JUCE's chunk writer would fail on some
    documents from outside), in the plug-in's binary XML form. */
juce::MemoryBlock chunkOfFile (const juce::File& file);

/** A state chunk holding the document's UTF-8 bytes exactly as the text has them, where JUCE's
    chunk writer would write its own form of the text. */
juce::MemoryBlock chunkOfDocument (const juce::String& document);

/** The document a state chunk holds, as text; empty when it is no such chunk. */
juce::String documentOfChunk (const juce::MemoryBlock& chunk);

/** The main preset element of a "PluginState" document; null when it has none. */
const juce::XmlElement* mainPreset (const juce::XmlElement& state);

/** The text value the preset element holds for the named parameter; "<missing>" when absent. */
juce::String valueIn (const juce::XmlElement& preset, const juce::String& name);

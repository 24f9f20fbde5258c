#pragma once

#include <juce_core/juce_core.h>

/** A preset document of count parameter lines, each ending in a bare line feed and storing a
    name with the modified marker ("*Hall 7"), as the writers' cost tests and benchmarks use it.
    Built in a stream: a String grows by copying itself whole. */
inline juce::String presetOfManyLines (int count)
{
    juce::MemoryOutputStream text;
    text << "<Preset><Parameters>\n";
    for (int i = 0; i < count; ++i)
        text << "<Parameter name=\"Reverb Model\" value=\"*Hall " << i << "\"/>\n";
    text << "</Parameters></Preset>\n";
    return text.toUTF8();
}

#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Reading and writing the small XML documents the framework keeps in files. Any thread, but one
    writer per file at a time. */
namespace XmlFiles
{
    /** Parses a whole document; text with any parse error gives an invalid tree rather than the
        part the parser could make sense of. */
    juce::ValueTree parseTree (const juce::String& text);

    /** Parses the whole file as a value tree; a missing, unreadable or malformed file gives an
        invalid tree. */
    juce::ValueTree readTree (const juce::File& file);

    /** Replaces the file's content with the tree as XML (declaration with UTF-8, lines wrapped at
        60 characters, CR LF line ends, no byte-order mark). The new text goes to a temporary file
        that replaces the old one only when complete, so a failed write leaves the previous file
        as it was. */
    bool writeTree (const juce::File& file, const juce::ValueTree& tree);
}

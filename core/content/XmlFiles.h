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


// The one text form in which the program writes its XML files, and a file replacement that never
// leaves a half-written file behind. Any thread.

/** The element as a document: UTF-8 declaration, lines wrapped at 60 characters, CR LF line ends. */
juce::String formatXmlDocument (const juce::XmlElement& element);

/** Parses a document from outside (preset, package entry, state chunk). The library's parser
    recurses once per nesting level, so a crafted document nested thousands of levels deep would
    overflow the stack; such documents (deeper than maxXmlNesting) are refused with null, as are
    texts that are not XML. onlyOuterElement reads just the root element and its attributes. */
std::unique_ptr<juce::XmlElement> parseXmlDocument (const juce::String& text, bool onlyOuterElement);

/** Deeper than any document the program writes, shallow enough for any thread's stack. */
constexpr int maxXmlNesting = 128;

/** Replaces the file's content with the text as UTF-8 without byte-order mark. The text goes to a
    temporary file next to the target first, and the target is replaced only when every byte was
    written, so a failed write (disk full, size limit, no access) keeps the previous file intact.
    Returns whether the file now holds the text. */
bool replaceFileContent (const juce::File& file, const juce::String& text);

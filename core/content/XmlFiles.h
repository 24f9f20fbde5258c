#pragma once

#include <juce_core/juce_core.h>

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

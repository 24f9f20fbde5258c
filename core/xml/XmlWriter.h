#pragma once

#include <juce_core/juce_core.h>

/** The text form in which the program writes its XML: the layout of JUCE's writer (declaration,
    indentation, attributes wrapped after 60 characters) with text kept as UTF-8.

    What it writes is never larger than the document it was read from (UntrustedXml), so a
    document the program takes it also writes back in a form it takes: characters outside ASCII
    stay UTF-8 bytes instead of references of up to ten bytes, an attribute goes between the quote
    it holds fewer of, and what must be escaped takes a reference no longer than any the reader
    accepts for it. A character that XML cannot hold at all (a control character, U+FFFE), which
    no document read gives but a text made by the program might, is written as U+FFFD, so the
    result always reads back.

    Any thread; no shared state. */
namespace XmlWriter
{
    /** The element as a document: UTF-8 declaration, each element on a line of its own indented
        by its depth, CR LF line ends. */
    juce::String document (const juce::XmlElement& element);

    /** The element as a document on one line: the declaration, a space, the element (the form a
        host's state chunk holds). */
    juce::String singleLineDocument (const juce::XmlElement& element);
}

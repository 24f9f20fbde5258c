#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

/** What reading a document from outside gave: the root element, or null and a sentence saying
    why the document was refused. */
struct UntrustedXmlResult
{
    std::unique_ptr<juce::XmlElement> element;
    juce::String error;
};

/** The one reader for documents that come from outside the running program: state chunks from a
    host, presets, reverb models, maps, the user's tables, package entries, skins and filter designs.

    A document is refused, with a clear error, when it is larger than maxBytes, is not valid UTF-8,
    declares a document type (the only way to declare entities, so entity expansion attacks never
    start), nests elements deeper than maxDepth, or is not well-formed (control characters, unknown
    entities, repeated attributes and broken markup anywhere in it included). The parser does not
    recurse and the element tree is built with an explicit stack, so no input can exhaust a
    thread's stack.

    A well-formed document gives the same tree JUCE's XmlDocument gives: whitespace-only text
    between elements is dropped, other text and each CDATA section become text elements, comments
    and processing instructions are skipped, and text or elements after the root element are
    ignored.
    JUCE's XmlDocument stays for text the program wrote itself.

    Any thread; no shared state. */
namespace UntrustedXml
{
    constexpr size_t defaultMaxBytes = 16 * 1024 * 1024;
    constexpr int defaultMaxDepth = 128;

    /** Reads a document of UTF-8 bytes (a leading byte-order mark is skipped; the text ends at the
        first zero byte, if any, as it would in a string). */
    UntrustedXmlResult parse (const void* utf8, size_t numBytes,
                              size_t maxBytes = defaultMaxBytes, int maxDepth = defaultMaxDepth);

    UntrustedXmlResult parse (const juce::String& text, size_t maxBytes = defaultMaxBytes,
                              int maxDepth = defaultMaxDepth);

    /** Reads a whole file; a file larger than maxBytes is refused before it is read. A file that
        starts with a UTF-16 byte-order mark is read as UTF-16. */
    UntrustedXmlResult parseFile (const juce::File& file, size_t maxBytes = defaultMaxBytes,
                                  int maxDepth = defaultMaxDepth);
}

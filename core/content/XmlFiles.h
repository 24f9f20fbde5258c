#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "core/xml/DocumentFile.h"
#include "core/xml/UntrustedXml.h"

/** Reading and writing the small XML documents the framework keeps in files. Any thread, but one
    writer per file at a time. */
namespace XmlFiles
{
    /** Parses a whole document from outside through UntrustedXml; a refused document gives an
        invalid tree rather than the part the parser could make sense of. */
    juce::ValueTree parseTree (const juce::String& text);

    /** Parses the whole file as a value tree; a missing, unreadable or malformed file gives an
        invalid tree. */
    juce::ValueTree readTree (const juce::File& file);

    /** Replaces the file's content with the tree as XML (formatXmlDocument) through
        writeDocumentFile: a failed write, or a document larger than the reader takes, leaves the
        previous file as it was and says why. */
    juce::Result writeTree (const juce::File& file, const juce::ValueTree& tree);
}


// The one text form in which the program writes its XML files, and a file replacement that never
// leaves a half-written file behind. Any thread.

/** The element as a document: UTF-8 declaration, lines wrapped at 60 characters, CR LF line ends. */
juce::String formatXmlDocument (const juce::XmlElement& element);

/** Parses a document from outside (preset, package entry, state chunk) through UntrustedXml;
    a refused document gives null. onlyOuterElement keeps just the root element and its
    attributes. */
std::unique_ptr<juce::XmlElement> parseXmlDocument (const juce::String& text, bool onlyOuterElement);

/** The same for a file: its size is checked before anything of it is read, so a huge file in a
    user's folder is refused without being loaded. */
std::unique_ptr<juce::XmlElement> parseXmlFile (const juce::File& file, bool onlyOuterElement);

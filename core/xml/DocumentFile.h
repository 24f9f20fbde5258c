#pragma once

#include "core/xml/SafeFile.h"
#include "core/xml/UntrustedXml.h"

#include <juce_core/juce_core.h>

#include <string_view>

/** The one way the program writes a document it reads again later (presets, states, MIDI maps,
    the user's tables, filter designs, settings): what the reader would refuse is never written.

    A document larger than maxBytes, the cap of the reader that reads the file back, is refused
    before anything is written: the file keeps its bytes. Everything else goes through
    replaceFileContent, whose target check decides what may be written at the name. A failed
    result holds a sentence for the user, then ":\n" and the path.

    Any thread; one writer per file at a time. */

/** The document's bytes as they are. */
juce::Result writeDocumentBytes (const juce::File& file, std::string_view bytes,
                                SpecialTargets special = SpecialTargets::refuse,
                                size_t maxBytes = UntrustedXml::defaultMaxBytes);

/** The text as UTF-8 without byte-order mark. */
juce::Result writeDocumentFile (const juce::File& file, const juce::String& document,
                                SpecialTargets special = SpecialTargets::refuse,
                                size_t maxBytes = UntrustedXml::defaultMaxBytes);

/** The element in the program's text form (XmlWriter::document). */
juce::Result writeDocumentFile (const juce::File& file, const juce::XmlElement& element,
                                SpecialTargets special = SpecialTargets::refuse,
                                size_t maxBytes = UntrustedXml::defaultMaxBytes);

/** Why a document of numBytes is not written to file, whose reader takes at most maxBytes. */
juce::String describeDocumentTooLarge (const juce::File& file, size_t numBytes, size_t maxBytes);

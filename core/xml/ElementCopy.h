#pragma once

#include <juce_core/juce_core.h>

/** A copy of the element with its attributes and child elements, at every level, but without
    text. State kept for later and written back (the editor's) goes through this, so a document
    from outside never passes its mixed content on to the writers: JUCE's single-line writer,
    which hosts' state chunks use, fails on an element that follows text and has children of its
    own. Iterative, so any depth is safe. Any thread. */
std::unique_ptr<juce::XmlElement> copyWithoutText (const juce::XmlElement& element);

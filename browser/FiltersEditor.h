#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "browser/FilterDesign.h"

/** The "Filter" section of the content browser: keeps the package design, the user's additions
    (the file "User.filter") and the active filter of one content type.

    The storage functions below hold no state and may run on any thread; a design file is outside
    input and is read through the untrusted-document reader. */
class FiltersEditor
{
public:
    /** The name of the active filter's design, also the name its state element carries. */
    static const juce::String activeStateName;

    /** Element "Filter" (attribute "name" only when the name is set) with one "group" child per group:
        "name", "tags" joined with "|", and "all"="1" only for an All group. */
    static juce::ValueTree designToXml (const FilterDesign& design);

    /** Every child of a "Filter" element is a group, added through the merge rule (a repeated name or
        a tag already read drops the whole group). Anything else gives an empty design. */
    static FilterDesign designFromXml (const juce::ValueTree& element);
    static FilterDesign designFromXml (const juce::XmlElement* element);

    /** A text that does not parse gives an empty design. */
    static FilterDesign designFromText (const juce::String& xmlText);

    /** A missing, unreadable or malformed file gives an empty design. */
    static FilterDesign readDesignFile (const juce::File& file);

    /** The document text (XML declaration, two-space indentation). */
    static juce::String writeDesignFile (const FilterDesign& design);

    /** Replaces file with the design's text: 8-bit, no byte-order mark, every line ending in CR LF. */
    static bool saveDesignFile (const FilterDesign& design, const juce::File& file);
};

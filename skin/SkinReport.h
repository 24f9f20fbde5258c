#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** What a skin build skipped or replaced, for the skin's author: the build goes on past each of
    these (the user sees a placeholder or nothing), so without this list they go unnoticed.
    A plain record filled by the Skin while it builds; read by the skin probe and by tests. */
struct SkinFinding
{
    enum class Kind
    {
        unknownElement,     // a control of a type nothing builds: skipped
        placeholder,        // a widget shows its placeholder instead of its art
        includeRefused,     // an "Include" that was not built (cycle, depth, missing document, limits)
        transparentColour   // a colour attribute that reads as fully transparent
    };

    Kind kind;
    juce::String elementType;
    juce::String elementName;
    int line = 0;           // 1-based line of the element in its document; 0 when unknown
    juce::String detail;    // why, in a sentence fragment a skin author can act on

    /** One line: kind, element, line and detail. */
    juce::String describe() const;
};

struct SkinReport
{
    /** More findings than this are counted, not kept: a broken document may repeat one mistake
        thousands of times. */
    static constexpr size_t maxFindings = 1000;

    std::vector<SkinFinding> findings;
    int notKept = 0;

    void add (SkinFinding finding);
    void clear();
    bool isClean() const noexcept { return findings.empty() && notKept == 0; }
    int count (SkinFinding::Kind kind) const noexcept;
};

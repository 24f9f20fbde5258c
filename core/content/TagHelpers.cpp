#include "core/content/TagHelpers.h"

namespace
{
    void appendSplit (juce::StringArray& out, const juce::String& text, const char* separator)
    {
        juce::StringArray pieces;
        pieces.addTokens (text, separator, {});
        out.addArray (pieces);
    }
}

void parseTags (juce::StringArray& out, const juce::String& text)
{
    out.clear();

    if (text.isEmpty())
        return;

    if (! text.containsChar (':'))
    {
        appendSplit (out, text, "|");
        return;
    }

    juce::StringArray groups;
    groups.addTokens (text, ";", {});

    for (auto& group : groups)
        if (group.containsChar (':'))
            appendSplit (out, group.fromFirstOccurrenceOf (":", false, false), "|");
}

bool containsAnyTag (const juce::StringArray& itemTags, const juce::StringArray& wanted)
{
    for (auto& tag : wanted)
        if (itemTags.contains (tag, false))
            return true;

    return false;
}

juce::StringArray subtractTags (const juce::StringArray& tags, const juce::StringArray& removed)
{
    juce::StringArray result;

    for (auto& tag : tags)
        if (! removed.contains (tag, false) && ! result.contains (tag, false))
            result.add (tag);

    return result;
}

void intersectTags (juce::StringArray& tags, const juce::StringArray& allowed)
{
    juce::StringArray kept;

    for (auto& tag : tags)
        if (allowed.contains (tag, false) && ! kept.contains (tag, false))
            kept.add (tag);

    tags.swapWith (kept);
}

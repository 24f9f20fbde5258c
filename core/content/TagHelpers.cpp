#include "core/content/TagHelpers.h"

#include <unordered_set>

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

// Hashed, so lists from outside (a state, a design file, thousands of items' tags) cost linear time.
juce::StringArray subtractTags (const juce::StringArray& tags, const juce::StringArray& removed)
{
    juce::StringArray result;
    std::unordered_set<juce::String> skipped (removed.begin(), removed.end());

    for (auto& tag : tags)
        if (skipped.insert (tag).second)
            result.add (tag);

    return result;
}

void intersectTags (juce::StringArray& tags, const juce::StringArray& allowed)
{
    juce::StringArray kept;
    std::unordered_set<juce::String> wanted (allowed.begin(), allowed.end());

    for (auto& tag : tags)
        if (wanted.erase (tag) > 0)
            kept.add (tag);

    tags.swapWith (kept);
}

void appendUnseenTags (juce::StringArray& into, std::unordered_set<juce::String>& seen, const juce::StringArray& tags)
{
    for (auto& tag : tags)
        if (seen.insert (tag).second)
            into.add (tag);
}

void appendMissingTags (juce::StringArray& into, const juce::StringArray& tags)
{
    if (tags.isEmpty())
        return;

    std::unordered_set<juce::String> seen (into.begin(), into.end());
    appendUnseenTags (into, seen, tags);
}

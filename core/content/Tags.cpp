#include "core/content/Tags.h"

namespace
{
// addTokens keeps the empty pieces between adjacent separators and gives nothing for an empty
// text, which is the splitting the tag files were written for.
void appendPieces (juce::StringArray& out, const juce::String& text, const char* separator)
{
    out.addTokens (text, separator, {});
}
} // namespace

void parseTags (juce::StringArray& out, const juce::String& text)
{
    out.clear();

    if (! text.containsChar (':'))
    {
        appendPieces (out, text, "|");
        return;
    }

    juce::StringArray groups;
    appendPieces (groups, text, ";");

    for (const auto& group : groups)
    {
        const int colon = group.indexOfChar (':');

        if (colon >= 0)
            appendPieces (out, group.substring (colon + 1), "|");
    }
}

bool containsAnyTag (const juce::StringArray& itemTags, const juce::StringArray& wanted)
{
    for (const auto& tag : wanted)
        if (itemTags.contains (tag, false))
            return true;

    return false;
}

juce::StringArray subtractTags (const juce::StringArray& tags, const juce::StringArray& removed)
{
    juce::StringArray remaining;

    for (const auto& tag : tags)
        if (! removed.contains (tag, false) && ! remaining.contains (tag, false))
            remaining.add (tag);

    return remaining;
}

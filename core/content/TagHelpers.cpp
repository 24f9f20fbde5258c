#include "core/content/TagHelpers.h"

#include <algorithm>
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
    // Room for every tag up front: a package's tags may number 100,000, and growing the set and
    // the list step by step moves them all again at each step, scattered over memory. The set grows
    // at least twofold, so callers that append a few tags at a time still pay linear time.
    const auto needed = seen.size() + (size_t) tags.size();

    if ((float) needed > (float) seen.bucket_count() * seen.max_load_factor())
        seen.reserve (std::max (needed, 2 * seen.size()));

    into.ensureStorageAllocated (into.size() + tags.size());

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

#pragma once

#include <juce_core/juce_core.h>

// Tag lists of presets, reverb models and the tagging files. Tags are compared exactly (letter
// case included) everywhere. Pure functions: any thread.

/** Fills out (emptied first) with the tags of a "tags" text. Two forms are read: "a|b|c", and the
    grouped form "Group:a|b;Other:c" (recognised by a ":"), of which only the tags count, in document
    order. Empty pieces between adjacent separators are kept, duplicates are not removed, an empty
    text gives no tags. */
void parseTags (juce::StringArray& out, const juce::String& text);

/** True when at least one of wanted is among itemTags; false when wanted is empty. */
bool containsAnyTag (const juce::StringArray& itemTags, const juce::StringArray& wanted);

/** The tags that are not in removed, each once, in their first order. */
juce::StringArray subtractTags (const juce::StringArray& tags, const juce::StringArray& removed);

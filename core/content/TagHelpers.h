#pragma once

#include <juce_core/juce_core.h>

#include <unordered_set>

/** Tag lists of presets, tagging files and the browser's tag filter. Tags are compared exactly,
    letter case included. Any thread. */

/** Splits a "tags" text into out (which is emptied first). The grouped form
    "Group:tag|tag;Other:tag" contributes the tags after each group's first ":"; the plain form is
    split at "|". Empty pieces between adjacent separators are kept; an empty text gives no tags. */
void parseTags (juce::StringArray& out, const juce::String& text);

/** True when at least one of wanted is among itemTags; false when wanted is empty. */
bool containsAnyTag (const juce::StringArray& itemTags, const juce::StringArray& wanted);

/** The tags that are not in removed, each once, in their first order. */
juce::StringArray subtractTags (const juce::StringArray& tags, const juce::StringArray& removed);

/** Keeps the entries of tags that are in allowed, each once, in their order; an empty allowed list
    empties tags. */
void intersectTags (juce::StringArray& tags, const juce::StringArray& allowed);

/** Appends the entries of tags that seen does not hold to into, in their order, and adds them to
    seen; seen holds the entries of into. Collecting the tags of many lists this way costs linear
    time in their total length. */
void appendUnseenTags (juce::StringArray& into, std::unordered_set<juce::String>& seen, const juce::StringArray& tags);

/** Appends the entries of tags that into lacks (exact comparison), each once, in linear time. */
void appendMissingTags (juce::StringArray& into, const juce::StringArray& tags);

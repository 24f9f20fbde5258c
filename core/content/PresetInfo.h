#pragma once

#include <juce_core/juce_core.h>

/** What the browser and a preset slot know about a loaded item besides its values. Plain record,
    copied freely; the owner decides the thread. */
struct PresetInfo
{
    PresetInfo() = default;
    /** The path stays empty: it is set by whoever knows the item's source. */
    PresetInfo (const juce::StringArray& tagsToUse, const juce::String& authorToUse, const juce::String& descriptionToUse)
        : tags (tagsToUse), author (authorToUse), description (descriptionToUse)
    {
    }

    juce::StringArray tags;
    juce::String author;
    juce::String description;
    /** The item's source name, "/" and the item name; empty when not set. */
    juce::String path;
};

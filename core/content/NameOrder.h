#pragma once

#include <juce_core/juce_core.h>

/** Item names in the order the tables write them: natural order ignoring case ("Hall 2" before
    "Hall 10"); names equal but for letter case keep a fixed order so files do not churn. */
inline juce::StringArray sortedInNaturalOrder (juce::StringArray names)
{
    std::sort (names.begin(), names.end(), [] (const juce::String& a, const juce::String& b)
    {
        auto order = a.compareNatural (b, false);
        return order != 0 ? order < 0 : a.compare (b) < 0;
    });

    return names;
}

#pragma once

#include <juce_core/juce_core.h>

/** One group of a content filter: the tags to look for and whether all of them are required. The
    browser's filter designs hand their groups to ContentSource::filter. */
struct TagGroup
{
    juce::String name;
    juce::StringArray tags;
    /** 1: an item must carry every tag of the group; any other value: one of them suffices. */
    int all = 0;
};

#pragma once

#include <juce_core/juce_core.h>

/** One group of parameters that a content item (preset or reverb model) sets at once. Plain
    record: defined during start-up and read-only afterwards, so any thread may read it then. */
struct PresetSlot
{
    /** The string parameter that shows the loaded item's name; -1 when the slot has none. */
    int presetNameParameterId = -1;
    /** The parameter ids of the slot, as ascending ranges; empty for an undefined slot. */
    juce::SparseSet<int> parameters;
    /** Written into every preset captured from the slot when not empty. */
    juce::String presetVersion;
};

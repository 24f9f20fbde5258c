#pragma once

#include <juce_core/juce_core.h>

class Parameter;

/** The text shown to the user for a parameter's value, by its valueFormat code (see ValueFormat in
    Parameter.h); empty for an unknown code. Locale-free; any thread. */
juce::String formatDisplayText (const Parameter& parameter);

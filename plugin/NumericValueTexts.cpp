/*
 * Gives Logic plain two-decimal numbers: 0.5 reads as 0.50.
 */
#include "plugin/NumericValueTexts.h"

bool NumericValueTexts::areWanted (const juce::PluginHostType& host) { return host.isLogic(); }

juce::String NumericValueTexts::of (float value) { return juce::String (value, 2); }

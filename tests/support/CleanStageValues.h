#pragma once

#include <juce_core/juce_core.h>

#include <map>

/** The parameter values of "Clean Stage", the default preset a fresh instance starts with, by
    parameter name and as the preset file writes them. */
inline const std::map<juce::String, juce::String>& cleanStageValues()
{
    static const std::map<juce::String, juce::String> values {
        { "Predelay Early", "0" },       { "Predelay Late", "0" },        { "Direct Balance", "0" },
        { "Direct Volume", "-11.3599" }, { "Early Balance", "-37.6" },    { "Early Volume", "-1.60021" },
        { "Late Balance", "36" },        { "Late Volume", "3.73687" },    { "Tilt EQ Active", "Off" },
        { "Tilt EQ Freq", "1000" },      { "Tilt EQ Slope", "0" },        { "Low Cut Mid", "Off" },
        { "Low Cut Side", "On" },        { "Low Cut Freq", "389.12" },    { "FX", "26.8" },
        { "Output Volume", "0" },        { "Reverb Model", "Session Room - S1 M2 L-R" },
    };
    return values;
}

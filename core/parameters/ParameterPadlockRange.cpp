/*
 * Covers a single parameter index by storing it as both ends of an inclusive range; the pointer
 * overload defers to the index test.
 */
#include "core/parameters/ParameterPadlockRange.h"

#include "core/parameters/Parameter.h"

ParameterPadlockRange::ParameterPadlockRange (int index)
    : first (juce::jmax (0, index)), last (juce::jmax (0, index))
{
}

bool ParameterPadlockRange::appliesTo (const Parameter* parameter) const
{
    return parameter != nullptr && appliesTo (parameter->index);
}

bool ParameterPadlockRange::appliesTo (int index) const
{
    return first <= index && index <= last;
}

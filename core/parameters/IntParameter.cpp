/*
 * Holds one atomic integer and converts it to and from the float, bool, text and 0..1 forms that
 * hosts and controls use. Every setter turns its input into an int and hands it to store, which
 * clamps, swaps the value in and announces a real change. Construction and assignment write the
 * atomic directly, so they announce nothing. Getters derive their result from the atomic at each
 * call.
 */
#include "core/parameters/IntParameter.h"

#include "core/parameters/NumberText.h"

#include <cmath>

namespace
{
    // The span of the default range (-2^31 .. 2^31-1) does not fit in an int.
    std::int64_t spanOf (int lo, int hi) { return (std::int64_t) hi - (std::int64_t) lo; }
}

IntParameter::IntParameter (int indexToUse, const juce::String& nameToUse, int minimumToUse, int maximumToUse, int initial)
    : Parameter (indexToUse, nameToUse), minimum (minimumToUse), maximum (maximumToUse)
{
    value.store (clampToRange (initial));
}

IntParameter::IntParameter() = default;

IntParameter::IntParameter (const IntParameter& source, int newIndex, const juce::String& newName)
    : IntParameter()
{
    *this = source;
    // Set after the assignment, so the clone keeps its own index and name whatever the base
    // assignment copies.
    index = newIndex;
    name = newName;
}

IntParameter& IntParameter::operator= (const IntParameter& source)
{
    Parameter::operator= (source);
    minimum = source.minimum;
    maximum = source.maximum;
    // No clamp is needed because the source's range was copied just before. The range and the
    // value are separate writes, not one atomic update.
    value.store (source.value.load());
    return *this;
}

Parameter* IntParameter::clone (int newIndex, const juce::String& newName) const
{
    return new IntParameter (*this, newIndex, newName);
}

// Floats hold integers exactly only up to 2^24, so 16777217 reads as 16777216; getIntValue stays
// exact.
float IntParameter::getValue() const { return (float) value.load(); }

float IntParameter::getNormalisedValue() const
{
    const auto span = spanOf (minimum, maximum);
    // Equal bounds would otherwise divide by zero.
    if (span == 0)
        return 0.0f;
    const auto offset = (std::int64_t) value.load() - (std::int64_t) minimum;
    return juce::jlimit (0.0f, 1.0f, (float) ((double) offset / (double) span));
}

int IntParameter::getIntValue() const         { return value.load(); }
// Everything but the minimum is true: in 2..5, 2 is false and 3 is true.
bool IntParameter::getBoolValue() const       { return value.load() != minimum; }
juce::String IntParameter::getText() const    { return juce::String (value.load()); }
juce::var IntParameter::getVarValue() const   { return juce::var (value.load()); }

void IntParameter::setValue (float newValue, bool notify)
{
    store (NumberText::truncateToInt ((double) newValue), notify);
}

void IntParameter::setNormalisedValue (float n, bool notify)
{
    const float position = std::isnan (n) ? 0.0f : juce::jlimit (0.0f, 1.0f, n);
    // The product stays in single precision (rounding half up as the host expects); the sum is
    // taken wide so that the full int range cannot overflow.
    const float steps = position * (float) spanOf (minimum, maximum);
    // In 0..10, position 0.25 gives 2.5 steps, which becomes 3.
    const double offset = std::floor ((double) steps + 0.5);
    store (NumberText::truncateToInt ((double) minimum + offset), notify);
}

void IntParameter::setIntValue (int newValue, bool notify)
{
    store (newValue, notify);
}

void IntParameter::setBoolValue (bool b, bool notify)
{
    store (b ? maximum : minimum, notify);
}

void IntParameter::setValueFromText (const juce::String& text, bool notify)
{
    store (NumberText::leadingInteger (text), notify);
}

void IntParameter::copyValueFrom (const Parameter& source, bool notify)
{
    // Goes through int rather than float, so large values keep all their digits.
    store (source.getIntValue(), notify);
}

void IntParameter::setMinimum (int m)
{
    // Refusing a bound past the other one keeps an ordered range ordered.
    if (m > maximum || m == minimum)
        return;
    minimum = m;
    store (value.load(), true); // re-clamps into the new range
}

void IntParameter::setMaximum (int m)
{
    if (m < minimum || m == maximum)
        return;
    maximum = m;
    store (value.load(), true);
}

void IntParameter::store (int newValue, bool notify)
{
    const int clamped = clampToRange (newValue);
    // The exchange returns the previous value in the same atomic step, so of two threads writing
    // the same new value only one announces it. Writing 15 to a 0..10 parameter already at 10
    // announces nothing.
    if (value.exchange (clamped) != clamped && notify)
        notifyValueChanged();
}

int IntParameter::clampToRange (int v) const noexcept
{
    if (v < minimum)
        return minimum;
    if (v > maximum)
        return maximum;
    return v;
}

#pragma once

#include "core/parameters/Parameter.h"

/**
    An integer in [minimum, maximum]. The normalised position is (value - minimum) / span, computed
    wide so that the full int range works; a zero span reads as position 0. Value operations may be
    called from any thread; the range changes only during construction.
*/
class IntParameter : public Parameter
{
public:
    /** The bounds are stored as given (not reordered); the initial value is clamped into them. */
    IntParameter (int index, const juce::String& name, int minimum, int maximum, int initial);
    /** Value 0, index -1: only a first step before a copy. */
    IntParameter();
    IntParameter (const IntParameter& source, int newIndex, const juce::String& newName);
    /** Copies the Parameter configuration, the range and the value. */
    IntParameter& operator= (const IntParameter& source);

    Parameter* clone (int newIndex, const juce::String& newName) const override;
    float getValue() const override;
    float getNormalisedValue() const override;
    int getIntValue() const override;
    bool getBoolValue() const override;
    juce::String getText() const override;
    juce::var getVarValue() const override;
    void setValue (float value, bool notify) override;
    void setNormalisedValue (float value, bool notify) override;
    void setIntValue (int value, bool notify) override;
    void setBoolValue (bool value, bool notify) override;
    void setValueFromText (const juce::String& text, bool notify) override;
    void copyValueFrom (const Parameter& source, bool notify) override;

    /** Ignored when m > maximum or m equals minimum; announces a value that moves. Construction only. */
    void setMinimum (int m);
    /** Ignored when m < minimum or m equals maximum; announces a value that moves. Construction only. */
    void setMaximum (int m);

    int getMinimum() const noexcept { return minimum; }
    int getMaximum() const noexcept { return maximum; }

protected:
    /** Clamps and stores; announces when the stored value changed and notify is true. */
    void store (int newValue, bool notify);
    int clampToRange (int v) const noexcept;

    int minimum = 0;
    int maximum = 0;
    std::atomic<int> value { 0 };
};

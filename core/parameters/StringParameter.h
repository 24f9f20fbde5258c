#pragma once

#include "core/parameters/Parameter.h"

/**
    A text-valued parameter (preset and model names). Numbers and truth values are converted to
    and from text. The text is guarded by a read/write lock held only for a comparison or a copy,
    never while listeners run. Any thread; not for the audio path.
*/
class StringParameter : public Parameter
{
public:
    StringParameter (int index, const juce::String& name, const juce::String& initialText);
    StringParameter (const StringParameter& source, int newIndex, const juce::String& newName);

    Parameter* clone (int newIndex, const juce::String& newName) const override;
    /** The text's leading number; 0 when it has none. */
    float getValue() const override;
    /** The text's leading number clamped into 0..1. */
    float getNormalisedValue() const override;
    int getIntValue() const override;
    /** True for the words "true", "yes" and "on" in any letter case, or a non-zero number. */
    bool getBoolValue() const override;
    juce::String getText() const override;
    juce::var getVarValue() const override;
    void setValue (float value, bool notify) override;
    void setNormalisedValue (float value, bool notify) override;
    void setIntValue (int value, bool notify) override;
    void setBoolValue (bool value, bool notify) override;
    /** Stores the text as it comes, with no trimming or check. */
    void setValueFromText (const juce::String& text, bool notify) override;
    void copyValueFrom (const Parameter& source, bool notify) override;

    /** The one store of the kind: exact comparison (letter case counts); announces outside the lock. */
    void setString (const juce::String& newText, bool notify);

private:
    mutable juce::ReadWriteLock lock;
    juce::String text;
};

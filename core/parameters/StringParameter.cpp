/*
 * Stores a parameter's value as text and derives the numeric, boolean and var readings from it on
 * each call. Getters work on a copy taken under the read lock; setters convert their argument to
 * text and pass it to setString, the one place that changes the text after construction.
 */
#include "core/parameters/StringParameter.h"

#include "core/parameters/NumberText.h"

StringParameter::StringParameter (int indexToUse, const juce::String& nameToUse, const juce::String& initialText)
    : Parameter (indexToUse, nameToUse), text (initialText)
{
}

StringParameter::StringParameter (const StringParameter& source, int newIndex, const juce::String& newName)
    : Parameter (source, newIndex, newName), text (source.getText())
{
}

Parameter* StringParameter::clone (int newIndex, const juce::String& newName) const
{
    return new StringParameter (*this, newIndex, newName);
}

juce::String StringParameter::getText() const
{
    const juce::ScopedReadLock scoped (lock);
    return text;
}

float StringParameter::getValue() const
{
    return NumberText::toFiniteFloat (NumberText::leadingNumber (getText()));
}

float StringParameter::getNormalisedValue() const
{
    // Text has no range to scale by, so the number is just clamped: "0.25" gives 0.25 and "7"
    // gives 1.
    return juce::jlimit (0.0f, 1.0f, getValue());
}

int StringParameter::getIntValue() const
{
    return NumberText::leadingInteger (getText());
}

bool StringParameter::getBoolValue() const
{
    // One copy serves all the tests, so a concurrent change cannot mix two texts.
    const auto copy = getText();
    if (copy.equalsIgnoreCase ("true") || copy.equalsIgnoreCase ("yes") || copy.equalsIgnoreCase ("on"))
        return true;
    return NumberText::leadingNumber (copy) != 0.0;
}

juce::var StringParameter::getVarValue() const
{
    return juce::var (getText());
}

void StringParameter::setValue (float value, bool notify)
{
    setString (NumberText::general ((double) value), notify);
}

void StringParameter::setNormalisedValue (float value, bool notify)
{
    setString (NumberText::general ((double) value), notify);
}

void StringParameter::setIntValue (int value, bool notify)
{
    setString (juce::String (value), notify);
}

void StringParameter::setBoolValue (bool value, bool notify)
{
    setString (value ? "true" : "false", notify);
}

void StringParameter::setValueFromText (const juce::String& newText, bool notify)
{
    setString (newText, notify);
}

void StringParameter::copyValueFrom (const Parameter& source, bool notify)
{
    // The source's text is copied before setString takes this object's lock, so copying from
    // itself works too.
    setString (source.getText(), notify);
}

void StringParameter::setString (const juce::String& newText, bool notify)
{
    {
        const juce::ScopedWriteLock scoped (lock);
        // Equal text returns here, so it notifies nobody even when asked to.
        if (text == newText)
            return;
        text = newText;
    }

    // The write lock is already released, so listeners do not run while it is held.
    if (notify)
        notifyValueChanged();
}

/*
 * Gives an integer parameter a list of names, with the stored integer as the index into it.
 * setItems derives the range from the list, and the text functions translate between a name and
 * its index.
 */
#include "core/parameters/EnumParameter.h"

#include "core/parameters/NumberText.h"

EnumParameter::EnumParameter (int indexToUse, const juce::String& nameToUse, const juce::String& newItemsText,
                              const juce::String& initialText)
    : IntParameter (indexToUse, nameToUse, 0, 1, 0)
{
    // Must come before the text is read: the third item has index 2, outside the placeholder range
    // 0..1 given to the base.
    setItems (newItemsText);
    EnumParameter::setValueFromText (initialText, true);
}

EnumParameter::EnumParameter (const EnumParameter& source, int newIndex, const juce::String& newName)
    : EnumParameter()
{
    *this = source;
    // Set after the assignment, so that the new identity wins over whatever was copied from the
    // source.
    index = newIndex;
    name = newName;
}

EnumParameter& EnumParameter::operator= (const EnumParameter& source)
{
    IntParameter::operator= (source);
    itemsText = source.itemsText;
    items = source.items;
    return *this;
}

Parameter* EnumParameter::clone (int newIndex, const juce::String& newName) const
{
    return new EnumParameter (*this, newIndex, newName);
}

juce::String EnumParameter::getText() const
{
    return items[getIntValue()];
}

void EnumParameter::setValueFromText (const juce::String& text, bool notify)
{
    // Names win over numbers: with items "1;2;4" the text "2" selects index 1 and is not read as a
    // position.
    const int position = items.indexOf (text);
    if (position >= 0)
        setIntValue (position, notify);
    else if (const auto n = NumberText::parameterNumber (text))
        setNormalisedValue (*n, notify);
}

void EnumParameter::setItems (const juce::String& newItemsText)
{
    if (newItemsText == itemsText)
        return;

    itemsText = newItemsText;
    items = juce::StringArray::fromTokens (newItemsText, ";", "");
    setMinimum (0);
    setMaximum (items.size() - 1);
}

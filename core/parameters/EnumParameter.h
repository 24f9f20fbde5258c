#pragma once

#include "core/parameters/IntParameter.h"

/**
    An integer parameter over a list of item names (range 0 .. item count - 1). Its text is the
    item name; a text that names no item is read as a normalised number. Any thread.
*/
class EnumParameter : public IntParameter
{
public:
    /** itemsText is the ";"-separated item list; initialText selects the first item of that name. */
    EnumParameter (int index, const juce::String& name, const juce::String& itemsText,
                   const juce::String& initialText);
    EnumParameter (const EnumParameter& source, int newIndex, const juce::String& newName);
    /** Copies everything IntParameter's assignment copies, plus the items. */
    EnumParameter& operator= (const EnumParameter& source);

    Parameter* clone (int newIndex, const juce::String& newName) const override;
    juce::String getText() const override;
    void setValueFromText (const juce::String& text, bool notify) override;

    /** Splits the text at ";" into the items and sets the range to them. Construction only. */
    void setItems (const juce::String& newItemsText);

    const juce::StringArray& getItems() const noexcept { return items; }
    const juce::String& getItemsText() const noexcept { return itemsText; }
    int getNumItems() const noexcept { return items.size(); }

private:
    EnumParameter() = default;

    juce::StringArray items;
    juce::String itemsText;
};

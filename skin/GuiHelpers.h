#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** baseName when existingNames lacks it (exact comparison), else the first of "baseName (1)",
    "baseName (2)", ... that it lacks. Any thread. */
juce::String makeUniqueName (const juce::StringArray& existingNames, const juce::String& baseName);

/** The UUID written as 8-4-4-4-12 hex digits, whatever the separators are. Any thread. */
juce::Uuid uuidFromText (const juce::String& text);

/** The widest of texts in font, rounded up; 0 for none. Any thread. */
int getMaxTextWidth (const juce::Font& font, const juce::StringArray& texts);

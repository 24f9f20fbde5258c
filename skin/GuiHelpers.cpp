/*
 * Helpers that find a free name by counting up, read a UUID by character position and measure the
 * widest of several strings.
 */
#include "skin/GuiHelpers.h"

#include <cmath>

juce::String makeUniqueName (const juce::StringArray& existingNames, const juce::String& baseName)
{
    if (! existingNames.contains (baseName))
        return baseName;

    for (int n = 1;; ++n)
    {
        const auto candidate = baseName + " (" + juce::String (n) + ")";

        if (! existingNames.contains (candidate))
            return candidate;
    }
}

juce::Uuid uuidFromText (const juce::String& text)
{
    // The characters at 8, 13, 18 and 23 are skipped unread, which leaves 8 + 4 + 4 + 4 + 12 = 32
    // digits.
    const auto digits = text.substring (0, 8) + text.substring (9, 13) + text.substring (14, 18)
                      + text.substring (19, 23) + text.substring (24, 36);
    return juce::Uuid (digits);
}

int getMaxTextWidth (const juce::Font& font, const juce::StringArray& texts)
{
    float widest = 0.0f;

    for (const auto& text : texts)
        widest = juce::jmax (widest, font.getStringWidthFloat (text));

    return (int) std::ceil (widest);
}

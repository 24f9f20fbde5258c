/*
 * Builds a widget's font from the skin's typeface, then applies the limited height and kerning.
 */
#include "skin/SkinFont.h"

#include "skin/Skin.h"
#include "skin/SkinAttributes.h"

juce::Font readSkinFont (const juce::ValueTree& fontElement, Skin& skin)
{
    auto font = skin.getTypeface (fontElement.getProperty ("name", "Tahoma").toString());
    font.setHeight ((float) readDoubleAttribute (fontElement, "height", 13.0, 1.0, 1000.0));

    // Without the attribute, the kerning that came with the typeface stays.
    if (fontElement.hasProperty ("kerning"))
        font.setExtraKerningFactor ((float) readDoubleAttribute (fontElement, "kerning", 0.0, -10.0, 10.0));

    return font;
}

#pragma once

#include <juce_graphics/juce_graphics.h>
#include <juce_data_structures/juce_data_structures.h>

class Skin;

/** The font a widget's "font" child element names, read the same way by every text widget:
    "name" is a typeface file of the skin (default "Tahoma"; the default font when the skin has no
    usable file of that name), "height" the height (default 13, limited to 1..1000) and "kerning",
    when given, the extra kerning factor (limited to -10..10, so no text measures zero or endless).
    The caller checks that the child exists. Skin-building thread. */
juce::Font readSkinFont (const juce::ValueTree& fontElement, Skin& skin);

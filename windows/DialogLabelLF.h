#pragma once

#include "skin/DefaultLookAndFeel.h"

/** The look-and-feel of the boxed value labels of the parameter info panel: the program's default
    typeface at one fixed height, whatever the label's size. */
class DialogLabelLF : public DefaultLookAndFeel
{
public:
    static constexpr float fontHeight = 14.0f;

    juce::Font getLabelFont (juce::Label& label) override;
};

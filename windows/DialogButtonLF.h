#pragma once

#include "skin/DefaultLookAndFeel.h"

/** The look-and-feel of dialog buttons: the regular typeface at one fixed height, so that the
    buttons of a dialog read alike whatever their height. */
class DialogButtonLF : public DefaultLookAndFeel
{
public:
    static constexpr float fontHeight = 14.5f;

    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
};

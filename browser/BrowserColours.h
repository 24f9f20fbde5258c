#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Colour settings shared by the browser's icon buttons. Message thread. */
namespace BrowserColours
{
    /** The program's colour ids of a button's focus outline, off and on. */
    constexpr int focusOutlineColourId = 0x0f00a000;
    constexpr int focusOutlineOnColourId = 0x0f00a001;
    /** The program's icon colour id of activity buttons. */
    constexpr int iconColourId = (int) 0xe0000000;

    /** No background and no focus outline: the button is only its icon. */
    inline void makeBackgroundTransparent (juce::DrawableButton& button)
    {
        for (auto id : { (int) juce::DrawableButton::backgroundColourId, (int) juce::DrawableButton::backgroundOnColourId,
                         focusOutlineColourId, focusOutlineOnColourId })
            button.setColour (id, juce::Colours::transparentBlack);
    }
}

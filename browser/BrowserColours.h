#pragma once

#include "skin/ColourIds.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Colour settings shared by the browser's icon buttons. Message thread. */
namespace BrowserColours
{
    /** No background and no focus outline: the button is only its icon. */
    inline void makeBackgroundTransparent (juce::DrawableButton& button)
    {
        for (auto id : { (int) juce::DrawableButton::backgroundColourId, (int) juce::DrawableButton::backgroundOnColourId,
                         (int) buttonOutlineColourId, (int) buttonOutlineOnColourId })
            button.setColour (id, juce::Colours::transparentBlack);
    }
}

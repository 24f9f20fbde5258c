#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The browser widgets' own drawings, in black so that they take the theme's colours. */
namespace BrowserIcons
{
    /** A solid caret pointing down (an expanded section). */
    std::unique_ptr<juce::Drawable> createArrowDown();
    /** A solid caret pointing right (a collapsed section). */
    std::unique_ptr<juce::Drawable> createArrowRight();
    /** A switch: a filled pill with its knob at the right end. */
    std::unique_ptr<juce::Drawable> createSwitchOn();
    /** A switch: the pill's outline with its knob at the left end. */
    std::unique_ptr<juce::Drawable> createSwitchOff();

    /** A copy of the drawing with one colour replaced by another. */
    std::unique_ptr<juce::Drawable> recoloured (const juce::Drawable& drawing, juce::Colour from, juce::Colour to);
}

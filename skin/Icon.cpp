/*
 * Shows one owned drawable and recolours it by replacing the colour it currently has.
 */
#include "skin/Icon.h"

Icon::Icon (std::unique_ptr<juce::Drawable> drawable, juce::Colour newColour)
{
    // The colour is still black here, so show changes nothing in the drawable, and setColour then
    // turns black into the new colour.
    show (std::move (drawable));
    setColour (newColour);
}

void Icon::show (std::unique_ptr<juce::Drawable> drawable)
{
    shown = std::move (drawable);

    if (shown == nullptr)
        return;

    // A later drawable arrives with black parts and must take the current colour, or setColour
    // would not find them.
    shown->replaceColour (juce::Colours::black, colour);
    addAndMakeVisible (*shown);
    resized();
}

void Icon::setColour (juce::Colour newColour)
{
    if (newColour == colour)
        return;

    if (shown != nullptr)
        shown->replaceColour (colour, newColour);

    colour = newColour;
    repaint();
}

void Icon::setDrawable (const juce::Drawable* drawable)
{
    show (drawable != nullptr ? drawable->createCopy() : nullptr);
}

void Icon::resized()
{
    if (shown != nullptr)
        shown->setTransformToFit (getLocalBounds().toFloat(), juce::RectanglePlacement::centred);
}

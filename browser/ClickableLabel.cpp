/*
 * Switches the text between the theme's text and accent colours as the mouse enters and leaves,
 * and calls onClick when the button goes down, not when it is released.
 */
#include "browser/ClickableLabel.h"

ClickableLabel::ClickableLabel (const juce::String& text)
    : juce::Label ({}, text)
{
    setBorderSize ({ 0, 5, 0, 5 });
    lookAndFeelChanged();
}

ClickableLabel::~ClickableLabel() = default;

void ClickableLabel::lookAndFeelChanged()
{
    juce::Label::lookAndFeelChanged();
    // A theme change puts the plain colour back even under the mouse; the accent returns with the
    // next mouseEnter.
    setColour (juce::Label::textColourId, theme->getColour (themeText));
}

void ClickableLabel::mouseEnter (const juce::MouseEvent&)
{
    if (isActive())
        setColour (juce::Label::textColourId, theme->getColour (themeAccent));
}

void ClickableLabel::mouseExit (const juce::MouseEvent&)
{
    if (isActive())
        setColour (juce::Label::textColourId, theme->getColour (themeText));
}

void ClickableLabel::mouseDown (const juce::MouseEvent&)
{
    if (isActive() && onClick)
        onClick();
}

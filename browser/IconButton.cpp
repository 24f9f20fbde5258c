#include "browser/IconButton.h"

#include "browser/BrowserIcons.h"

IconButton::IconButton (const juce::Drawable& iconToUse)
    : juce::DrawableButton ({}, juce::DrawableButton::ImageFitted),
      icon (iconToUse.createCopy())
{
    setWantsKeyboardFocus (false);
    setClickingTogglesState (false);
    lookAndFeelChanged();
}

IconButton::~IconButton() = default;

void IconButton::lookAndFeelChanged()
{
    juce::DrawableButton::lookAndFeelChanged();

    // Both images are made again from the black original, so a button that is on during a theme
    // change does not come back in the old colour when it is switched off.
    const auto accent = theme->getColour (themeAccent);
    const auto normal = BrowserIcons::recoloured (*icon, juce::Colours::black, accent);
    const auto on = BrowserIcons::recoloured (*icon, juce::Colours::black, juce::Colours::white);
    setImages (normal.get(), nullptr, nullptr, nullptr, on.get());
    iconColour = accent;

    setColour (juce::TextButton::textColourOffId, accent);
    setColour (juce::DrawableButton::backgroundColourId, theme->getColour (themeButtonFace));
    setColour (juce::DrawableButton::backgroundOnColourId, theme->getColour (themeHighlight));
}

void IconButton::resized()
{
    const auto indent = (int) ((float) getHeight() * 0.2f);

    // Changing the indent lays the button out again, which comes back here: the layout runs once.
    if (indent != getEdgeIndent())
    {
        setEdgeIndent (indent);
        return;
    }

    juce::DrawableButton::resized();
}

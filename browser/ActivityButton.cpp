#include "browser/ActivityButton.h"

#include "browser/BrowserColours.h"
#include "browser/BrowserIcons.h"
#include "skin/GlobalGuiTheme.h"

ActivityButton::ActivityButton()
    : juce::DrawableButton ({}, juce::DrawableButton::ImageFitted),
      onDrawing (BrowserIcons::createSwitchOn()),
      offDrawing (BrowserIcons::createSwitchOff())
{
    setClickingTogglesState (true);
    setToggleState (true, juce::dontSendNotification);
    setWantsKeyboardFocus (false);
    setEdgeIndent (0);
    BrowserColours::makeBackgroundTransparent (*this);
    lookAndFeelChanged();
}

ActivityButton::~ActivityButton() = default;

void ActivityButton::lookAndFeelChanged()
{
    juce::DrawableButton::lookAndFeelChanged();

    // The look-and-feel gives the icon colour; a look-and-feel that does not know the id gets the
    // theme's hover accent, which is what the program's own look-and-feel maps it to.
    const auto colour = getLookAndFeel().isColourSpecified (activityIconColourId) || isColourSpecified (activityIconColourId)
                            ? findColour (activityIconColourId)
                            : juce::SharedResourcePointer<GlobalGuiTheme>()->getColour (themeAccent);

    const auto on = BrowserIcons::recoloured (*onDrawing, juce::Colours::black, colour);
    const auto off = BrowserIcons::recoloured (*offDrawing, juce::Colours::black, colour);
    setImages (off.get(), off.get(), off.get(), nullptr, on.get(), on.get(), on.get(), nullptr);
}

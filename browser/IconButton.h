#pragma once

#include "skin/GlobalGuiTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A button that shows one icon in the theme's hover accent, white when toggled on (the browser's
    pinned and favourite toggles, the item pane's OK buttons). It does not toggle by itself; owners
    that want a toggle set the state. Message thread. */
class IconButton : public juce::DrawableButton
{
public:
    /** The icon is drawn in black; the button keeps copies. */
    explicit IconButton (const juce::Drawable& iconToUse);
    ~IconButton() override;

    void lookAndFeelChanged() override;
    void resized() override;

    juce::Colour getIconColour() const noexcept { return iconColour; }

private:
    std::unique_ptr<juce::Drawable> icon;
    juce::Colour iconColour { juce::Colours::black };
    juce::SharedResourcePointer<GlobalGuiTheme> theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};

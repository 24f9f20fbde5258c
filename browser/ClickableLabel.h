#pragma once

#include "skin/GlobalGuiTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A label that can act as a link: while clickable and enabled it takes the hover accent under the
    mouse and reports presses through onClick. Message thread. */
class ClickableLabel : public juce::Label
{
public:
    explicit ClickableLabel (const juce::String& text);
    ~ClickableLabel() override;

    std::function<void()> onClick;

    void setClickable (bool shouldBeClickable) { clickable = shouldBeClickable; }
    bool isClickable() const noexcept { return clickable; }

    void lookAndFeelChanged() override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    bool isActive() const { return clickable && isEnabled(); }

    bool clickable = false;
    juce::SharedResourcePointer<GlobalGuiTheme> theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickableLabel)
};

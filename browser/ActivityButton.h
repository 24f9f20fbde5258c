#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** An on/off switch drawn as a pill with its knob at the right (on) or left (off) end, in the
    program's icon colour. It toggles on click and starts on. Message thread. */
class ActivityButton : public juce::DrawableButton
{
public:
    ActivityButton();
    ~ActivityButton() override;

    void lookAndFeelChanged() override;

private:
    std::unique_ptr<juce::Drawable> onDrawing, offDrawing;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ActivityButton)
};

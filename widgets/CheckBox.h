#pragma once

#include "skin/ColourIds.h"
#include "skin/ParameterController.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A plain toggle drawn by code: a rounded box with a tick and an optional text to its right. It
    writes its bool parameter when it toggles but does not report the edit to the editor. With a
    text the box sits at the left edge so that box and text never overlap; without one it is
    centred. Message thread.
*/
class CheckBox : public juce::TextButton,
                 public ParameterController
{
public:
    enum ColourIds
    {
        outlineColourId = checkBoxOutlineColourId,
        fillColourId = checkBoxFillColourId,
    };

    explicit CheckBox (const juce::String& name);
    ~CheckBox() override;

    /** Tick visible exactly when ticked; half transparent when disabled. */
    void updateIcon();

    /** The box: a square of the smaller side, at the left edge when there is text, else centred. */
    juce::Rectangle<int> getBoxBounds() const;
    /** Where the tick is fitted: 0.6 of the box, centred in it. */
    juce::Rectangle<int> getTickBounds() const;
    /** Where the text is drawn: right of the box. */
    juce::Rectangle<int> getTextBounds() const;

    void lookAndFeelChanged() override;
    void enablementChanged() override;
    void resized() override;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void buttonStateChanged() override;
    void updateFromParameter (Parameter* parameter) override;

private:
    void placeTick();

    std::unique_ptr<juce::Drawable> icon;
    juce::Rectangle<int> tickBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CheckBox)
};

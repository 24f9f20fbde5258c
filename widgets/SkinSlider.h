#pragma once

#include "skin/ParameterController.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The mouse handling every slider-based skin widget (knob, switch, slider) shares: presses and
    drags with shift or the right button belong to the editor (value tooltip, reset, parameter
    panel) and never move the widget, and a drag is one change gesture of the widget's first bound
    parameter, so the host records it as one edit. Message thread. */
class SkinSlider : public juce::Slider,
                   public ParameterController
{
public:
    explicit SkinSlider (const juce::String& widgetName) : juce::Slider (widgetName) {}

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

protected:
    void startedDragging() override;
    void stoppedDragging() override;
};

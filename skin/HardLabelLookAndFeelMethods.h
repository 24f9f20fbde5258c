#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What a label that draws its own text (plain, never fitted) asks of a look-and-feel. Declared
    here so the look-and-feel implements it without knowing the widget; the widget takes it as
    its own LookAndFeelMethods. Message thread. */
class HardLabelLookAndFeelMethods
{
public:
    virtual ~HardLabelLookAndFeelMethods() = default;

    virtual void drawHardLabel (juce::Graphics&, juce::Label&) = 0;
};

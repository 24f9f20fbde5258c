#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The look-and-feel interface of the editor's in-editor window frame (WindowComponent, which
    names it WindowComponent::LookAndFeelMethods). It is declared here, beside the look-and-feel
    classes that implement it, so that skin/ never depends on the editor. */
class WindowFrameLookAndFeelMethods
{
public:
    virtual ~WindowFrameLookAndFeelMethods() = default;

    /** The font for a window's title. */
    virtual juce::Font getWindowTitleFont() = 0;
};

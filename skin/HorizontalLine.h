#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "skin/GlobalGuiTheme.h"

/** A one-pixel separator line inside margins, in the theme's separator colour. Message thread. */
class HorizontalLine : public juce::Component
{
public:
    HorizontalLine();

    /** New margins set the height to top + bottom + 1, keeping the width. */
    void setMargins (const juce::BorderSize<int>& newMargins);
    const juce::BorderSize<int>& getMargins() const noexcept { return margins; }

    /** top + bottom + 1 (11 with the default margins of 5). */
    int getPreferredHeight() const;

    /** setSize (width, preferred height); width 0 keeps the current width. */
    void fitHeight (int width);

    void paint (juce::Graphics&) override;

private:
    juce::BorderSize<int> margins { 5 };
    juce::SharedResourcePointer<GlobalGuiTheme> theme;
};

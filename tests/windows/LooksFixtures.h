#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "skin/GlobalGuiTheme.h"
#include "skin/ScaledGUI.h"

// What the looks tests of the editor's windows share: a process-wide scale and colour theme
// for the time of a case, and a count of painted pixels.

/** Sets the scale and theme; puts back 100 % and Light when it goes. */
struct ScaleAndTheme
{
    ScaleAndTheme (float scale, const juce::String& themeName)
    {
        ScaledGUI::getInstance()->scale = scale;
        theme->setTheme (themeName);
    }

    ~ScaleAndTheme()
    {
        ScaledGUI::getInstance()->scale = 1.0f;
        theme->setTheme ("Light");
    }

    juce::SharedResourcePointer<GlobalGuiTheme> theme;
};

/** How many pixels of the area differ from the background colour. */
inline int countPixelsUnlike (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getPixelARGB().getNativeARGB() != background.getPixelARGB().getNativeARGB())
                ++count;

    return count;
}

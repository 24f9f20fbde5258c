/*
 * Draws a separator whose height follows from its margins, while its width is left to the caller.
 */
#include "skin/HorizontalLine.h"

#include "skin/DrawingHelpers.h"

HorizontalLine::HorizontalLine() = default;

void HorizontalLine::setMargins (const juce::BorderSize<int>& newMargins)
{
    if (newMargins == margins)
        return;

    margins = newMargins;
    // Needs the margins stored above: with 3 on top and 6 below, the height becomes 10.
    setSize (getWidth(), getPreferredHeight());
}

int HorizontalLine::getPreferredHeight() const
{
    return margins.getTopAndBottom() + 1;
}

void HorizontalLine::fitHeight (int width)
{
    setSize (width == 0 ? getWidth() : width, getPreferredHeight());
}

void HorizontalLine::paint (juce::Graphics& g)
{
    drawMarginLine (g, getLocalBounds(), margins, theme->colours[themeSeparator]);
}

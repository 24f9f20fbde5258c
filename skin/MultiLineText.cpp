#include "skin/MultiLineText.h"

#include <cmath>

MultiLineText::MultiLineText (const juce::String& text)
    : juce::Label ({}, text)
{
}

void MultiLineText::setNumLines (int n)
{
    n = juce::jmax (n, 1);

    if (n != numLines)
    {
        numLines = n;
        updateHeight (0);
    }
}

juce::Font MultiLineText::getLayoutFont()
{
    return getLookAndFeel().getLabelFont (*this).withHeight (getFont().getHeight());
}

void MultiLineText::updateHeight (int width)
{
    if (width == 0)
        width = getWidth();

    if (width <= 0)
        return;

    const auto layoutFont = getLayoutFont();
    const auto labelBorder = getLookAndFeel().getLabelBorderSize (*this);

    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText (layoutFont, getText(), 0.0f, 0.0f,
                             (float) (width - labelBorder.getLeftAndRight()), getJustificationType());
    const auto textBox = glyphs.getBoundingBox (0, -1, false).getSmallestIntegerContainer();

    setSize (width, labelBorder.getTopAndBottom() + textBox.getHeight());
}

void MultiLineText::paint (juce::Graphics& g)
{
    const float alpha = isEnabled() ? 1.0f : 0.5f;
    const auto bounds = getLocalBounds().toFloat();

    if (const auto background = findColour (backgroundColourId); ! background.isTransparent())
    {
        g.setColour (background.withMultipliedAlpha (alpha));
        g.fillRoundedRectangle (bounds, 4.0f);
    }

    if (const auto outline = findColour (outlineColourId); ! outline.isTransparent())
    {
        g.setColour (outline.withMultipliedAlpha (alpha));
        g.drawRoundedRectangle (bounds, 4.0f, 1.0f);
    }

    if (isBeingEdited())
        return;

    const auto layoutFont = getLayoutFont();
    const auto labelBorder = getLookAndFeel().getLabelBorderSize (*this);

    g.setColour (findColour (textColourId).withMultipliedAlpha (alpha));
    g.setFont (layoutFont);
    g.drawMultiLineText (getText(), labelBorder.getLeft(),
                         (int) std::ceil (layoutFont.getAscent() + (float) labelBorder.getTop()),
                         getWidth() - labelBorder.getLeftAndRight(), getJustificationType());
}

void MultiLineText::lookAndFeelChanged()
{
    juce::Label::lookAndFeelChanged();
    updateHeight (0);
}

void MultiLineText::textWasChanged()
{
    juce::Label::textWasChanged();
    updateHeight (0);
}

/*
 * Measures a label's wrapped text, cuts it when a line limit demands it, and paints the result.
 * Changes of text, look or line settings all end in updateHeight, which lays the text out, stores
 * the string to show and sets the component's size. paint only draws that stored string, so it
 * must use the same font, border and wrap width as the measurement, or lines would break elsewhere
 * than measured.
 */
#include "skin/MultiLineText.h"

#include <cmath>
#include <limits>

MultiLineText::MultiLineText (const juce::String& text)
    : juce::Label ({}, text),
      shownText (text)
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

// Takes the typeface and style from the look and feel but the height from the label's own font.
juce::Font MultiLineText::getLayoutFont()
{
    return getLookAndFeel().getLabelFont (*this).withHeight (getFont().getHeight());
}

void MultiLineText::setMaximumLines (int maxLines)
{
    maxLines = juce::jmax (maxLines, 0);

    if (maxLines != maximumLines)
    {
        maximumLines = maxLines;
        updateHeight (0);
    }
}

juce::Rectangle<int> MultiLineText::layOut (const juce::String& text, const juce::Font& layoutFont, int width, int& lines) const
{
    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText (layoutFont, text, 0.0f, 0.0f, (float) width, getJustificationType());

    // Each line starts at a new baseline.
    lines = 0;
    // The first line's baseline is at 0, so the start value must lie below it for that line to
    // count; a text without glyphs gives 0 lines.
    auto lastBaseline = std::numeric_limits<float>::lowest();

    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        if (const auto baseline = glyphs.getGlyph (i).getBaselineY(); baseline > lastBaseline)
        {
            lastBaseline = baseline;
            ++lines;
        }

    return glyphs.getBoundingBox (0, -1, false).getSmallestIntegerContainer();
}

void MultiLineText::updateHeight (int width)
{
    if (width == 0)
        width = getWidth();

    if (width <= 0)
        return;

    const auto layoutFont = getLayoutFont();
    const auto labelBorder = getLookAndFeel().getLabelBorderSize (*this);
    const auto textWidth = width - labelBorder.getLeftAndRight();
    const auto text = getText();

    int lines = 0;
    auto textBox = layOut (text, layoutFont, textWidth, lines);
    shownText = text;

    if (maximumLines > 0 && lines > maximumLines)
    {
        // The longest start that fits with its ellipsis, found in as many layouts as the text's
        // length has binary digits.
        const auto ellipsis = juce::String::charToString (0x2026);
        // The loop keeps fits as the longest length accepted so far and tooLong as one that
        // overflows. With 10 characters of which 6 fit, it tries 5, 7 and 6, then stops at 6 and
        // 7.
        int fits = 0, tooLong = text.length();

        while (tooLong - fits > 1)
        {
            const auto middle = (fits + tooLong) / 2;

            layOut (text.substring (0, middle).trimEnd() + ellipsis, layoutFont, textWidth, lines);

            if (lines <= maximumLines)
                fits = middle;
            else
                tooLong = middle;
        }

        shownText = text.substring (0, fits).trimEnd() + ellipsis;
        // The last length tried may have been a rejected one, so the chosen text is measured again
        // for the height.
        textBox = layOut (shownText, layoutFont, textWidth, lines);
    }

    setTooltip (shownText != text ? text : juce::String());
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
    // The y given is the first line's baseline, hence the ascent: 11.2 plus a border of 1 gives
    // 13.
    g.drawMultiLineText (shownText, labelBorder.getLeft(),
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
    // updateHeight returns early while there is no width, so the new text is stored here first.
    shownText = getText();
    updateHeight (0);
}

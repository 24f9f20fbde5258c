/*
 * Puts a scale of ticks and value texts on one side of a widget, with a caption below. The
 * constructor reads the attributes, setScale and setValues derive the tick depth and text width,
 * and layOutAround turns these into insets and areas. paintDecoration draws into those stored
 * areas, so a layout has to come before painting.
 */
#include "skin/LinearScaleContainer.h"

#include "skin/SkinAttributes.h"

#include <algorithm>

LinearScaleContainer::LinearScaleContainer (const juce::ValueTree& element, juce::Component& widget)
    : ScaleContainer (widget)
{
    setScale (element.getProperty ("scale").toString());

    if (element.hasProperty ("values"))
        setValues (element.getProperty ("values").toString());

    if (element.hasProperty ("txtCol"))
        textColour = readColourAttribute (element, "txtCol");

    if (element.hasProperty ("position"))
        scalePosition = parseJustification (element.getProperty ("position").toString());

    scalePadding = parseBorder (element.getProperty ("padding").toString());
    backgroundInset = parseBorder (element.getProperty ("bkgInset").toString());

    if (element.hasProperty ("bkgCol"))
        backgroundColour = readColourAttribute (element, "bkgCol");

    showBackground = readBoolAttribute (element, "bkgState");
    labelLineCount = setLabelTextLinesMeasured (label, element.getProperty ("label").toString(),
                                                lookAndFeel.font, labelTextWidth);

    // Comes after the attributes are read, since it passes on the text colour.
    installCaption (textColour);
}

void LinearScaleContainer::setScale (const juce::String& pattern)
{
    ScaleContainer::setScale (pattern);
    // Runs after the base call because it scans the pattern, and only its first tickCount entries.
    // The result decides how deep the tick band is.
    hasLongTicks = std::any_of (tickPattern.begin(), tickPattern.begin() + tickCount, [] (bool isLong) { return isLong; });
}

void LinearScaleContainer::setValues (const juce::String& text)
{
    valueTexts = splitListText (text);
    // Reset first, so that a new list with shorter texts narrows the column again.
    valueTextWidth = 0.0f;

    for (auto& value : valueTexts)
        valueTextWidth = juce::jmax (valueTextWidth, valueFont.getStringWidthFloat (value));
}

// Works in coordinates with the widget's top left corner at 0, 0, where a scale on the left or top
// has negative positions. At the end the areas are shifted so that nothing lies below zero, and
// the insets are what surrounds the widget in that shifted box.
juce::Rectangle<float> LinearScaleContainer::layOutAround (float w, float h)
{
    const float pt = (float) scalePadding.getTop(), pl = (float) scalePadding.getLeft();
    const float pb = (float) scalePadding.getBottom(), pr = (float) scalePadding.getRight();
    const float T = hasLongTicks ? (float) longTick : (float) shortTick;
    const float V = valueTextWidth, F = valueFont.getHeight();
    const bool ticks = tickCount > 0, values = ! valueTexts.isEmpty();

    insets = {};
    // Emptied because the areas of an earlier layout would otherwise enter the union and the
    // minimums below when there is no scale now.
    ticksArea = valuesArea = {};
    float farPadding = 0.0f;

    if (ticks || values)
    {
        switch (scalePosition)
        {
            case juce::Justification::right:
                // The left padding separates widget and ticks here, and the right padding is the
                // far one. With w = 100, a padding of 3 and T = 8, the ticks start at 103 and the
                // values at 112, one pixel past the ticks.
                ticksArea = { w + pl, pt, T, h - pt - pb };
                if (values)
                    valuesArea = ticks ? juce::Rectangle<float> (w + pl + T + 1, pt, V, h - pt - pb)
                                       : juce::Rectangle<float> (w + pl, pt, juce::jmax (V, 0.0f), h - pt - pb);
                farPadding = pr;
                break;
            case juce::Justification::left:
                // Mirrored, so the right padding is the one next to the widget. With a padding of
                // 2, T = 8 and V = 20, the ticks start at -10 and the values at -31.
                ticksArea = { -pr - T, pt, T, h - pt - pb };
                if (values)
                    valuesArea = ticks ? juce::Rectangle<float> (-pr - T - 1 - V, pt, V, h - pt - pb)
                                       : juce::Rectangle<float> (-pr - V - 1, pt, juce::jmax (V + 1, 0.0f), h - pt - pb);
                farPadding = pl;
                break;
            case juce::Justification::top:
                ticksArea = { pl, -pb - T, w - pl - pr, T };
                if (values)
                    valuesArea = ticks ? juce::Rectangle<float> (pl, -pb - T - 1 - F, w - pl - pr, F)
                                       : juce::Rectangle<float> (pl, -pb - F, w - pl - pr, juce::jmax (F, 0.0f));
                farPadding = pt;
                break;
            case juce::Justification::bottom:
                ticksArea = { pl, h + pt, w - pl - pr, T };
                if (values)
                    valuesArea = ticks ? juce::Rectangle<float> (pl, h + pt + T + 1, w - pl - pr, F)
                                       : juce::Rectangle<float> (pl, h + pt, w - pl - pr, juce::jmax (F, 0.0f));
                farPadding = pb;
                break;
            default:
                break;
        }
    }

    // The values lie beyond the ticks, so a box that reaches from the widget to the values takes
    // in the ticks as well.
    const auto scaleArea = values ? valuesArea : ticksArea;
    const auto U = unite ({ 0.0f, 0.0f, w, h }, scaleArea);

    // The caption goes under everything, as wide as widget and scale or as its text (at most 120).
    const float LW = juce::jmax (U.getWidth(), juce::jmin (labelTextWidth, (float) LabelContainer::captionWidth));
    const float LH = getLabelHeight();
    // Centred on the united box: if that starts at 0 and is 80 wide, a caption 120 wide starts at
    // -20, and the shift below moves everything right by 20.
    float labelX = U.getX() + (U.getWidth() - LW) / 2.0f;
    // Counted from the top of the united box, so this is already a shifted position. With a scale
    // reaching up to -30 over a widget 50 high, the box is 80 high and the caption starts at 81
    // plus the padding.
    float labelY = U.getHeight() + 1.0f + farPadding;

    // The zero keeps the shift from going the other way: areas are moved right and down or not at
    // all.
    const float sx = juce::jmin (labelX, valuesArea.getX(), ticksArea.getX(), 0.0f);
    const float sy = juce::jmin (labelY, valuesArea.getY(), ticksArea.getY(), 0.0f);
    ticksArea.translate (-sx, -sy);
    valuesArea.translate (-sx, -sy);
    labelX -= sx;
    // Not reduced by sy, unlike the areas above, because it was measured from the top of the box.
    labelY = juce::jmax (labelY, 0.0f);
    labelArea = { labelX, labelY, LW, LH };

    auto B = unite (unite ({ -sx, -sy, w, h }, values ? valuesArea : ticksArea), labelArea);
    const int top = (int) -sy, left = (int) -sx;
    // Right and bottom are the remainder after the widget and the whole-pixel left and top insets.
    // A box 67 high around a widget 50 high with nothing above leaves 17 at the bottom.
    insets = { top, left, (int) (B.getHeight() - h - (float) top), (int) (B.getWidth() - w - (float) left) };

    return labelArea;
}

void LinearScaleContainer::paintDecoration (juce::Graphics& g)
{
    auto* widget = getContained();

    if (showBackground && widget != nullptr)
    {
        auto colour = backgroundColour;

        // No colour of its own: the text colour brightened, a faint backdrop in the scale's colour.
        if (colour.isTransparent())
        {
            // Divides each channel's distance from 255 by 1.5: 0 becomes 85, 105 becomes 155 and
            // 255 stays.
            auto brighten = [] (juce::uint8 c) { return (juce::uint8) (255.0 - (255.0 - c) / 1.5); };
            colour = juce::Colour (brighten (textColour.getRed()), brighten (textColour.getGreen()),
                                   brighten (textColour.getBlue()), textColour.getAlpha());
        }

        g.setColour (colour);
        g.fillRect (backgroundInset.subtractedFrom (widget->getBounds()));
    }

    if (label.getText().isEmpty() && valueTexts.isEmpty())
        return;

    g.setColour (textColour);
    // Ticks and values share one row of positions, so value i stands beside tick i. With 5 ticks
    // and 3 values, the last two ticks have no text.
    const int n = juce::jmax (tickCount, valueTexts.size());
    const float F = valueFont.getHeight(), V = valueTextWidth;
    const bool vertical = scalePosition == juce::Justification::left || scalePosition == juce::Justification::right;
    const float start = vertical ? ticksArea.getY() : ticksArea.getX();
    const float length = vertical ? ticksArea.getHeight() : ticksArea.getWidth();
    // The first and last positions fall on the ends of the area: 5 positions over 100 pixels are
    // 25 apart. A single one sits at the start, and the test avoids dividing by zero.
    const float step = n > 1 ? length / (float) (n - 1) : 0.0f;

    for (int i = 0; i < n; ++i)
    {
        const float p = start + step * (float) i;
        const bool tick = i < tickCount, text = i < valueTexts.size();
        // Testing tick first keeps the pattern from being read past tickCount when there are more
        // values than ticks.
        const float L = tick && tickPattern[(size_t) i] ? (float) longTick : (float) shortTick;
        // For left and top scales the widget lies at the far end of the tick band. With ticks of 8
        // and 5, short ones move by 3, so that both kinds end on the widget's side.
        const float o = tick && ! tickPattern[(size_t) i] && hasLongTicks ? (float) (longTick - shortTick) : 0.0f;

        switch (scalePosition)
        {
            case juce::Justification::right:
                // The bar is 2 thick and starts at p - 1, so it is centred on the position.
                if (tick) g.fillRect (juce::Rectangle<float> (ticksArea.getX(), p - 1, L, 2));
                if (text) g.drawText (valueTexts[i], juce::Rectangle<float> (valuesArea.getX(), p - F / 2, V, F), juce::Justification::centredLeft, true);
                break;
            case juce::Justification::left:
                if (tick) g.fillRect (juce::Rectangle<float> (ticksArea.getX() + o, p - 1, L, 2));
                if (text) g.drawText (valueTexts[i], juce::Rectangle<float> (valuesArea.getX(), p - F / 2, V, F), juce::Justification::centredRight, true);
                break;
            case juce::Justification::top:
                if (tick) g.fillRect (juce::Rectangle<float> (p - 1, ticksArea.getY() + o, 2, L));
                // A box 60 wide centred on the tick: at p = 100 it spans 70 to 130. Text too long
                // for it is cut with an ellipsis.
                if (text) g.drawText (valueTexts[i], juce::Rectangle<float> (p - 30, valuesArea.getY(), 60, juce::jmax (F, 0.0f)), juce::Justification::centred, true);
                break;
            case juce::Justification::bottom:
                if (tick) g.fillRect (juce::Rectangle<float> (p - 1, ticksArea.getY(), 2, L));
                if (text) g.drawText (valueTexts[i], juce::Rectangle<float> (p - 30, valuesArea.getY(), 60, juce::jmax (F, 0.0f)), juce::Justification::centredTop, true);
                break;
            default:
                break;
        }
    }
}

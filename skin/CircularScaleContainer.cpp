/*
 * Reads the scale's settings from its element, works out where ring, texts and caption go, and
 * paints ring and texts. layOutAround first measures in the widget's coordinates, then moves the
 * results into the container's. paintDecoration only uses those stored results, so a layout for
 * the current size has to come before it.
 */
#include "skin/CircularScaleContainer.h"

#include "skin/SkinAttributes.h"

CircularScaleContainer::CircularScaleContainer (const juce::ValueTree& element, juce::Component& widget)
    : ScaleContainer (widget)
{
    minText = element.getProperty ("min").toString();
    midText = element.getProperty ("mid").toString();
    maxText = element.getProperty ("max").toString();

    if (element.hasProperty ("txtCol"))
        textColour = readColourAttribute (element, "txtCol");

    setScale (element.hasProperty ("scale") ? element.getProperty ("scale").toString() : juce::String ("-....-....-"));

    if (element.hasProperty ("angle"))
        startAngle = (float) readDoubleAttribute (element, "angle", -150.0, -180.0, 0.0);

    labelLineCount = setLabelTextLines (label, element.getProperty ("label").toString());

    installCaption (textColour);
}

juce::Rectangle<float> CircularScaleContainer::layOutAround (float w, float h)
{
    const float F = valueFont.getHeight();
    const float D = juce::jmin (w, h);
    knobDiameter = D;
    juce::Point<float> c (D / 2.0f, D / 2.0f);

    const float R2 = juce::jmax (D + 2.0f * ringMargin, 0.0f);
    const juce::Rectangle<float> ring (-ringMargin, -ringMargin, R2, R2);

    midArea = minArea = maxArea = {};

    if (midText.isNotEmpty())
    {
        // At least 60 wide and centred on the knob: for D = 40, R2 is 56 and MW 60, so the area
        // runs from -10 to 50 around 20. Its bottom lies at -8, the top of the ring.
        const float MW = juce::jmax (60.0f, R2);
        midArea = { R2 / 2.0f - ringMargin - MW / 2.0f, -(F + 10.0f), MW, F + 2.0f };
    }

    if (minText.isNotEmpty() || maxText.isNotEmpty())
    {
        // The ring's points at -150 and +150 degrees: "min" ends 2 pixels left of the first, "max"
        // starts 2 pixels right of the second.
        const float r = (D + 2.0f * ringMargin) / 2.0f;
        // For D = 40, r is 28 and the ring's point lies at x = 20 - 14 = 6; the area starts at -56
        // and ends at 4.
        minArea = { c.x - 0.49999982f * r - 62.0f, c.y + 0.8660255f * r - 5.0f, 60.0f, F };
        maxArea = { c.x + 0.49999982f * r + 2.0f, c.y + 0.8660255f * r - 5.0f, 60.0f, F };
    }

    auto U = unite (unite (unite (ring, midArea), minArea), maxArea);

    if (label.getText().isNotEmpty())
    {
        labelArea = { U.getX(), U.getBottom() + 2.0f, U.getWidth(), getLabelHeight() };

        if (U.getWidth() < (float) LabelContainer::captionWidth)
            labelArea = labelArea.withSizeKeepingCentre ((float) LabelContainer::captionWidth, labelArea.getHeight());
    }
    else
    {
        labelArea = { -60.0f, 0.0f, (float) LabelContainer::captionWidth, 0.0f };
    }

    U = unite (U, labelArea);

    // How far the united area reaches past each side of the widget. A 40 x 40 widget's ring spans
    // -8 to 48 and so needs 8 all round; texts can add to that.
    insets = { (int) -U.getY(), (int) -U.getX(), (int) (U.getBottom() - h), (int) (U.getRight() - w) };

    // The container's origin is the united area's top left corner, so everything painted later
    // must take this shift.
    const juce::Point<float> shift (-U.getX(), -U.getY());
    ringCentre = c + shift;
    midArea.translate (shift.x, shift.y);
    minArea.translate (shift.x, shift.y);
    maxArea.translate (shift.x, shift.y);
    labelArea.translate (shift.x, shift.y);

    return labelArea;
}

void CircularScaleContainer::paintDecoration (juce::Graphics& g)
{
    g.setColour (textColour);

    if (tickCount > 0)
    {
        const float r = (knobDiameter + 2.0f * ringMargin) / 2.0f;
        // 11 ticks from -150 give 300 / 10 = 30 degrees each; a single tick stays at the start
        // angle, without a division by zero.
        const float step = tickCount > 1 ? std::abs (2.0f * startAngle) / (float) (tickCount - 1) : 0.0f;
        float angle = startAngle;

        for (int i = 0; i < tickCount; ++i, angle += step)
        {
            const float radians = angle * 3.1415927f / 180.0f;
            // Angles count clockwise from the top, hence sine for x and minus cosine for y. The
            // line starts at the centre; the widget, a child, paints over its inner part.
            const juce::Line<float> tick (ringCentre, { ringCentre.x + r * std::sin (radians), ringCentre.y - r * std::cos (radians) });
            g.drawLine (tick, tickPattern[(size_t) i] ? longTickThickness : shortTickThickness);
        }
    }

    g.setFont (valueFont);

    if (midText.isNotEmpty())
        g.drawText (midText, midArea, juce::Justification::centred, false);

    g.drawText (minText, minArea, juce::Justification::centredRight, false);
    g.drawText (maxText, maxArea, juce::Justification::centredLeft, false);
}

/*
 * A component that paints a background, a border and an optional header along one side, configured
 * from the attributes of a ValueTree element. The setters store a value and recompute the insets,
 * which combine the border widths with the room the header needs. Painting relies on those insets
 * for both the border bars and the header's font size, so a change to border or header data has to
 * go through updateInsets() first.
 */
#include "skin/FrameComponent.h"

#include "skin/DefaultLookAndFeel.h"
#include "skin/SkinAttributes.h"

FrameComponent::FrameComponent (const juce::ValueTree& element)
{
    setName (element.getProperty ("name").toString());

    // Each attribute is applied only when present, so a missing one leaves the member's initial
    // value in place.
    if (element.hasProperty ("header"))
        setHeader (element.getProperty ("header").toString());

    if (element.hasProperty ("hdrPos"))
        setHeaderPosition (parseJustification (element.getProperty ("hdrPos").toString()));

    if (element.hasProperty ("hdrJust"))
        setHeaderJustification (parseJustification (element.getProperty ("hdrJust").toString()));

    if (element.hasProperty ("border"))
        setBorder (parseBorder (element.getProperty ("border").toString()));

    const std::pair<const char*, int> colours[] = {
        { "bkgCol", backgroundColourId }, { "borderCol", borderColourId }, { "textCol", textColourId }
    };

    for (auto& [attribute, colourId] : colours)
        if (element.hasProperty (attribute))
            setColour (colourId, readColourAttribute (element, attribute));

    // The setters skip the update when a value equals the current one, so this call makes the
    // insets valid even if no attribute changed anything.
    updateInsets();
}

void FrameComponent::setHeader (const juce::String& text)
{
    if (text != header)
    {
        header = text;
        updateInsets();
    }
}

void FrameComponent::setBorder (const juce::BorderSize<int>& widths)
{
    if (widths != border)
    {
        border = widths;
        updateInsets();
    }
}

void FrameComponent::setHeaderPosition (int newFlags)
{
    if (newFlags != headerPosition)
    {
        headerPosition = newFlags;
        updateInsets();
    }
}

void FrameComponent::setHeaderJustification (int newFlags)
{
    if (newFlags != headerJustification)
    {
        headerJustification = newFlags;
        updateInsets();
    }
}

void FrameComponent::setFillBackground (bool shouldFill)
{
    if (shouldFill != fillBackground)
    {
        fillBackground = shouldFill;
        // The fill does not affect the insets, so a repaint is enough.
        repaint();
    }
}

void FrameComponent::updateInsets()
{
    // Starting again from the plain border drops the widening left by an earlier header or header
    // side.
    insets = border;

    if (! hasHeader())
        return;

    const int h = getHeaderHeight();

    // The header's side is widened to fit, not added to: a top border of 2 with a header height of
    // 20 gives a top inset of 20, and a top border of 30 stays 30. The flags must equal one side
    // exactly; a combination such as top with left matches no case and reserves no room.
    switch (headerPosition)
    {
        case juce::Justification::left:   insets.setLeft (juce::jmax (border.getLeft(), h)); break;
        case juce::Justification::right:  insets.setRight (juce::jmax (border.getRight(), h)); break;
        case juce::Justification::top:    insets.setTop (juce::jmax (border.getTop(), h)); break;
        case juce::Justification::bottom: insets.setBottom (juce::jmax (border.getBottom(), h)); break;
        default: break;
    }
}

juce::Colour FrameComponent::getFrameColour (int colourId) const
{
    // Only the program's look-and-feel gives these identifiers the frame's meaning; the toolkit's
    // own uses the same numbers for other things (a hyperlink's text).
    if (isColourSpecified (colourId)
        || (dynamic_cast<DefaultLookAndFeel*> (&getLookAndFeel()) != nullptr && getLookAndFeel().isColourSpecified (colourId)))
        return findColour (colourId);

    // Fallbacks when no colour is set: a black border, white text and a transparent background,
    // which paint() then leaves undrawn.
    switch (colourId)
    {
        case borderColourId: return juce::Colours::black;
        case textColourId:   return juce::Colours::white;
        default:             return juce::Colours::transparentBlack;
    }
}

void FrameComponent::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    const int t = insets.getTop(), l = insets.getLeft(), b = insets.getBottom(), r = insets.getRight();
    const int gap = getHeaderGap();

    if (fillBackground)
    {
        auto background = getFrameColour (backgroundColourId);

        if (! background.isTransparent())
        {
            g.setColour (background);
            g.fillAll();
        }
    }

    // The insets include the header's room, so the header strip is filled in the border colour and
    // the text is drawn on top of it.
    if (t + l + b + r != 0)
    {
        g.setColour (getFrameColour (borderColourId));
        g.fillRect (0, 0, W, t);
        g.fillRect (0, 0, l, H);
        g.fillRect (0, H - b, W, b);
        g.fillRect (W - r, 0, r, H);
    }

    if (header.isEmpty())
        return;

    g.setColour (getFrameColour (textColourId));

    auto drawHeader = [&] (float fontHeight, juce::Rectangle<int> box)
    {
        g.setFont (g.getCurrentFont().withHeight (fontHeight).boldened());
        g.drawText (header, box, juce::Justification (headerJustification), true);
    };

    // Side headers are drawn rotated a quarter turn anticlockwise, so they read upwards.
    const float quarterTurnBack = 4.712389f;

    switch (headerPosition)
    {
        case juce::Justification::top:
        {
            // The side borders leave no width for text, so the header is skipped.
            if (W <= l + r)
                return;
            // The font takes 80% of the strip and starts a tenth of the way down. A strip of 20
            // gives height 16 at y 2, leaving 2 pixels below.
            const float f = 0.8f * (float) t;
            // The text keeps clear of both the border and the header gap, whichever is larger: W
            // 200, side insets of 2 and a gap of 5 give x 5 and width 190.
            drawHeader (f, { juce::jmax (l, gap), (int) (0.125f * f), W - juce::jmax (l + r, 2 * gap), (int) std::ceil (f) });
            break;
        }
        case juce::Justification::bottom:
        {
            if (W <= l + r)
                return;
            const float f = 0.8f * (float) b;
            drawHeader (f, { juce::jmax (l, gap), (int) (0.125f * f) + H - b, W - juce::jmax (l + r, 2 * gap), (int) std::ceil (f) });
            break;
        }
        case juce::Justification::left:
        {
            if (H <= t + b)
                return;
            const float f = 0.8f * (float) l;
            juce::Graphics::ScopedSaveState state (g);
            // Rotating about the bottom left corner sends a point (x, y) to (y - H, H - x). The
            // box's x therefore counts upwards from the bottom edge, and its y of H plus an offset
            // becomes that offset from the left edge. The saved state undoes the rotation at the
            // end of the case.
            g.addTransform (juce::AffineTransform::rotation (quarterTurnBack, 0.0f, (float) H));
            drawHeader (f, { juce::jmax (b, gap), H + (int) (0.125f * f),
                             H - juce::jmax (t, gap) - juce::jmax (b, gap), (int) std::ceil (f) });
            break;
        }
        case juce::Justification::right:
        {
            if (H <= t + b)
                return;
            const float f = 0.8f * (float) r;
            juce::Graphics::ScopedSaveState state (g);
            // Here the pivot is the top right corner and (x, y) lands at (W + y, W - x). An x of W
            // - H + b is thus b above the bottom edge, and a y of -r is the inner edge of the
            // right strip.
            g.addTransform (juce::AffineTransform::rotation (quarterTurnBack, (float) W, 0.0f));
            drawHeader (f, { W - H + juce::jmax (b, gap), (int) (0.125f * f) - r,
                             H - juce::jmax (t, gap) - juce::jmax (b, gap), (int) std::ceil (f) });
            break;
        }
        // Combined or unknown position flags draw no header text, matching updateInsets(), which
        // reserves no room for them.
        default:
            break;
    }
}

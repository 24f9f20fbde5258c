/*
 * Draws the artwork of a skin in code: strips of frames for the knobs, switches, meter, padlock
 * and buttons, one full background, and small floor plans for rooms. Each function that returns an
 * image goes through makeStrip, directly or by way of makePicture, which allocates the enlarged
 * image and calls a drawing lambda once per frame in unscaled base pixels. Colours come mainly
 * from the Palette passed in, sizes and positions from the shared layout constants and
 * getLayout(). No drawing state is kept between calls. The background paints what lies behind and
 * around the controls, while their changing states live in the strips.
 */
#include "Artwork.h"

#include "BinaryData.h"
#include "effect/MeterCurve.h"
#include "skin/SvgIcons.h"
#include "widgets/RoomVisualizer.h"

#include <cmath>

namespace artwork
{
using namespace skinlayout;

namespace
{
// Angles here are in radians, clockwise from 12 o'clock, which is what both addCentredArc and
// getPointOnCircumference expect. The knob therefore sweeps 300 degrees, and zero is exactly the
// middle of its travel.
constexpr float pi = juce::MathConstants<float>::pi;
constexpr float knobStartAngle = -150.0f * pi / 180.0f; // 7 o'clock
constexpr float knobEndAngle = 150.0f * pi / 180.0f;    // 5 o'clock

// The room view's own colours, so a floor plan reads like the plan the user edits.
// The room view's own colours, so that the picture matches the plan it stands for.
const juce::Colour micColour = RoomVisualizer::getDefaultObjectColour (RoomVisualizer::microphone1);
// The four colours tell the markers of floorPlan apart: one for each microphone and one for each
// speaker.
const juce::Colour mic2Colour = RoomVisualizer::getDefaultObjectColour (RoomVisualizer::microphone2);
const juce::Colour speakerColour = RoomVisualizer::getDefaultObjectColour (RoomVisualizer::speaker1);
const juce::Colour speaker2Colour = RoomVisualizer::getDefaultObjectColour (RoomVisualizer::speaker2);

// The height is in base pixels, since the transform set by makeStrip enlarges text together with
// the shapes. The typeface is looked up by name among the installed fonts; where it is absent JUCE
// substitutes another one, and text widths in the pictures change with it.
juce::Font uiFont (float height, bool bold = false)
{
    return juce::Font ("DejaVu Sans", height, bold ? juce::Font::bold : juce::Font::plain);
}

// Extra kerning is a proportion of the font height, so 0.05 at height 11.5 adds about 0.6 base
// pixels after each character. Changing the height changes the spacing too.
juce::Font captionFont()
{
    auto font = uiFont (11.5f);
    font.setExtraKerningFactor (0.05f);
    return font;
}

juce::Font titleFont()
{
    auto font = uiFont (12.5f, true);
    font.setExtraKerningFactor (0.06f);
    return font;
}

/** An image of `frames` frames of w x h base pixels, each drawn by `draw` in base coordinates. */
template <typename DrawFrame>
juce::Image makeStrip (int w, int h, int frames, int scale, DrawFrame&& draw)
{
    // The image starts out fully transparent, so whatever a frame leaves unpainted, such as the
    // corners around a knob, lets the background show through. Frames are stacked downwards: 40 x
    // 40 with 3 frames at scale 2 gives 80 x 240 pixels.
    juce::Image image (juce::Image::ARGB, w * scale, h * frames * scale, true);
    for (int frame = 0; frame < frames; ++frame)
    {
        // A new Graphics for each frame starts with fresh clip, transform, font and colour, so
        // nothing set by one frame leaks into the next.
        juce::Graphics g (image);
        // The clip is set before the transform and is therefore in real image pixels. It keeps
        // shadows, glows and thick strokes from spilling into the neighbouring frames.
        g.reduceClipRegion (0, frame * h * scale, w * scale, h * scale);
        // Scaling comes first and the shift second, so the offset is already in real pixels. For h
        // = 40, scale = 2 and frame = 3 it is 240; in the reverse order it would be scaled once
        // more.
        g.addTransform (juce::AffineTransform::scale ((float) scale).translated (0.0f, (float) (frame * h * scale)));
        draw (g, frame);
    }
    return image;
}

template <typename Draw>
juce::Image makePicture (int w, int h, int scale, Draw&& draw)
{
    // A single picture is a strip of one frame, so it shares the scaling and clipping above and
    // the lambda simply drops the frame number.
    return makeStrip (w, h, 1, scale, [&] (juce::Graphics& g, int) { draw (g); });
}

void fillButtonBody (juce::Graphics& g, const Palette& p, juce::Rectangle<float> r, bool pressed)
{
    // Both ends of the gradient share the same x, which makes it run straight down. When pressed,
    // the top becomes darker than the bottom, turning the raised look into a sunken one.
    juce::ColourGradient body (pressed ? p.buttonBottom.darker (0.06f) : p.buttonTop, 0, r.getY(),
                               pressed ? p.buttonBottom.darker (0.02f) : p.buttonBottom, 0, r.getBottom(), false);
    g.setGradientFill (body);
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (p.hairline.darker (pressed ? 0.15f : 0.0f));
    // Moving the outline in by half a pixel keeps the 1 pixel stroke wholly inside r, instead of
    // straddling its edge.
    g.drawRoundedRectangle (r.reduced (0.5f), 4.0f, 1.0f);
}

juce::Path chevron (juce::Point<float> centre, float size, bool pointsLeft)
{
    juce::Path path;
    // The sign of dx picks the direction. With size 4.5 and pointsLeft, the two ends lie 1.125
    // right of the centre and the tip 1.125 left of it, while the height is twice the size, 9. The
    // path stays open because it is meant to be stroked, not filled.
    const float dx = pointsLeft ? size * 0.5f : -size * 0.5f;
    path.startNewSubPath (centre.x + dx * 0.5f, centre.y - size);
    path.lineTo (centre.x - dx * 0.5f, centre.y);
    path.lineTo (centre.x + dx * 0.5f, centre.y + size);
    return path;
}

juce::Path gear (juce::Point<float> c, float outer, float inner, int teeth)
{
    juce::Path path;
    // Each tooth takes two steps, an outer one for the tip and an inner one for the gap, so 8
    // teeth give 16 steps of 22.5 degrees. Joining the end of one step to the start of the next
    // makes the flanks.
    for (int i = 0; i < teeth * 2; ++i)
    {
        const float a0 = (float) i * pi / (float) teeth;
        const float a1 = (float) (i + 1) * pi / (float) teeth;
        const float r = (i % 2 == 0) ? outer : inner;
        // The inset is in radians and is taken off both ends of a tip, so a step must be wider
        // than 0.32. With 8 teeth a step is about 0.393, leaving 0.073 for the tip; with 10 teeth
        // it would be 0.314 and the two corners would cross.
        const float inset = (i % 2 == 0) ? 0.16f : 0.0f; // narrower tooth tips
        const auto p0 = c.getPointOnCircumference (r, a0 + inset);
        const auto p1 = c.getPointOnCircumference (r, a1 - inset);
        if (i == 0)
            path.startNewSubPath (p0);
        else
            path.lineTo (p0);
        path.lineTo (p1);
    }
    path.closeSubPath();
    return path;
}

// The letter spacing comes from the font already set on g, as does the colour, so callers set both
// first. Text too long for its area gets no ellipsis.
void drawTracked (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                  juce::Justification justification)
{
    g.drawText (text, area, justification, false);
}

void drawMarker (juce::Graphics& g, juce::Point<float> at, float angleDegrees, bool speaker, juce::Colour colour,
                 float radius, float lineLength)
{
    // Angle 0 points up for a microphone and down for a speaker, because speakers are turned by
    // half a circle. Since y grows downwards on screen, the cosine is subtracted: a microphone at
    // 90 degrees gets a line to the right.
    const float a = (angleDegrees + (speaker ? 180.0f : 0.0f)) * pi / 180.0f;
    const juce::Point<float> end (at.x + lineLength * std::sin (a), at.y - lineLength * std::cos (a));
    g.setColour (colour.withAlpha (0.85f));
    g.drawLine ({ at, end }, 1.0f);
    g.setColour (colour);
    // The dot is painted after the line so that it covers the line's start.
    g.fillEllipse (juce::Rectangle<float> (radius * 2, radius * 2).withCentre (at));
}
} // namespace

juce::Image knobStrip (const Palette& p, int scale, bool bipolar)
{
    const float size = (float) knobSize;
    return makeStrip (knobSize, knobSize, knobFrames, scale, [&] (juce::Graphics& g, int frame) {
        // Dividing by one less than the frame count puts the first frame at exactly 0 and the last
        // at exactly 1, which needs at least two frames. With 101 frames, frame 25 gives 0.25 and
        // an angle of -75 degrees.
        const float value = (float) frame / (float) (knobFrames - 1);
        const float angle = knobStartAngle + value * (knobEndAngle - knobStartAngle);
        const juce::Point<float> c (size * 0.5f, size * 0.5f);
        // With a stroke of 3.5, a radius 4 short of the edge leaves 2.25 pixels free outside the
        // arc. The body's radius is 6.5 smaller again, so a gap of 4.75 remains between arc and
        // body for the shadow.
        const float arcRadius = size * 0.5f - 4.0f;
        const float arcWidth = 3.5f;
        const float bodyRadius = size * 0.5f - 10.5f;

        // Track and value arcs.
        juce::Path track;
        track.addCentredArc (c.x, c.y, arcRadius, arcRadius, 0.0f, knobStartAngle, knobEndAngle, true);
        g.setColour (p.track);
        g.strokePath (track, juce::PathStrokeType (arcWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        // A bipolar knob fills its arc from 12 o'clock to the pointer on either side; the other
        // kind fills from the start of the track. The small tolerance absorbs float rounding where
        // the two angles should be equal. There a bipolar knob gets a dot marking its centre, and
        // a unipolar one shows the bare track.
        const float from = bipolar ? 0.0f : knobStartAngle;
        if (std::abs (angle - from) > 0.001f)
        {
            juce::Path arc;
            arc.addCentredArc (c.x, c.y, arcRadius, arcRadius, 0.0f, from, angle, true);
            g.setColour (p.accent);
            g.strokePath (arc, juce::PathStrokeType (arcWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
        else if (bipolar)
        {
            g.setColour (p.accent);
            g.fillEllipse (juce::Rectangle<float> (arcWidth, arcWidth).withCentre (c.getPointOnCircumference (arcRadius, 0.0f)));
        }

        // Body: a soft shadow, a dark domed face, a crisp rim.
        const auto bodyBounds = juce::Rectangle<float> (bodyRadius * 2, bodyRadius * 2).withCentre (c);
        juce::Path body;
        body.addEllipse (bodyBounds);
        juce::DropShadow (juce::Colours::black.withAlpha (0.45f), 5, { 0, 2 }).drawForPath (g, body);

        juce::ColourGradient face (p.knobTop, c.x, c.y - bodyRadius, p.knobEdge, c.x, c.y + bodyRadius, false);
        g.setGradientFill (face);
        g.fillPath (body);

        // This gradient is radial: it is centred near the top of the face and fades to nothing at
        // 1.1 body radii from there, so the lower part of the face stays unlit.
        juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.18f), c.x, c.y - bodyRadius * 0.9f,
                                    juce::Colours::white.withAlpha (0.0f), c.x, c.y + bodyRadius * 0.2f, true);
        g.setGradientFill (sheen);
        g.fillEllipse (bodyBounds.reduced (2.0f));

        g.setColour (p.knobRim);
        g.drawEllipse (bodyBounds.reduced (0.5f), 1.0f);
        g.setColour (juce::Colours::white.withAlpha (0.10f));
        g.drawEllipse (bodyBounds.reduced (1.5f), 1.0f);

        // Pointer.
        const auto inner = c.getPointOnCircumference (bodyRadius * 0.30f, angle);
        const auto outer = c.getPointOnCircumference (bodyRadius * 0.82f, angle);
        juce::Path pointer;
        pointer.startNewSubPath (inner);
        pointer.lineTo (outer);
        g.setColour (juce::Colour (0xfff4f4f4));
        g.strokePath (pointer, juce::PathStrokeType (2.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    });
}

juce::Image switchStrip (const Palette& p, int scale)
{
    return makeStrip (switchWidth, switchHeight, 2, scale, [&] (juce::Graphics& g, int frame) {
        const bool on = frame == 1;
        const juce::Rectangle<float> r (0.0f, 0.0f, (float) switchWidth, (float) switchHeight);
        fillButtonBody (g, p, r.reduced (0.5f), on);

        const juce::Point<float> led (11.0f, r.getCentreY());
        if (on)
        {
            // The gradient reaches zero alpha 8 pixels out, which is also the radius of the
            // ellipse filled with it, so the glow has no visible edge. It goes down before the
            // LED, which then sits on top of it.
            juce::ColourGradient glow (p.accent.withAlpha (0.55f), led.x, led.y, p.accent.withAlpha (0.0f), led.x + 8.0f, led.y, true);
            g.setGradientFill (glow);
            g.fillEllipse (juce::Rectangle<float> (16.0f, 16.0f).withCentre (led));
        }
        g.setColour (on ? p.accent : p.ledOff);
        g.fillEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre (led));
        if (on)
        {
            g.setColour (juce::Colours::white.withAlpha (0.55f));
            g.fillEllipse (juce::Rectangle<float> (2.5f, 2.5f).withCentre (led.translated (-1.0f, -1.2f)));
        }

        g.setColour (on ? p.text : p.caption);
        g.setFont (uiFont (10.0f, true));
        // The text starts at 18, clear of the LED that ends at 14.5, and stops 3 pixels short of
        // the right edge.
        drawTracked (g, on ? "ON" : "OFF", { 18.0f, 0.0f, r.getWidth() - 21.0f, r.getHeight() }, juce::Justification::centred);
    });
}

juce::Image meterStrip (const Palette& p, int scale)
{
    constexpr int segments = 32;
    constexpr float pitch = (float) meterHeight / (float) segments;
    const juce::Colour green (0xff3dbe5a), amber (0xfff2b705), red (0xffe5382e);

    return makeStrip (meterWidth, meterHeight, meterFrames, scale, [&] (juce::Graphics& g, int frame) {
        const float level = (float) frame / (float) (meterFrames - 1);
        g.setColour (p.well.darker (0.04f));
        g.fillRect (0.0f, 0.0f, (float) meterWidth, (float) meterHeight);

        for (int s = 0; s < segments; ++s)
        {
            // Segments count from the bottom up. One lights as soon as the level passes its lower
            // edge, so a level of 0.5 lights segments 0 to 15 and anything slightly above also
            // lights segment 16.
            const float bottomPosition = (float) s / (float) segments;
            const float middle = ((float) s + 0.5f) / (float) segments;
            // The colour goes by the middle of a segment, so one that straddles a threshold takes
            // a single colour, that of the zone holding its middle.
            const auto colour = middle >= meterRedFrom ? red : (middle >= meterAmberFrom ? amber : green);
            const bool lit = frame > 0 && bottomPosition < level;
            const float y = (float) meterHeight - (float) (s + 1) * pitch;
            // Unlit segments keep a 12 percent tint of their own colour, so the zones can be seen
            // on a silent meter.
            g.setColour (lit ? colour : p.meterOff.interpolatedWith (colour, 0.12f));
            // Half a pixel is left free above and below, giving a 1 pixel gap between segments.
            // The pitch must therefore stay above 1.
            g.fillRect (0.0f, y + 0.5f, (float) meterWidth, pitch - 1.0f);
        }
    });
}

juce::Image padlockStrip (const Palette& p, int scale)
{
    return makeStrip (padlockSize, padlockSize, 2, scale, [&] (juce::Graphics& g, int frame) {
        const bool locked = frame == 1;
        const auto colour = locked ? p.accent : p.caption;
        // The lock is drawn at fixed coordinates centred on x = 12, not derived from padlockSize,
        // so a change of that size needs these numbers changed as well.
        const juce::Rectangle<float> body (6.0f, 11.0f, 12.0f, 9.0f);

        juce::Path shackle;
        const float left = 8.5f, right = 15.5f, top = 4.5f;
        const float rightEnd = locked ? body.getY() : 8.5f; // an open lock lifts its right leg
        shackle.startNewSubPath (left, body.getY());
        shackle.lineTo (left, top + 3.5f);
        shackle.quadraticTo (left, top, 12.0f, top);
        shackle.quadraticTo (right, top, right, top + 3.5f);
        shackle.lineTo (right, rightEnd);
        // Opening also raises the whole shackle by 2: the left leg then ends at y = 9 and the
        // right one at 6.5, against a body that begins at 11.
        if (! locked)
            shackle.applyTransform (juce::AffineTransform::translation (0.0f, -2.0f));

        g.setColour (colour);
        g.strokePath (shackle, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.fillRoundedRectangle (body, 2.0f);
        // The keyhole is painted in the panel colour rather than cut out, so it looks like a hole
        // where the lock sits on a panel.
        g.setColour (p.panel);
        g.fillEllipse (juce::Rectangle<float> (2.6f, 2.6f).withCentre (body.getCentre().translated (0.0f, -0.6f)));
        g.fillRect (juce::Rectangle<float> (1.2f, 2.6f).withCentre (body.getCentre().translated (0.0f, 1.4f)));
    });
}

juce::Image buttonStrip (const Palette& p, int scale, ButtonIcon icon)
{
    const int width = icon == ButtonIcon::save ? saveButtonWidth : smallButtonSize;
    const int height = smallButtonSize;

    return makeStrip (width, height, 2, scale, [&] (juce::Graphics& g, int frame) {
        const bool pressed = frame == 1;
        const juce::Rectangle<float> r (0.0f, 0.0f, (float) width, (float) height);
        // The settings button has no body, so its frames stay transparent around the cog.
        if (icon != ButtonIcon::settings)
            fillButtonBody (g, p, r.reduced (0.5f), pressed);

        const auto colour = pressed ? p.accent : p.text;
        g.setColour (colour);
        switch (icon)
        {
            case ButtonIcon::previous:
            case ButtonIcon::next:
                g.strokePath (chevron (r.getCentre(), 4.5f, icon == ButtonIcon::previous),
                              juce::PathStrokeType (1.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
                break;
            case ButtonIcon::save:
                g.setFont (uiFont (10.5f, true));
                g.drawText ("SAVE", r, juce::Justification::centred, false);
                break;
            case ButtonIcon::settings:
            {
                auto cog = gear (r.getCentre(), 9.0f, 6.8f, 8);
                cog.addEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre (r.getCentre()));
                // Even-odd filling turns the ellipse added inside the gear into a hole. With
                // non-zero winding the result would depend on the directions in which the two
                // outlines run.
                cog.setUsingNonZeroWinding (false);
                g.setColour (pressed ? p.accent : p.caption);
                g.fillPath (cog);
                break;
            }
        }
    });
}

void drawWordmark (juce::Graphics& g, const Palette& p, juce::Rectangle<float> area)
{
    // The product's logo (the one the About window shows) in front of the name.
    const auto mark = juce::Rectangle<float> (26.0f, 26.0f).withCentre ({ area.getX() + 13.0f, area.getCentreY() });
    if (auto logo = createDrawableFromSvgText (KorvalinResources::KorvalinLogo_svg, (size_t) KorvalinResources::KorvalinLogo_svgSize))
    {
        // The logo's own orange is swapped for the theme's accent. The replacement looks for this
        // exact colour, so a logo redrawn in another shade would keep its own.
        logo->replaceColour (juce::Colour (0xfff25e0d), p.accent);
        logo->drawWithin (g, mark, juce::RectanglePlacement::centred, 1.0f);
    }

    auto font = uiFont (19.0f, true);
    font.setExtraKerningFactor (0.16f);
    g.setFont (font);
    g.setColour (p.text);
    // The mark takes the first 26 pixels and the text starts at 36. If the logo can't be read, the
    // text still keeps this place.
    const auto textArea = area.withTrimmedLeft (36.0f);
    g.drawText ("KORVALIN", textArea, juce::Justification::centredLeft, false);

    // The width is measured with the tracked bold font, so the smaller text begins 10 pixels after
    // the word even if its font or spacing changes. The shift of 1.5 down brings the smaller
    // letters nearer to the baseline of the large ones.
    const float wordWidth = font.getStringWidthFloat ("KORVALIN");
    g.setFont (captionFont());
    g.setColour (p.caption);
    g.drawText ("ROOM REVERB", textArea.withTrimmedLeft (wordWidth + 10.0f).translated (0.0f, 1.5f),
                juce::Justification::centredLeft, false);
}

juce::Image background (const Palette& p, int scale)
{
    const auto& l = getLayout();
    return makePicture (baseWidth, baseHeight, scale, [&] (juce::Graphics& g) {
        // Painting runs from back to front. The wells and frames that may lie on a card come after
        // the cards, whose panel fill would otherwise cover them.
        g.fillAll (p.background);

        // Header bar.
        g.setColour (p.panel);
        g.fillRect (0, 0, baseWidth, headerHeight);
        g.setColour (p.hairline);
        g.fillRect (0, headerHeight - 1, baseWidth, 1);
        drawWordmark (g, p, l.wordmark.toFloat());

        // The preset name sits in a well between its arrows.
        const auto wellOf = [&] (juce::Rectangle<int> r, float radius) {
            g.setColour (p.well);
            g.fillRoundedRectangle (r.toFloat(), radius);
            g.setColour (p.hairline);
            g.drawRoundedRectangle (r.toFloat().reduced (0.5f), radius, 1.0f);
        };
        wellOf (l.presetName, 4.0f);

        // Cards with their titles.
        for (const auto& card : l.cards)
        {
            const auto r = card.bounds.toFloat();
            juce::Path shape;
            shape.addRoundedRectangle (r, 6.0f);
            // The theme is recognised by its exact name; any other name gets the faint shadow.
            juce::DropShadow (juce::Colours::black.withAlpha (p.themeName == "Dark" ? 0.35f : 0.06f), 4, { 0, 1 })
                .drawForPath (g, shape);
            g.setColour (p.panel);
            g.fillPath (shape);
            g.setColour (p.hairline);
            g.drawRoundedRectangle (r.reduced (0.5f), 6.0f, 1.0f);

            g.setColour (p.text);
            g.setFont (titleFont());
            g.drawText (card.title, r.withTrimmedLeft (12.0f).withTrimmedTop (8.0f).withHeight (16.0f),
                        juce::Justification::centredLeft, false);
            g.setColour (p.accent);
            // The title's line ends 24 pixels below the card's top, so this accent bar at 26 sits
            // just beneath it.
            g.fillRect (r.getX() + 12.0f, r.getY() + 26.0f, 14.0f, 2.0f);
        }

        // Captions.
        g.setFont (captionFont());
        g.setColour (p.caption);
        for (const auto& control : l.controls)
            drawTracked (g, control.caption, control.captionBounds.toFloat(), juce::Justification::centred);
        for (const auto& caption : l.captions)
            drawTracked (g, caption.text, caption.bounds.toFloat(), juce::Justification::centred);

        // Frames behind the room plan, the model picture, the model name and the room texts.
        g.setColour (p.well);
        g.fillRect (l.roomView.toFloat());
        g.setColour (p.hairline);
        // The frame goes one pixel outside the room view's bounds, so a view placed exactly there
        // does not hide it.
        g.drawRect (l.roomView.toFloat().expanded (1.0f), 1.0f);
        wellOf (l.modelImage.expanded (1), 3.0f);
        wellOf (l.modelName, 4.0f);

        // The room texts are read-outs, not buttons: no body around them, a hairline under each.
        g.setColour (p.hairline);
        for (const auto& field : l.roomFields)
            g.fillRect ((float) field.bounds.getX() + 3.0f, (float) field.bounds.getBottom() - 1.0f,
                        (float) field.bounds.getWidth() - 6.0f, 1.0f);

        // The room plan zooms with the wheel: its card says so.
        g.setFont (captionFont());
        g.setColour (p.caption);
        for (const auto& card : l.cards)
            if (card.title == "ROOM")
                drawTracked (g, "SCROLL TO ZOOM", card.bounds.toFloat().withTrimmedRight (12.0f).withTrimmedTop (8.0f).withHeight (16.0f),
                             juce::Justification::centredRight);

        // Meter scale.
        g.setFont (uiFont (9.5f));
        for (const auto dB : { 6, 0, -6, -12, -24 })
        {
            // Positions count upwards from the meter's bottom, as in meterStrip: 0 falls on the
            // bottom edge and 1 on the top. Each label is 12 high and centred on its mark, ending
            // 8 pixels left of the meter, with the tick between the two.
            const float y = (float) l.leftMeter.getBottom() - (float) meterPositionOfDecibels ((double) dB) * (float) meterHeight;
            g.setColour (p.caption);
            g.drawText (dB > 0 ? "+" + juce::String (dB) : juce::String (dB),
                        juce::Rectangle<float> ((float) l.leftMeter.getX() - 36.0f, y - 6.0f, 28.0f, 12.0f),
                        juce::Justification::centredRight, false);
            g.setColour (p.hairline);
            g.fillRect ((float) l.leftMeter.getX() - 6.0f, y - 0.5f, 4.0f, 1.0f);
        }
        g.setColour (p.hairline);
        g.drawRect (l.leftMeter.getUnion (l.rightMeter).toFloat().expanded (1.0f), 1.0f);
    });
}

juce::Image floorPlan (const Palette& p, int scale, const RoomPlan& plan)
{
    return makePicture (modelImageWidth, modelImageHeight, scale, [&] (juce::Graphics& g) {
        const juce::Rectangle<float> all (0.0f, 0.0f, (float) modelImageWidth, (float) modelImageHeight);
        g.setColour (p.well);
        g.fillRect (all);

        // A faint 1 m grid would be noise at this size; the caption carries the numbers instead.
        const auto area = all.reduced (12.0f).withTrimmedBottom (14.0f);
        // The floor of 1 m prevents a division by zero for an empty plan and limits the
        // enlargement of tiny ones. The caption still shows the plan's own numbers.
        const float width = juce::jmax (1.0f, plan.width), length = juce::jmax (1.0f, plan.length);
        // The smaller of the two ratios lets the room fit both ways with its proportions kept. A 6
        // x 4 m room in an area of 120 x 60 gets min(20, 15) = 15 pixels per metre and is drawn 90
        // x 60.
        const float pixelsPerMetre = juce::jmin (area.getWidth() / width, area.getHeight() / length);
        const auto room = juce::Rectangle<float> (width * pixelsPerMetre, length * pixelsPerMetre).withCentre (area.getCentre());

        juce::Path roomShape;
        roomShape.addRectangle (room);
        juce::DropShadow (juce::Colours::black.withAlpha (0.25f), 4, { 0, 1 }).drawForPath (g, roomShape);
        g.setColour (juce::Colours::white);
        g.fillRect (room);
        g.setColour (juce::Colour (0xff8a857e));
        g.drawRect (room, 1.0f);

        const auto toPixels = [&] (float x, float y) {
            // Plan coordinates are metres from the lower left corner with y going up, so y is
            // taken off the bottom edge. In a room 6 m wide, x = 3 lands in the middle.
            return juce::Point<float> (room.getX() + x / width * room.getWidth(), room.getBottom() - y / length * room.getHeight());
        };

        // The clip cuts off direction lines and markers that reach past the walls. It must be
        // undone before the caption, which lies outside the room and would otherwise vanish.
        g.saveState();
        g.reduceClipRegion (room.toNearestInt());
        const float line = 9.0f;
        // Speakers go first, so a microphone at the same spot is drawn over them.
        drawMarker (g, toPixels (plan.spk1X, plan.spk1Y), plan.spk1Angle, true, speakerColour, 2.6f, line);
        drawMarker (g, toPixels (plan.spk2X, plan.spk2Y), plan.spk2Angle, true, speaker2Colour, 2.6f, line);
        drawMarker (g, toPixels (plan.mic1X, plan.mic1Y), plan.mic1Angle, false, micColour, 2.6f, line);
        drawMarker (g, toPixels (plan.mic2X, plan.mic2Y), plan.mic2Angle, false, mic2Colour, 2.6f, line);
        g.restoreState();

        g.setColour (p.caption);
        g.setFont (captionFont());
        // Whole sizes ask for no decimals and others for one, so 5 by 4.5 metres reads without a
        // needless ".0". The sign between them is not ASCII, so its bytes go through fromUTF8.
        const auto size = juce::String (plan.width, plan.width == std::floor (plan.width) ? 0 : 1) + juce::String::fromUTF8 (" \xc3\x97 ")
                          + juce::String (plan.length, plan.length == std::floor (plan.length) ? 0 : 1) + " m";
        g.drawText (size, all.withTrimmedLeft (8.0f).withTrimmedRight (8.0f).removeFromBottom (18.0f),
                    juce::Justification::centredLeft, false);
        // This shares the bottom line with the size, one aligned left and the other right.
        g.drawText (plan.midSide ? "M/S" : "L/R", all.withTrimmedLeft (8.0f).withTrimmedRight (8.0f).removeFromBottom (18.0f),
                    juce::Justification::centredRight, false);
    });
}
} // namespace artwork

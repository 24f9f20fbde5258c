/*
 * Small painting and colour functions that work on the juce::Graphics, component or colour passed
 * in and keep no state of their own. The Coloured variants set the colour and then draw, so that
 * colour stays current in the context afterwards, while the plain ones draw with whatever colour
 * is already set. Button helpers pick a colour from the toggle state first and then replace its
 * alpha when the button is disabled.
 */
#include "skin/DrawingHelpers.h"

#include "skin/ColourIds.h"
#include "skin/EmbeddedFonts.h"
#include "skin/GlobalGuiTheme.h"

void fillRoundedRect (juce::Graphics& g, juce::Rectangle<int> r, float cornerSize)
{
    g.fillRoundedRectangle (r.toFloat(), cornerSize);
}

void fillRoundedRectColoured (juce::Graphics& g, juce::Rectangle<int> r, juce::Colour colour, float cornerSize)
{
    g.setColour (colour);
    fillRoundedRect (g, r, cornerSize);
}

void fillRoundedRectOnSide (juce::Graphics& g, juce::Rectangle<float> r, int side, juce::Colour colour, float cornerSize)
{
    // All corners start rounded and a matching side squares off two of them, so 0, negative values
    // and values above 16 keep all four.
    bool topLeft = true, topRight = true, bottomLeft = true, bottomRight = true;

    if (side == 1)
        topRight = bottomRight = false;
    else if (side == 2)
        topLeft = bottomLeft = false;
    else if (side == 16)
        topLeft = topRight = false;
    else if (side >= 3 && side <= 15)
        bottomLeft = bottomRight = false;

    juce::Path path;
    path.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), cornerSize, cornerSize,
                              topLeft, topRight, bottomLeft, bottomRight);
    g.setColour (colour);
    g.fillPath (path);
}

void drawRoundedRectOutline (juce::Graphics& g, juce::Rectangle<int> r, float cornerSize, float thickness)
{
    // A stroke is centred on its path, so the path moves in by half the thickness and its radius
    // shrinks by the same amount. Corner size 4 and thickness 1 give a path radius of 3.5 and an
    // outer edge of radius 4.
    const auto inner = r.toFloat().reduced (thickness / 2.0f);
    g.drawRoundedRectangle (inner, cornerSize - thickness / 2.0f, thickness);
}

void drawRoundedRectOutlineColoured (juce::Graphics& g, juce::Rectangle<int> r, juce::Colour colour,
                                     float cornerSize, float thickness)
{
    g.setColour (colour);
    drawRoundedRectOutline (g, r, cornerSize, thickness);
}

void drawRoundedRectColoured (juce::Graphics& g, juce::Rectangle<int> r, juce::Colour colour, float thickness)
{
    // The corners come out square, since this forwards to the plain rectangle outline.
    drawRectColoured (g, r.toFloat(), colour, thickness);
}

void fillAndOutlineRoundedRect (juce::Graphics& g, juce::Rectangle<int> r, juce::Colour fill,
                                juce::Colour outline, float cornerSize, float thickness)
{
    // Clamped so that a rectangle under two pixels wide or high gives an empty inner area instead
    // of a negative size; the fill is then skipped and only the outline is drawn.
    const juce::Rectangle<int> inner (r.getX() + 1, r.getY() + 1,
                                      juce::jmax (0, r.getWidth() - 2), juce::jmax (0, r.getHeight() - 2));

    if (! inner.isEmpty())
        fillRoundedRectColoured (g, inner, fill, cornerSize);

    drawRoundedRectOutlineColoured (g, r, outline, cornerSize, thickness);
}

void drawRectColoured (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour colour, float thickness)
{
    g.setColour (colour);
    g.drawRect (r, thickness);
}

void drawIntRectColoured (juce::Graphics& g, juce::Rectangle<int> r, juce::Colour colour, int thickness)
{
    g.setColour (colour);
    g.drawRect (r, thickness);
}

void fillRectColoured (juce::Graphics& g, juce::Rectangle<int> r, juce::Colour colour)
{
    g.setColour (colour);
    g.fillRect (r);
}

void fillHorizontalLine (juce::Graphics& g, float y, float left, float right, float thickness)
{
    g.fillRect (juce::Rectangle<float> (left, y - thickness / 2.0f, right - left, thickness));
}

void drawMarginLine (juce::Graphics& g, juce::Rectangle<int> r, const juce::BorderSize<int>& margins, juce::Colour colour)
{
    g.setColour (colour);
    // Only the width of r is used. The line is placed from the origin of g, so r is taken to start
    // at 0, 0: width 100 with margins of 5 left and right gives a line from 5 to 95.
    g.fillRect (juce::Rectangle<float> ((float) margins.getLeft(), (float) margins.getTop(),
                                        (float) (r.getWidth() - margins.getLeftAndRight()), 1.0f));
}

void drawSliderThumbShape (juce::LookAndFeel& lf, juce::Graphics& g, float x, float y, float width, float height)
{
    juce::Path path;
    // Inset by half a pixel, so the one-pixel stroke centred on this path stays inside the given
    // box.
    path.addRoundedRectangle (x + 0.5f, y + 0.5f, width - 1.0f, height - 1.0f, 2.0f);

    const auto base = lf.findColour (juce::TextButton::buttonColourId);
    g.setGradientFill (juce::ColourGradient (base.brighter (0.2f), 0.0f, 0.0f,
                                             base.darker (0.25f), 0.0f, height, false));
    g.fillPath (path);

    const auto brightness = base.getBrightness();
    const auto alpha = base.getFloatAlpha();

    // The highlight's transform divides by height, so a zero height must not reach it.
    if (height > 0.0f)
    {
        // Squaring the brightness makes the highlight fade quickly on dark faces: an opaque base
        // of brightness 0.5 gets alpha 0.4 * 0.25 = 0.1.
        g.setColour (juce::Colours::white.withAlpha (0.4f * alpha * brightness * brightness));
        // Moves the outline down one pixel, then squeezes it vertically about the origin. With y 0
        // and height 20 the factor is 0.92, so the edges at 0.5 and 19.5 land at 1.38 and 18.86,
        // inside the dark outline that is stroked last.
        g.strokePath (path, juce::PathStrokeType (1.0f),
                      juce::AffineTransform::translation (0.0f, 1.0f).scaled (1.0f, (height - 1.6f) / height));
    }

    g.setColour (juce::Colours::black.withAlpha (0.4f * alpha));
    g.strokePath (path, juce::PathStrokeType (1.0f));
}

juce::Colour buttonTextColour (const juce::Button& button)
{
    const auto colour = button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                                   : juce::TextButton::textColourOffId);
    return button.isEnabled() ? colour : colour.withAlpha (0.5f);
}

void drawButtonLabel (juce::Graphics& g, const juce::Button& button, juce::Rectangle<int> area,
                      const juce::Font& font, juce::Justification justification)
{
    g.setColour (buttonTextColour (button));
    g.setFont (font);
    g.drawText (button.getButtonText(), area, justification, false);
}

juce::Colour chooseStateColour (bool flag, bool enabled, juce::Colour a, juce::Colour b)
{
    const auto colour = flag ? a : b;
    return enabled ? colour : colour.withAlpha (0.5f);
}

juce::Colour darkerIf (juce::Colour colour, bool flag)
{
    return flag ? colour.darker (0.15f) : colour;
}

juce::Colour translucentIf (juce::Colour colour, bool flag)
{
    // The alpha is replaced, not multiplied, so a colour fainter than 0.15 becomes more opaque.
    return flag ? colour.withAlpha (0.15f) : colour;
}

juce::Colour findOwnColour (const juce::Component& component, int colourId)
{
    if (component.isColourSpecified (colourId))
        return component.findColour (colourId);

    // The look-and-feel may itself come from a parent component, so this result can change when
    // the component is moved to another parent; colours set on the parents are still ignored.
    return component.getLookAndFeel().findColour (colourId);
}

void drawButtonFocusOutline (juce::Graphics& g, const juce::Button& button)
{
    const auto id = button.getToggleState() ? buttonOutlineOnColourId : buttonOutlineColourId;
    const auto colour = findOwnColour (button, id);

    // Must come before withAlpha below, which replaces the alpha and would turn a fully
    // transparent colour into a visible outline.
    if (colour.isTransparent())
        return;

    g.setColour (colour.withAlpha (button.isEnabled() ? 1.0f : 0.5f));
    drawRoundedRectOutline (g, button.getLocalBounds(), 4.0f, 1.0f);
}

void applyTextButtonThemeColours (juce::Component& component, const GlobalGuiTheme& theme)
{
    component.setColour (juce::TextButton::buttonColourId, theme.colours[themeConfirm]);
    component.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    component.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
}

void applyThemeTextColours (juce::Component& component)
{
    // Shares the existing theme object, or creates one for the length of this call if nobody holds
    // it. The colours are stored in the component, so they outlast the pointer.
    juce::SharedResourcePointer<GlobalGuiTheme> theme;
    component.setColour (juce::TextButton::textColourOnId, theme->colours[themeText]);
    component.setColour (juce::TextButton::textColourOffId, theme->colours[themeText]);
}

juce::Font makeDefaultFont (float height)
{
    // withHeight returns a changed copy, so the shared label font keeps its own height. A height
    // of 20 gives a font of height 16.
    return EmbeddedFonts::labelFont().withHeight (height * 0.8f);
}

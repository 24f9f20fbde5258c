/*
 * Turns a skin element into a one-line text component and keeps what it paints current. The
 * element is first read into an Appearance, and apply() then lays that over the defaults set by
 * the plain constructor. Text arrives through setText(), either from the owner or as a bound
 * parameter's display text, and paint() draws background, shadow and text in that order from the
 * stored members.
 */
#include "widgets/TextDisplay.h"

#include "skin/DrawingHelpers.h"
#include "skin/Skin.h"
#include "skin/SkinFont.h"
#include "skin/SkinAttributes.h"

juce::String TextDisplay::defaultShadow()
{
    return juce::String::repeatedString (juce::String::charToString ((juce::juce_wchar) 0x00a5), 200);
}

TextDisplay::Appearance TextDisplay::Appearance::read (const juce::ValueTree& element, Skin& skin)
{
    Appearance a;
    a.name = element["name"].toString();
    a.bounds = readBoundsAttributes (element);

    // One bad dimension replaces both: 200 x 0 becomes 150 x 30, not 200 x 30. The position read
    // from the element is kept.
    if (a.bounds.getWidth() <= 0 || a.bounds.getHeight() <= 0)
        a.bounds.setSize (150, 30);

    a.placeholder = element["placeholder"].toString();
    // Tests for presence, not content: an attribute given as an empty string switches the shadow
    // text off, while an absent one selects the default row.
    a.shadow = element.hasProperty ("shadow") ? element["shadow"].toString() : defaultShadow();

    if (element.hasProperty ("justification"))
        a.justification = parseJustification (element["justification"].toString());

    const auto fontElement = element.getChildWithName ("font");

    if (fontElement.isValid())
        a.font = readSkinFont (fontElement, skin);

    if (element.hasProperty ("txtCol"))
        a.textColour = readColourAttribute (element, "txtCol");
    if (element.hasProperty ("bkgCol"))
        a.backgroundColour = readColourAttribute (element, "bkgCol");
    if (element.hasProperty ("shdCol"))
        a.shadowColour = readColourAttribute (element, "shdCol");

    return a;
}

TextDisplay::TextDisplay (const juce::String& nameOfComponent, const juce::String& initialText)
    : juce::Component (nameOfComponent), text (initialText), shadow (defaultShadow())
{
    setColour (backgroundColourId, juce::Colour (0x00000000));
    setColour (textColourId, juce::Colour (0xff000000));
    setColour (shadowColourId, juce::Colour (0x00000000));
}

// The name is passed up here because apply() does not use Appearance::name.
TextDisplay::TextDisplay (const juce::ValueTree& element, Skin& skin, DeferBinding)
    : TextDisplay (element.isValid() ? element["name"].toString() : juce::String(), {})
{
    apply (Appearance::read (element, skin));
}

TextDisplay::TextDisplay (const juce::ValueTree& element, Skin& skin)
    : TextDisplay (element, skin, deferBinding)
{
    // Runs after the delegated constructor has applied the appearance. A subclass that starts from
    // deferBinding must make both calls itself; during this constructor a virtual call would not
    // yet reach its overrides.
    bindFromXml (element, skin.getContext());
    createContainer (element, *this);
}

TextDisplay::~TextDisplay() = default;

// An empty optional leaves the current value alone, so the constructor's colours and the member
// defaults survive for attributes the element lacks.
void TextDisplay::apply (const Appearance& a)
{
    setBounds (a.bounds);
    placeholder = a.placeholder;
    shadow = a.shadow;

    if (a.justification && *a.justification != justification)
    {
        justification = *a.justification;
        repaint();
    }

    if (a.font)
        font = *a.font;

    if (a.textColour)
        setColour (textColourId, *a.textColour);
    if (a.backgroundColour)
        setColour (backgroundColourId, *a.backgroundColour);
    if (a.shadowColour)
        setColour (shadowColourId, *a.shadowColour);
}

void TextDisplay::setText (const juce::String& newText)
{
    // A parameter change that yields the same display text ends here, without a repaint or a new
    // text measurement.
    if (newText == text)
        return;

    text = newText;
    repaint();
    updateTooltip();
}

void TextDisplay::setPlaceholder (const juce::String& newPlaceholder)
{
    if (newPlaceholder == placeholder)
        return;

    placeholder = newPlaceholder;

    // The placeholder is on screen only while the text is empty; otherwise nothing visible has
    // changed.
    if (text.isEmpty())
        repaint();
}

void TextDisplay::setFont (const juce::Font& newFont)
{
    if (newFont == font)
        return;

    font = newFont;
    repaint();
}

void TextDisplay::setTooltipOnOverflow (bool shouldShow)
{
    tooltipOnOverflow = shouldShow;
    updateTooltip();
}

void TextDisplay::updateTooltip()
{
    if (! tooltipOnOverflow)
        return;

    // A text 180 wide in an area 150 wide gets the tooltip; one exactly 150 wide fits and clears
    // it.
    const auto overflows = (float) font.getStringWidth (text) > getTextArea().getWidth();
    setTooltip (overflows ? text : juce::String());
}

juce::Rectangle<float> TextDisplay::getTextArea()
{
    return getLocalBounds().toFloat();
}

void TextDisplay::mouseDown (const juce::MouseEvent&)
{
}

void TextDisplay::paint (juce::Graphics& g)
{
    const auto background = findColour (backgroundColourId);

    if (background.getAlpha() != 0)
    {
        fillRoundedRectColoured (g, getLocalBounds(), background, 3.5f);
    }

    const auto area = getTextArea();
    g.setFont (font);

    const auto shadowColour = findColour (shadowColourId);

    // Drawn before the text so that it lies behind it, with the same font, area and justification
    // so that the two line up.
    if (shadowColour.getAlpha() != 0)
    {
        g.setColour (shadowColour);
        g.drawText (shadow, area, justification, false);
    }

    // A text that shows its whole self in a tooltip when cut (the preset names) ends in an
    // ellipsis where it is cut, so that the cut is seen.
    g.setColour (findColour (textColourId));
    g.drawText (text.isEmpty() ? placeholder : text, area, justification, tooltipOnOverflow);
}

void TextDisplay::colourChanged()
{
    repaint();
}

void TextDisplay::updateFromParameter (Parameter* parameter)
{
    setText (parameter->getDisplayText());
}

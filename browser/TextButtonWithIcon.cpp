/*
 * Draws a text button with an icon on its left that follows the colour of the text. setIcon makes
 * a separate copy of the drawable for each button state, and chooseIcon keeps the copy for the
 * present state as the one visible child. updateIconColours tints the copies by replacing the
 * colour each was last given, so iconColours must match what the copies really hold. The toggle is
 * also tied to a parameter, written when the button changes and read back in updateFromParameter.
 */
#include "browser/TextButtonWithIcon.h"

#include "skin/DrawingHelpers.h"
#include "skin/IconButtonFactory.h"

#include <cmath>

TextButtonWithIcon::TextButtonWithIcon (const juce::String& name)
    : juce::TextButton (name)
{
    iconColours.fill (juce::Colour (0xff000000));
    setWantsKeyboardFocus (false);
}

TextButtonWithIcon::TextButtonWithIcon (const juce::String& name, const juce::Drawable& icon)
    : TextButtonWithIcon (name)
{
    setIcon (icon);
}

TextButtonWithIcon::~TextButtonWithIcon()
{
    if (currentIcon != nullptr)
        removeChildComponent (currentIcon);
}

void TextButtonWithIcon::installAsIconButtonMaker()
{
    IconButtonFactory::setMaker ([] (const juce::String& name, const juce::Drawable& icon) -> std::unique_ptr<juce::Button>
                                 { return std::make_unique<TextButtonWithIcon> (name, icon); });
}

int TextButtonWithIcon::copyIndex (bool over, bool enabled, bool toggled)
{
    // Disabled wins over mouse-over. Each Off index must be even, with its On copy right after it,
    // and the disabled pair must come last: updateIconColours works out both flags from the index
    // alone.
    const int state = ! enabled ? disabledOff : (over ? overOff : normalOff);
    return state + (toggled ? 1 : 0);
}

juce::Colour TextButtonWithIcon::getIconColour (bool over, bool enabled, bool toggled) const
{
    return iconColours[(size_t) copyIndex (over, enabled, toggled)];
}

void TextButtonWithIcon::setIcon (const juce::Drawable& icon)
{
    if (currentIcon != nullptr)
        removeChildComponent (currentIcon);

    // The loop below deletes the old copies, so the pointer must be cleared first; otherwise
    // chooseIcon would compare and remove a deleted child.
    currentIcon = nullptr;

    for (auto& copy : icons)
    {
        copy = icon.createCopy();
        // The icon is decoration: clicks belong to the button and never move the focus.
        copy->setInterceptsMouseClicks (false, false);
        copy->setMouseClickGrabsKeyboardFocus (false);
    }

    buttonStateChanged();
    // Fresh copies hold their original colours, so the record goes back to black before tinting.
    // With the former tint left in it, the replacement would find nothing to change. Parts of an
    // icon that are not black keep their colour.
    iconColours.fill (juce::Colour (0xff000000));
    updateIconColours();
}

void TextButtonWithIcon::setIconScale (float newScale)
{
    if (juce::approximatelyEqual (newScale, iconScale))
        return;

    iconScale = newScale;
    resized();
}

void TextButtonWithIcon::fitToHeight (int height)
{
    // A negative height means keeping the present one and fitting only the width.
    if (height < 0)
        height = getHeight();

    const auto font = getLookAndFeel().getTextButtonFont (*this, height);
    const auto h = (float) height;
    // This is the text's width, the space textOffset reserves on the left, and a gap on the right.
    // Change it together with textOffset, or the text no longer fits its area.
    const auto width = font.getStringWidth (getButtonText()) + (int) (iconScale * h)
                       + (int) std::ceil (textScale * h) + (int) std::ceil (textScale * h * 0.75f) + 6;
    setSize (width, height);
}

void TextButtonWithIcon::updateIconColours()
{
    const auto off = findColour (juce::TextButton::textColourOffId);
    const auto on = findColour (juce::TextButton::textColourOnId);

    for (int i = 0; i < numCopies; ++i)
    {
        const bool toggled = (i % 2) == 1;
        const bool enabled = i < disabledOff;
        const auto colour = chooseStateColour (toggled, enabled, on, off);

        if (icons[(size_t) i] != nullptr)
            icons[(size_t) i]->replaceColour (iconColours[(size_t) i], colour);

        iconColours[(size_t) i] = colour;
    }

    repaint();
}

void TextButtonWithIcon::chooseIcon()
{
    auto* chosen = icons[(size_t) copyIndex (isMouseOver (false), isEnabled(), getToggleState())].get();

    // This runs on each state change, so the child is swapped only when another copy is due.
    // Before setIcon both pointers are null and it ends here.
    if (chosen == currentIcon)
        return;

    if (currentIcon != nullptr)
        removeChildComponent (currentIcon);

    currentIcon = chosen;

    if (currentIcon != nullptr)
    {
        addAndMakeVisible (currentIcon);
        // placeIcon fits only the current copy, so one that was hidden during a resize must be
        // placed when it appears.
        placeIcon();
    }
}

void TextButtonWithIcon::placeIcon()
{
    const auto h = getHeight();
    // At height 20 and scale 0.55 the icon is 11 pixels square with a margin of 4, placed at x 10
    // and y 4.
    const auto s = (int) ((float) h * iconScale);
    const auto m = (h - s) / 2;
    iconBounds = { m + 6, m, s, s };

    if (currentIcon != nullptr)
        currentIcon->setTransformToFit (iconBounds.toFloat(), juce::RectanglePlacement::centred);
}

int TextButtonWithIcon::textOffset() const
{
    const auto h = (float) getHeight();
    return (int) (iconScale * h) + (int) std::ceil (textScale * h * 0.75f) + 6;
}

//==================================================================================================
void TextButtonWithIcon::lookAndFeelChanged()
{
    juce::TextButton::lookAndFeelChanged();
    updateIconColours();
}

void TextButtonWithIcon::enablementChanged()
{
    juce::TextButton::enablementChanged();
    chooseIcon();
}

void TextButtonWithIcon::resized()
{
    juce::TextButton::resized();
    placeIcon();
}

void TextButtonWithIcon::colourChanged()
{
    juce::TextButton::colourChanged();
    // setColour leads here, so the icon follows a new text colour without a further call.
    updateIconColours();
}

void TextButtonWithIcon::buttonStateChanged()
{
    juce::TextButton::buttonStateChanged();
    chooseIcon();

    // Mouse-over changes land here too; only a changed toggle is written.
    if (auto* parameter = getParameter (0); parameter != nullptr && parameter->getBoolValue() != getToggleState())
        setBoolValue (getToggleState());
}

void TextButtonWithIcon::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    auto& lf = getLookAndFeel();
    const auto background = findColour (getToggleState() ? juce::TextButton::buttonOnColourId
                                                          : juce::TextButton::buttonColourId);
    lf.drawButtonBackground (g, *this, background, isMouseOver, isButtonDown);

    const auto offset = textOffset();
    // A button narrower than the offset gets an empty text area instead of a negative width.
    const juce::Rectangle<int> area (offset, 0, juce::jmax (0, getWidth() - offset), getHeight());
    drawButtonLabel (g, *this, area, lf.getTextButtonFont (*this, getHeight()), juce::Justification::centredLeft);
}

void TextButtonWithIcon::updateFromParameter (Parameter* parameter)
{
    if (parameter != nullptr)
        setToggleState (parameter->getBoolValue(), juce::dontSendNotification);
}

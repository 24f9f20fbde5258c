/*
 * Keeps a toggle state, a bool parameter and a tick drawable in step. A toggle enters through
 * buttonStateChanged, which writes the parameter; a parameter change enters through
 * updateFromParameter; both end in updateIcon. The geometry is computed from the current size and
 * text on demand, except for tickBounds, which remembers where the tick was last fitted so that
 * paintButton can notice a move.
 */
#include "widgets/CheckBox.h"

#include "skin/DrawingHelpers.h"
#include "skin/GlobalGuiTheme.h"
#include "skin/SvgIcons.h"

namespace
{
    const char* const tickSvg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512">)"
        R"(<path d="M468 112 C484 128 484 152 468 168 L212 424 C196 440 172 440 156 424 L44 312 C28 296 28 272 44 256 C60 240 84 240 100 256 L184 340 L412 112 C428 96 452 96 468 112 Z" fill="#000000"/>)"
        R"(</svg>)";

    // The alpha is replaced, not scaled: a colour with alpha 0.3 comes out at 1.0 when enabled and
    // 0.5 when disabled. Fully transparent colours pass unchanged, so paintButton can still skip
    // them.
    juce::Colour withEnablementAlpha (juce::Colour colour, bool enabled)
    {
        return colour.isTransparent() ? colour : colour.withAlpha (enabled ? 1.0f : 0.5f);
    }
}

CheckBox::CheckBox (const juce::String& name)
    : juce::TextButton (name)
{
    // Created first because updateIcon, placeTick and the change callbacks use icon without a null
    // check.
    icon = createDrawableFromSvgText (tickSvg);
    setWantsKeyboardFocus (false);
    setClickingTogglesState (true);

    // Clicks on the tick must fall through to the button, or a ticked box could not be unticked
    // there.
    icon->setInterceptsMouseClicks (false, false);
    icon->setMouseClickGrabsKeyboardFocus (false);
    addChildComponent (*icon);

    updateIcon();
}

CheckBox::~CheckBox() = default;

void CheckBox::updateIcon()
{
    icon->setAlpha (isEnabled() ? 1.0f : 0.5f);
    icon->setVisible (getToggleState());
}

juce::Rectangle<int> CheckBox::getBoxBounds() const
{
    // At 100 x 20 the side is 20; the box starts at x = 0 with a text and at 50 - 10 = 40 without
    // one.
    const auto side = juce::jmin (getWidth(), getHeight());
    const auto left = getButtonText().isEmpty() ? getWidth() / 2 - side / 2 : 0;
    return { left, getHeight() / 2 - side / 2, side, side };
}

juce::Rectangle<int> CheckBox::getTickBounds() const
{
    const auto box = getBoxBounds();
    const auto s = box.getWidth();
    // A fifth is left free on each side: a box of 20 gives 20 - 8 = 12.
    const auto side = juce::jmax (0, (int) ((float) s - 2.0f * 0.2f * (float) s));
    return juce::Rectangle<int> (side, side).withCentre (box.getCentre());
}

juce::Rectangle<int> CheckBox::getTextBounds() const
{
    // At height 20 the text starts at 24, four pixels after a box of 20.
    const auto left = (int) (1.2f * (float) getHeight());
    return { left, 0, juce::jmax (0, getWidth() - left), getHeight() };
}

void CheckBox::lookAndFeelChanged()
{
    juce::TextButton::lookAndFeelChanged();

    // The tick keeps the theme's colour once recoloured: black is replaced only while it is there.
    juce::SharedResourcePointer<GlobalGuiTheme> theme;
    icon->replaceColour (juce::Colours::black, theme->getColour (0));
}

void CheckBox::enablementChanged()
{
    juce::TextButton::enablementChanged();
    updateIcon();
}

void CheckBox::resized()
{
    placeTick();
}

void CheckBox::placeTick()
{
    tickBounds = getTickBounds();
    icon->setTransformToFit (tickBounds.toFloat(), juce::RectanglePlacement::centred);
}

void CheckBox::paintButton (juce::Graphics& g, bool, bool)
{
    // The box moves when a text is given or taken away, which the button does not announce.
    if (getTickBounds() != tickBounds)
        placeTick();

    const auto enabled = isEnabled();
    const auto box = getBoxBounds();

    const auto fill = withEnablementAlpha (findColour (fillColourId), enabled);

    if (! fill.isTransparent())
    {
        fillRoundedRectColoured (g, box, fill, 4.0f);
    }

    const auto outline = withEnablementAlpha (findColour (outlineColourId), enabled);

    if (! outline.isTransparent())
    {
        drawRoundedRectOutlineColoured (g, box, outline, 4.0f, 1.0f);
    }

    if (getButtonText().isEmpty())
        return;

    // The text-button font grows with the height it is given: at height 0 the text would vanish.
    g.setFont (getLookAndFeel().getTextButtonFont (*this, getHeight()));
    // Unlike the box colours, the text keeps its own alpha and is halved when disabled: 0.8
    // becomes 0.4.
    const auto textColour = findColour (juce::Label::textColourId);
    g.setColour (textColour.withMultipliedAlpha (enabled ? 1.0f : 0.5f));
    g.drawText (getButtonText(), getTextBounds(), juce::Justification::centredLeft, false);
}

void CheckBox::buttonStateChanged()
{
    // The toolkit also calls this for hover and press changes, so an unchanged value may be
    // written again.
    ParameterController::setBoolValue (getToggleState());
    updateIcon();
}

void CheckBox::updateFromParameter (Parameter* parameter)
{
    setToggleState (parameter->getBoolValue(), juce::dontSendNotification);
    updateIcon();
}

/*
 * Checks the size, the colours and the parameter link of a toggle button that carries an icon. The
 * colour tests paint the button into an image and read the pixel at the icon's centre. Fixture
 * makes the button's own backgrounds transparent and the image starts out white, so that pixel
 * shows the icon's colour and its alpha.
 */
#include "browser/TextButtonWithIcon.h"
#include "core/parameters/BoolParameter.h"
#include "skin/DefaultLookAndFeel.h"
#include "skin/SvgIcons.h"
#include "tests/support/HeadlessDesktop.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
    // A black square filling its view box, so the icon's middle pixel shows its colour.
    const char* const squareSvg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100"><rect x="0" y="0" width="100" height="100" fill="#000000"/></svg>)";

    // Neither colour is near the other, the black of the drawing or the white behind it, so a
    // wrong or missing recolouring shows.
    const juce::Colour offText (0xffcc2020), onText (0xff2040cc);

    struct Fixture
    {
        Fixture()
        {
            button.setLookAndFeel (&lookAndFeel);
            button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
            button.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
            button.setColour (juce::TextButton::textColourOffId, offText);
            button.setColour (juce::TextButton::textColourOnId, onText);
            button.setSize (120, 40);
        }

        // The button does not own its look and feel, so it lets go of it before the members are
        // destroyed.
        ~Fixture() { button.setLookAndFeel (nullptr); }

        /** The painted colour in the middle of the icon, over a white background. */
        juce::Colour iconPixel()
        {
            juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
            {
                // The block ends the drawing context, and with it the drawing, before the pixel is
                // read.
                juce::Graphics g (image);
                g.fillAll (juce::Colours::white);
                button.paintEntireComponent (g, false);
            }
            return image.getPixelAt (button.getIconBounds().getCentreX(), button.getIconBounds().getCentreY());
        }

        DefaultLookAndFeel lookAndFeel;
        // Declared before the button, whose initialiser dereferences it.
        std::unique_ptr<juce::Drawable> icon { createDrawableFromSvgText (squareSvg) };
        TextButtonWithIcon button { "User", *icon };
    };

    // Allows three steps of difference per channel for rounding when colours are blended; alpha is
    // not compared.
    bool near (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) <= 3 && std::abs (a.getGreen() - b.getGreen()) <= 3
               && std::abs (a.getBlue() - b.getBlue()) <= 3;
    }
}

TEST (TextButtonWithIcon, IconSitsLeftOfTheTextAndTheButtonFitsItsText)
{
    Fixture f;
    auto& button = f.button;
    // Measured with the same font at the same height, because text widths differ between systems.
    const auto textWidth = f.lookAndFeel.getTextButtonFont (button, 20).getStringWidth ("User");

    button.fitToHeight (20);
    EXPECT_EQ (button.getHeight(), 20);
    EXPECT_EQ (button.getWidth(), textWidth + 15 + 13 + 10 + 6) << "icon, two margins and the indent at scale 0.75";

    button.setIconScale (0.55f);
    // The icon's side is 20 * 0.55 = 11. The 9 pixels left over in the height put its top at 4,
    // and the width below shrinks by 15 - 11 = 4.
    EXPECT_EQ (button.getIconBounds(), juce::Rectangle<int> (10, 4, 11, 11));
    button.fitToHeight();
    EXPECT_EQ (button.getWidth(), textWidth + 11 + 13 + 10 + 6) << "a negative height keeps the current one";

    TextButtonWithIcon plain ("No icon");
    EXPECT_EQ (plain.getCurrentIcon(), nullptr);
    EXPECT_FALSE (plain.getWantsKeyboardFocus());
}

TEST (TextButtonWithIcon, IconTakesTheTextColourOfEveryState)
{
    Fixture f;
    auto& button = f.button;
    HeadlessDesktopWindow window (button);

    EXPECT_TRUE (near (f.iconPixel(), offText)) << "normal, off";

    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (near (f.iconPixel(), onText)) << "normal, on";

    // Set while the button is on and without another toggle, so the icon has to follow the colour
    // change itself.
    button.setColour (juce::TextButton::textColourOnId, juce::Colours::green);
    EXPECT_TRUE (near (f.iconPixel(), juce::Colours::green)) << "a new text colour recolours the icon at once";

    button.setEnabled (false);
    EXPECT_EQ (button.getIconColour (false, false, true), juce::Colours::green.withAlpha (0.5f));
    // Green (0, 128, 0) at half alpha over white comes to about (128, 192, 128).
    EXPECT_TRUE (near (f.iconPixel(), juce::Colours::green.interpolatedWith (juce::Colours::white, 0.5f)))
        << "disabled: the text colour at half alpha";

    // The pointer arrives while the button is disabled, so enabling it has to find the mouse
    // already there.
    window.mouseAt (button, f.button.getIconBounds().getCentre());
    button.setEnabled (true);
    EXPECT_EQ (button.getCurrentIcon()->getParentComponent(), &button);
    EXPECT_EQ (f.button.getIconColour (true, true, true), juce::Colours::green);
    EXPECT_TRUE (near (f.iconPixel(), juce::Colours::green)) << "enabled again under the mouse: the over copy";

    juce::Component* iconHit = button.getComponentAt (button.getIconBounds().getCentre());
    EXPECT_EQ (iconHit, &button) << "the icon never takes the click";
}

TEST (TextButtonWithIcon, ToggleStateFollowsAndWritesItsParameter)
{
    // The parameter outlives the button that listens to it.
    BoolParameter active (0, "Active", false);
    Fixture f;
    f.button.addParameter (&active);

    active.setBoolValue (true, true);
    // The parameter's change reaches the button through the message queue. The button must be on
    // before the next step, since setting an unchanged toggle state would do nothing.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return f.button.getToggleState(); }));

    // The notification is what carries the new state to the parameter, and it gets there without
    // pumping.
    f.button.setToggleState (false, juce::sendNotification);
    EXPECT_FALSE (active.getBoolValue());
}

/*
 * Drives a clickable label, two kinds of header and an icon button, and checks what they report
 * and how they look. The label and header tests put the component in a headless window, send it
 * mouse input and compare what the callbacks wrote into local variables. The icon button needs no
 * window: it is painted into an image and one pixel is read back. The theme is an object shared
 * across the process, so the test that switches it also puts it back.
 */
#include "browser/ActivityHeader.h"
#include "browser/IconButton.h"
#include "tests/support/HeadlessDesktop.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

    juce::Colour textColourOf (juce::Label& label) { return label.findColour (juce::Label::textColourId); }

    /** The label in a window of its own, moved over, pressed and left. */
    struct LabelUnderMouse
    {
        explicit LabelUnderMouse (ClickableLabel& l) : label (sized (l)) {}

        // Runs inside the initialiser of the first member, so the label has its size before the
        // window is built around it. The point 10, 10 used for the mouse then lies inside the 80
        // by 20 area.
        static ClickableLabel& sized (ClickableLabel& l)
        {
            l.setSize (80, 20);
            return l;
        }

        void enterAndPress()
        {
            window.mouseAt (label, { 10, 10 });
            // Read before the button goes down, so this is the colour of hovering alone.
            hoverColour = textColourOf (label);
            window.mouseAt (label, { 10, 10 }, left);
            // The same point without a button is the release that completes the click.
            window.mouseAt (label, { 10, 10 });
        }

        ClickableLabel& label;
        // Must stay declared after the label reference, because members are initialised in
        // declaration order and this one uses it.
        HeadlessDesktopWindow window { label };
        juce::Colour hoverColour;
    };
}

TEST (ClickableLabel, OnlyAClickableEnabledLabelTakesTheHoverColourAndReportsClicks)
{
    juce::SharedResourcePointer<GlobalGuiTheme> theme;

    const struct { bool clickable, enabled; } cases[] = { { true, true }, { false, true }, { true, false } };

    for (const auto& c : cases)
    {
        ClickableLabel label ("Author");
        int clicks = 0;
        label.onClick = [&] { ++clicks; };
        label.setClickable (c.clickable);
        label.setEnabled (c.enabled);

        // Declared after the label, so the window is destroyed first in each round.
        LabelUnderMouse mouse (label);
        mouse.enterAndPress();

        const auto active = c.clickable && c.enabled;
        EXPECT_EQ (mouse.hoverColour, theme->getColour (active ? themeAccent : themeText)) << c.clickable << c.enabled;
        EXPECT_EQ (clicks, active ? 1 : 0) << c.clickable << c.enabled;
    }
}

TEST (PaneBlockHeader, TheArrowReportsTheNewExpandedStateAndAPlainTitleNeverReportsClicks)
{
    PaneBlockHeader header ("Tags");
    header.setSize (200, 20);
    juce::Array<bool> expandedStates;
    int titleClicks = 0;
    header.onExpandChanged = [&] (bool expanded) { expandedStates.add (expanded); };
    header.onTitleClicked = [&] { ++titleClicks; };

    HeadlessDesktopWindow window (header);
    EXPECT_TRUE (header.getArrowButton().getToggleState()); // starts expanded
    window.clickOn (header.getArrowButton());
    // The header starts expanded, so the first click reports false and this one true, the order
    // compared below.
    window.clickOn (header.getArrowButton());
    window.clickOn (header.getTitle());

    EXPECT_EQ (expandedStates, juce::Array<bool> ({ false, true }));
    EXPECT_EQ (titleClicks, 0);

    // Arrow at the left edge, its indent hanging outside; the title right of it, as wide as its text.
    const auto indent = juce::roundToInt (20 * 0.225f);
    EXPECT_EQ (header.getArrowButton().getBounds(), juce::Rectangle<int> (-indent, 0, 20, 20));
    EXPECT_EQ (header.getTitle().getX(), header.getArrowButton().getRight());
    // The label's width is a whole number and the text's is not, hence the tolerance of one pixel.
    EXPECT_NEAR (header.getTitle().getWidth(),
                 header.getLookAndFeel().getLabelFont (header.getTitle()).getStringWidthFloat ("Tags"), 1.0);
}

TEST (ActivityHeader, SwitchingOffMakesTheTitleUnclickableAndReportsTheHeader)
{
    ActivityHeader header ("Filter");
    // The switch takes the full height as its width, so it starts at 200 - 24 = 176.
    header.setSize (200, 24);
    ActivityHeader* reported = nullptr;
    int titleClicks = 0;
    header.onActivityChanged = [&] (ActivityHeader& h) { reported = &h; };
    header.onTitleClicked = [&] { ++titleClicks; };

    HeadlessDesktopWindow window (header);
    EXPECT_TRUE (header.getTitle().isClickable()); // the switch starts on
    window.clickOn (header.getTitle());
    EXPECT_EQ (titleClicks, 1);

    window.clickOn (header.getActivityButton());
    EXPECT_FALSE (header.getActivityButton().getToggleState());
    EXPECT_FALSE (header.getTitle().isClickable());
    EXPECT_EQ (reported, &header);

    // Same click as before the switch went off; the count staying at 1 shows that the title
    // ignored it.
    window.clickOn (header.getTitle());
    EXPECT_EQ (titleClicks, 1);

    // The switch is a square at the right end.
    EXPECT_EQ (header.getActivityButton().getBounds(), juce::Rectangle<int> (176, 0, 24, 24));
}

TEST (IconButton, TakesTheThemeColoursAndFollowsAThemeChangeEvenWhileOn)
{
    juce::SharedResourcePointer<GlobalGuiTheme> theme;
    theme->setTheme ("Light");

    juce::DrawableRectangle square;
    square.setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0.0f, 0.0f, 10.0f, 10.0f)));
    // Black is not the white expected while on, so that check passes only if the button recolours
    // the icon.
    square.setFill (juce::Colours::black);

    IconButton button (square);
    button.setSize (30, 30);

    auto iconColourAt = [&] (bool on)
    {
        button.setToggleState (on, juce::dontSendNotification);
        juce::Image image (juce::Image::ARGB, 30, 30, true);
        juce::Graphics g (image);
        button.paintEntireComponent (g, false);
        // The centre of the 30 by 30 image; with an edge indent of 6 the icon's area runs from 6
        // to 24, so this pixel is on the icon.
        return image.getPixelAt (15, 15);
    };

    EXPECT_EQ (iconColourAt (false), theme->getColour (themeAccent));
    EXPECT_EQ (iconColourAt (true), juce::Colours::white);
    EXPECT_EQ (button.findColour (juce::DrawableButton::backgroundColourId), theme->getColour (themeButtonFace));
    EXPECT_EQ (button.findColour (juce::DrawableButton::backgroundOnColourId), theme->getColour (themeHighlight));
    EXPECT_EQ (button.getEdgeIndent(), 6);

    // A theme change while the button is on, then off again: the icon has the new colour.
    button.setToggleState (true, juce::dontSendNotification);
    theme->setTheme ("Dark");
    // The button has no parent that could pass the change on, so it is told directly.
    button.sendLookAndFeelChange();
    // The icon is white while on, which would hide a stale accent colour; only switching off shows
    // it.
    EXPECT_EQ (iconColourAt (false), theme->getColour (themeAccent));

    theme->setTheme ("Light");
}

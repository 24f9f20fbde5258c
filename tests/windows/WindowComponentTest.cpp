/*
 * Checks how a WindowComponent sizes and lays itself out, paints its frame with and without a
 * title bar, and reacts to its close button. SizedWindow supplies the content size that
 * sizeToContent() works from. The expected numbers are built from a 3 pixel frame, a 10 pixel
 * margin and a 34 pixel title bar that takes the place of the top frame.
 */
#include <gtest/gtest.h>

#include "windows/WindowComponent.h"
#include "skin/ColourIds.h"
#include "skin/DefaultLookAndFeel.h"
#include "tests/support/HeadlessDesktop.h"

namespace
{
// Reports whatever content size a test has set, so the size has to be set before sizeToContent()
// is called.
struct SizedWindow : WindowComponent
{
    void getContentSize (int& width, int& height) override
    {
        width = contentWidth;
        height = contentHeight;
    }

    int contentWidth = 0, contentHeight = 0;
};
} // namespace

TEST (WindowComponent, SizesItselfAroundItsContent)
{
    struct Case { int contentWidth, contentHeight; bool titleBar; juce::Point<int> expected; };
    // The last case falls below the minimum both ways: 100 + 26 = 126 gives way to 150, and 10 +
    // 26 = 36 to 80.
    const Case cases[] = {
        { 0, 0, true, { 150, 80 } },          // the smallest window
        { 300, 60, true, { 326, 117 } },      // 10 + 3 each side; 34 + 10 above, 10 + 3 below
        { 300, 60, false, { 326, 86 } },      // the frame instead of the title bar
        { 100, 10, false, { 150, 80 } },
    };

    for (const auto& c : cases)
    {
        SizedWindow window;
        window.contentWidth = c.contentWidth;
        window.contentHeight = c.contentHeight;
        window.setTitleBarVisible (c.titleBar);
        window.sizeToContent();
        EXPECT_EQ (juce::Point<int> (window.getWidth(), window.getHeight()), c.expected);

        // A window widened to the minimum has more room than its content asked for, such as 150 -
        // 26 = 124 for a content of 100, so only the 300 wide cases can be compared.
        if (c.contentWidth >= 150)
        {
            EXPECT_EQ (window.getContentBounds().getWidth(), c.contentWidth);
        }
    }
}

TEST (WindowComponent, TheTitleBarCarriesTitleAndCloseButton)
{
    DefaultLookAndFeel lookAndFeel;
    SizedWindow window;
    window.setLookAndFeel (&lookAndFeel);
    window.setSize (300, 200);

    // From 300 x 200: 3 + 10 = 13 on the left, 34 + 10 = 44 above, 300 - 26 = 274 wide and 200 -
    // 44 - 13 = 143 high.
    EXPECT_EQ (window.getContentBounds(), juce::Rectangle<int> (13, 44, 274, 143));
    EXPECT_EQ (window.getTitleLabel().getBounds(), juce::Rectangle<int> (10, 7, 232, 20));
    // A square as high as the title bar, flush with the right edge: 300 - 34 = 266.
    EXPECT_EQ (window.getCloseButton().getBounds(), juce::Rectangle<int> (266, 0, 34, 34));
    EXPECT_TRUE (window.getCloseButton().isVisible());

    // Without the title bar the frame closes the top, and the close button stays hidden even
    // when asked for, until the title bar returns.
    window.setTitleBarVisible (false);
    window.setCloseButtonVisible (false);
    window.setCloseButtonVisible (true);
    EXPECT_FALSE (window.getCloseButton().isVisible());
    EXPECT_FALSE (window.getTitleLabel().isVisible());
    EXPECT_EQ (window.getContentBounds().getY(), 13);

    const auto image = window.createComponentSnapshot (window.getLocalBounds());
    const auto frame = window.findColour (windowFrameColourId);
    const auto background = window.findColour (windowBackgroundColourId);
    // The points one pixel in from an edge lie within the 3 pixel frame. The point at y = 20 is
    // below the top frame but inside a title bar, so it tells the two looks apart: background
    // here, frame colour once the title bar is back.
    EXPECT_EQ (image.getPixelAt (150, 1), frame);
    EXPECT_EQ (image.getPixelAt (150, 20), background);
    EXPECT_EQ (image.getPixelAt (1, 100), frame);
    EXPECT_EQ (image.getPixelAt (298, 100), frame);
    EXPECT_EQ (image.getPixelAt (150, 198), frame);

    window.setTitleBarVisible (true);
    EXPECT_TRUE (window.getCloseButton().isVisible());
    EXPECT_EQ (window.createComponentSnapshot (window.getLocalBounds()).getPixelAt (150, 20), frame);

    // A window squeezed to nothing keeps its last layout.
    const auto content = window.getContentBounds();
    window.setSize (0, 100);
    EXPECT_EQ (window.getContentBounds(), content);
    // The look and feel is a local object that the window only borrows, so the window lets go of
    // it before both are destroyed.
    window.setLookAndFeel (nullptr);
}

TEST (WindowComponent, TheCloseButtonOnlyHidesTheWindow)
{
    juce::Component parent;
    parent.setSize (400, 300);
    SizedWindow window;
    parent.addAndMakeVisible (window);
    window.setBounds (10, 10, 300, 200);
    HeadlessDesktopWindow desktop (parent);

    desktop.clickOn (window.getCloseButton());
    EXPECT_FALSE (window.isVisible());
    // Closing neither removes nor deletes the window: its owner still has it and can show it
    // again.
    EXPECT_EQ (window.getParentComponent(), &parent);
}

/*
 * Paints buttons, popup menus, tooltips and scroll bars with the default look and checks chosen
 * pixels against the colours of the active theme. Each test walks the same table of theme and
 * scale pairs and builds a ThemedLook for the pair, which switches the shared theme and the global
 * scale and puts both back when it goes. Text is checked by counting pixels that differ from the
 * background, so the tests do not depend on exact glyph shapes.
 */
#include <gtest/gtest.h>

#include "skin/DefaultLookAndFeel.h"
#include "skin/EmbeddedFonts.h"
#include "skin/ScaledGUI.h"
#include "tests/skin/PixelProbe.h"

using namespace PixelProbe;

namespace
{
struct Look
{
    const char* theme;
    float scale;
};

const Look looks[] = { { "Light", 1.0f }, { "Light", 2.0f }, { "Dark", 1.0f }, { "Dark", 2.0f } };

juce::String describe (const Look& look) { return juce::String (look.theme) + " x" + juce::String (look.scale); }

// The theme and the scale are shared by the whole program, so the destructor must restore them or
// later tests would start with the last pair's settings. The look is built before the
// constructor's body switches the theme, and therefore has to follow that change.
class ThemedLook
{
public:
    explicit ThemedLook (const Look& look)
    {
        theme->setTheme (look.theme);
        ScaledGUI::getInstance()->scale = look.scale;
    }

    ~ThemedLook()
    {
        ScaledGUI::getInstance()->scale = 1.0f;
        theme->setTheme ("Light");
    }

    // Expected colours are read from the live theme, so these tests check which slot is used and
    // not its value.
    juce::Colour slot (int n) const { return theme->colours[(size_t) n]; }

    juce::SharedResourcePointer<GlobalGuiTheme> theme;
    DefaultLookAndFeel lf;
};
} // namespace

TEST (DefaultLookAndFeelPaint, TextButtonsShowTheThemeFaceAndTheirText)
{
    for (const auto& look : looks)
    {
        ThemedLook t (look);
        juce::TextButton button ("Preset");
        button.setLookAndFeel (&t.lf);
        button.setSize (120, 30);

        for (bool on : { false, true })
        {
            button.setToggleState (on, juce::dontSendNotification);
            const auto image = paint (button, look.scale);
            const auto face = t.slot (on ? themeHighlight : themeButtonFace);
            const auto why = describe (look) + (on ? " on" : " off");

            EXPECT_EQ (at (image, look.scale, 8.0f, 6.0f), face.getARGB()) << why;
            // The button outline (slot 8) runs along the edge.
            EXPECT_EQ (at (image, look.scale, 60.0f, 0.0f), t.slot (themeButtonOutline).getARGB()) << why;

            // Text in the accent colour inside the indented text box, nothing outside it.
            const juce::Rectangle<int> textBox (15, 0, 90, 30);
            // Trimming 3 pixels at top and bottom keeps the outline out of the count. The second
            // area covers x 4 to 12, left of the text box that starts at 15, where the face must
            // be untouched.
            EXPECT_GT (countDifferent (image, look.scale, textBox.reduced (0, 3), face), 30 * look.scale) << why;
            EXPECT_EQ (countDifferent (image, look.scale, { 4, 4, 9, 22 }, face), 0) << why;
        }

        // A component does not own its look, so the button lets go of it before t is destroyed.
        button.setLookAndFeel (nullptr);
    }
}

TEST (DefaultLookAndFeelPaint, PopupMenusShowBorderBackgroundHighlightAndSeparator)
{
    for (const auto& look : looks)
    {
        ThemedLook t (look);
        const float s = look.scale;
        const int w = 200, itemH = 24;
        // Two 24-pixel items start at y 2 and 26, and the 11-pixel separator at 50. The probes
        // below therefore hit the highlighted row's middle at 2 + 24 + 12 = 38 and the separator's
        // middle at 2 + 48 + 5 = 55, and the row probes stay near the right end, clear of the
        // text.
        auto image = makeImage (w, 3 * itemH + 11, s);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (s));

        t.lf.drawPopupMenuBackground (g, w, 3 * itemH + 11);
        t.lf.drawPopupMenuItem (g, { 0, 2, w, itemH }, false, true, false, false, false, "Rename", {}, nullptr, nullptr);
        t.lf.drawPopupMenuItem (g, { 0, 2 + itemH, w, itemH }, false, true, true, false, false, "Delete", {}, nullptr, nullptr);
        t.lf.drawPopupMenuItem (g, { 0, 2 + 2 * itemH, w, 11 }, true, true, false, false, false, {}, {}, nullptr, nullptr);

        const auto why = describe (look);
        EXPECT_EQ (at (image, s, 0.0f, 40.0f), 0xff000000u) << why;
        EXPECT_EQ (at (image, s, w - 4.0f, 12.0f), t.slot (themeWindowBackground).getARGB()) << why;
        EXPECT_EQ (at (image, s, w - 6.0f, 2.0f + itemH + 12.0f), t.slot (themeHighlight).getARGB()) << why;
        EXPECT_EQ (at (image, s, 100.0f, 2.0f + 2 * itemH + 5.0f), t.slot (themeSeparator).getARGB()) << why;

        // Both item texts are drawn, the plain one in the theme's text colour.
        EXPECT_GT (countDifferent (image, s, { 10, 4, 120, itemH - 4 }, t.slot (themeWindowBackground)), 30 * s) << why;
        // Smoothed glyph edges blend with the background, so one pixel in the exact text colour is
        // enough.
        EXPECT_GT (countExactly (image, s, { 10, 4, 120, itemH - 4 }, t.slot (themeText)), 0) << why;
        EXPECT_GT (countDifferent (image, s, { 10, 4 + itemH, 120, itemH - 4 }, t.slot (themeHighlight)), 30 * s) << why;
    }
}

TEST (DefaultLookAndFeelPaint, TooltipsFollowTheScaleAndFitTheirText)
{
    const juce::String tip = "Early Volume: -6.0 dB";

    for (const auto& look : looks)
    {
        ThemedLook t (look);
        const float s = look.scale;
        const juce::Rectangle<int> parent (0, 0, 1180, 640);

        // At scale 1 the tip starts at (110, 106), is 24 pixels high and uses a 16-pixel font; at
        // scale 2 it starts at (120, 112), with 48 and 32 pixels.
        const auto near = t.lf.getTooltipBounds (tip, { 100, 100 }, parent);
        const auto textWidth = (int) std::ceil (EmbeddedFonts::labelFont().withHeight ((float) (int) (20 * s) * 0.8f)
                                                    .getStringWidthFloat (tip));
        const auto why = describe (look);
        EXPECT_EQ (near, juce::Rectangle<int> (100 + (int) (10 * s), 100 + (int) (6 * s),
                                               textWidth + (int) (14 * s), (int) (20 * s) + (int) (4 * s))) << why;

        // Bottom right: left of the mouse and above it; never outside the parent.
        const auto far = t.lf.getTooltipBounds (tip, { 1100, 600 }, parent);
        // At scale 1 the right edge is 1100 - 10 = 1090 and the top 600 - 12 = 588; at scale 2
        // they are 1080 and 576.
        EXPECT_EQ (far.getRight(), 1100 - (int) (10 * s)) << why;
        EXPECT_EQ (far.getY(), 600 - 2 * (int) (6 * s)) << why;
        EXPECT_TRUE (parent.contains (t.lf.getTooltipBounds (tip, { 1179, 639 }, parent))) << why;
        EXPECT_TRUE (parent.contains (t.lf.getTooltipBounds (tip, { 1170, 2 }, parent))) << why;

        // Painted at its own pixel size (the scale is already in the bounds).
        auto image = makeImage (near.getWidth(), near.getHeight(), 1.0f);
        {
            juce::Graphics g (image);
            t.lf.drawTooltip (g, tip, near.getWidth(), near.getHeight());
        }

        // The tooltip is filled with the theme's text colour, so its letters are counted below as
        // pixels that differ from themeText.
        EXPECT_EQ (image.getPixelAt (near.getWidth() / 2, (int) (3 * s)).getARGB(), t.slot (themeText).getARGB()) << why;
        EXPECT_EQ (image.getPixelAt (near.getWidth() / 2, 0).getARGB(), t.slot (themeFieldOutline).getARGB()) << why;
        EXPECT_GT (countDifferent (image, 1.0f, image.getBounds().reduced ((int) (4 * s)), t.slot (themeText)), 20 * s) << why;
    }
}

TEST (DefaultLookAndFeelPaint, ScrollBarThumbsTakeTheThemeColour)
{
    for (const auto& look : looks)
    {
        ThemedLook t (look);
        juce::ScrollBar bar (true);
        bar.setLookAndFeel (&t.lf);
        bar.setSize (10, 200);
        bar.setRangeLimits (0.0, 100.0);
        // The visible range is 30 of 100, so the thumb covers about the top 60 of 200 pixels: y 30
        // lies on it and y 150 does not. Outside the thumb nothing is painted, hence the fully
        // transparent value.
        bar.setCurrentRange (0.0, 30.0);

        const auto image = paint (bar, look.scale);
        const auto why = describe (look);
        EXPECT_EQ (at (image, look.scale, 5.0f, 30.0f), t.slot (themeScrollThumb).getARGB()) << why;
        EXPECT_EQ (at (image, look.scale, 1.0f, 30.0f), 0u) << why;      // 3-pixel inset
        EXPECT_EQ (at (image, look.scale, 5.0f, 150.0f), 0u) << why;     // past the thumb

        bar.setLookAndFeel (nullptr);
    }
}

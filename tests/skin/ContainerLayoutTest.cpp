// Where the label, frame and scale containers put their widget, their decoration and themselves,
// and what they paint.

#include <gtest/gtest.h>

#include "skin/CircularScaleContainer.h"
#include "skin/FrameContainer.h"
#include "skin/LabelContainer.h"
#include "skin/LinearScaleContainer.h"
#include "tests/skin/SkinTestSupport.h"
#include "tests/support/MessagePump.h"

namespace
{
    /** A widget decorated by the container its element describes, placed in a panel. */
    struct Decorated
    {
        // The widget has its bounds before its container is made, and the container exists before
        // the panel takes the widget, so adding the widget brings the container along. The message
        // pump then delivers the container's asynchronous move; without it the container would
        // still sit at the panel's origin.
        Decorated (int w, int h, const juce::String& containerXml, juce::Point<int> at = { 100, 100 })
        {
            panel.setSize (600, 400);
            // The container description is wrapped in a Widget parent because createContainer is
            // given the widget's element, with the Container element as its child.
            auto element = juce::ValueTree::fromXml ("<Widget>" + containerXml + "</Widget>");
            widget.setBounds (at.x, at.y, w, h);
            widget.createContainer (element, widget);
            panel.addAndMakeVisible (widget);
            pumpPendingMessages();
        }

        // Casting to a reference makes a container of the wrong type throw std::bad_cast and fail
        // the test. The pointer is dereferenced first, so the element must have named a known
        // container type.
        template <class T>
        T& container() { return dynamic_cast<T&> (*widget.getContainer()); }

        // Renders the whole container at scale 1, so image pixel (x, y) is the container's own (x,
        // y) and not a position in the panel.
        juce::Image paint()
        {
            auto& c = *widget.getContainer();
            return c.createComponentSnapshot (c.getLocalBounds(), false, 1.0f);
        }

        // Widget overrides no paint method, so the dark pixels that paint() captures belong to the
        // decoration. The panel is declared last and therefore destroyed first, while the widget
        // it refers to still exists.
        struct Widget : ContainedComponent, juce::Component {} widget;
        juce::Component panel;
    };

    // Lists top, left, bottom, right, the order of BorderSize's constructor; "0 30 20 30" means 30
    // pixels on either side and 20 at the bottom.
    juce::String borderText (juce::BorderSize<int> b)
    {
        return juce::String (b.getTop()) + " " + juce::String (b.getLeft()) + " " + juce::String (b.getBottom()) + " " + juce::String (b.getRight());
    }

    // Transparent black also has brightness 0, so without the alpha test an unpainted pixel would
    // count as dark.
    bool isDark (juce::Colour c) { return c.getAlpha() > 200 && c.getBrightness() < 0.3f; }
}

TEST (ContainerLayout, OnlyTheFourContainerTypesAreBuiltExactlyAsNamed)
{
    // The type is matched with its case, and a missing or unknown type leaves getContainer() null.
    // The test therefore asks the widget directly instead of using container(), which needs an
    // existing container.
    const std::pair<const char*, bool> cases[] = {
        { "<Container type=\"Label\" label=\"A\"/>", true },
        { "<Container type=\"label\" label=\"A\"/>", false },
        { "<Container label=\"A\"/>", false },
        { "<Container type=\"Knob\"/>", false },
        { "<Container type=\"Frame\"/>", true },
        { "<Container type=\"LinearScale\"/>", true },
        { "<Container type=\"CircularScale\"/>", true },
    };

    for (auto& [xml, built] : cases)
        EXPECT_EQ (Decorated (20, 20, xml).widget.getContainer() != nullptr, built) << xml;
}

// In these cases a caption above or below is 120 pixels wide, or as wide as a wider widget, and
// takes 16 pixels per line plus a gap of 4. A side caption reserves 120 + 4 = 124 pixels, and adds
// height when the widget is lower than 16 pixels.
TEST (ContainerLayout, LabelContainerReservesRoomForItsCaptionOnTheNamedSide)
{
    struct Case
    {
        int w, h;
        const char* attributes;
        const char* insets;
        // The container rectangle is in panel coordinates, while the caption and widget rectangles
        // are relative to the container.
        juce::Rectangle<int> container, caption, widget;
        bool captionVisible;
    };

    // First row: a 60-pixel widget under a 120-pixel caption gets (120 - 60) / 2 = 30 on both
    // sides and 4 + 16 = 20 below, so the container starts at 100 - 30 = 70 and measures 120 x 80.
    // Offset -10 lifts the caption from y 64 to 54 and shrinks the bottom inset to 10. Offset -100
    // stops at inset 0, with the caption over the widget's last 16 pixels. An empty label hides
    // the caption, while "centred" leaves it visible with empty bounds.
    const Case cases[] = {
        { 60, 60, "label=\"Gain\"", "0 30 20 30", { 70, 100, 120, 80 }, { 0, 64, 120, 16 }, { 30, 0, 60, 60 }, true },
        { 60, 60, "label=\"Gain\" offset=\"-10\"", "0 30 10 30", { 70, 100, 120, 70 }, { 0, 54, 120, 16 }, { 30, 0, 60, 60 }, true },
        { 60, 60, "label=\"Gain\" offset=\"-100\"", "0 30 0 30", { 70, 100, 120, 60 }, { 0, 44, 120, 16 }, { 30, 0, 60, 60 }, true },
        { 60, 60, "label=\"Two;Lines\" justification=\"centredTop\"", "36 30 0 30", { 70, 64, 120, 96 }, { 0, 0, 120, 32 }, { 30, 36, 60, 60 }, true },
        { 100, 10, "label=\"Mix\" justification=\"centredLeft\"", "3 124 3 0", { -24, 97, 224, 16 }, { 0, 0, 120, 16 }, { 124, 3, 100, 10 }, true },
        { 40, 40, "label=\"Mix\" justification=\"centredRight\"", "0 0 0 124", { 100, 100, 164, 40 }, { 44, 0, 120, 40 }, { 0, 0, 40, 40 }, true },
        { 150, 20, "label=\"Wide\" justification=\"centredTop\"", "20 0 0 0", { 100, 80, 150, 40 }, { 0, 0, 150, 16 }, { 0, 20, 150, 20 }, true },
        { 60, 60, "label=\"\"", "0 0 0 0", { 100, 100, 60, 60 }, { 0, 0, 0, 0 }, { 0, 0, 60, 60 }, false },
        { 60, 60, "label=\"Gain\" justification=\"centred\"", "0 0 0 0", { 100, 100, 60, 60 }, { 0, 0, 0, 0 }, { 0, 0, 60, 60 }, true },
    };

    for (const auto& c : cases)
    {
        // The attributes are traced because the five checks below would otherwise not tell which
        // row failed.
        SCOPED_TRACE (c.attributes);
        Decorated d (c.w, c.h, juce::String ("<Container type=\"Label\" ") + c.attributes + "/>");
        auto& container = d.container<LabelContainer>();

        EXPECT_EQ (borderText (container.getInsets()), c.insets);
        EXPECT_EQ (container.getBounds(), c.container);
        EXPECT_EQ (container.getCaption().getBounds(), c.caption);
        EXPECT_EQ (container.getCaption().isVisible(), c.captionVisible);
        EXPECT_EQ (d.widget.getBounds(), c.widget);
    }

    // The caption's text faces the widget.
    Decorated below (60, 60, "<Container type=\"Label\" label=\"Gain\"/>");
    EXPECT_EQ (below.container<LabelContainer>().getCaption().getJustificationType(), juce::Justification::centredTop);
    Decorated left (100, 10, "<Container type=\"Label\" label=\"Mix\" justification=\"centredLeft\"/>");
    EXPECT_EQ (left.container<LabelContainer>().getCaption().getJustificationType(), juce::Justification::centredRight);
}

// The ring adds 8 pixels around a 50-pixel knob: 50 + 2 * 8 = 66, starting at 100 - 8 = 92, with
// its centre at 8 + 25 = 33.
TEST (ContainerLayout, CircularScaleRingsTheKnobWithItsTicks)
{
    Decorated knob (50, 50, "<Container type=\"CircularScale\"/>");
    auto& ring = knob.container<CircularScaleContainer>();

    EXPECT_EQ (ring.getTickCount(), 11);
    EXPECT_EQ (borderText (ring.getInsets()), "8 8 8 8");
    EXPECT_EQ (ring.getBounds(), juce::Rectangle<int> (92, 92, 66, 66));
    EXPECT_EQ (ring.getRingCentre(), juce::Point<float> (33.0f, 33.0f));

    // Painted: the middle (long) tick points straight up to the ring's edge; between two ticks
    // the ring's edge stays empty. The knob itself does not paint here.
    auto image = knob.paint();
    EXPECT_TRUE (isDark (image.getPixelAt (33, 1)));
    // Eleven ticks from -150 degrees with the sixth straight up are 30 degrees apart. Eight pixels
    // to the right at this height is about 14 degrees, roughly midway between two ticks.
    EXPECT_FALSE (isDark (image.getPixelAt (33 + 8, 2)));
    // Angles run clockwise from straight up, hence sine for x and minus cosine for y. At -150
    // degrees and radius 31 the probe is near (17.5, 59.8), on the first tick at the lower left, 2
    // pixels inside the edge.
    const float r = 33.0f, a = juce::degreesToRadians (-150.0f);
    EXPECT_TRUE (isDark (image.getPixelAt (juce::roundToInt (33 + (r - 2) * std::sin (a)), juce::roundToInt (33 - (r - 2) * std::cos (a)))));

    struct AngleCase { const char* attributes; int ticks; float start; };
    // Each character of the scale is one tick. The start angle is held between -180 and 0, so -200
    // becomes -180 and 30 becomes 0. An empty scale gives no ticks, unlike a missing one, which
    // gives 11, and a longer string stops at 32.
    const AngleCase angles[] = {
        { "angle=\"-90\" scale=\"-...-\"", 5, -90.0f },
        { "angle=\"-200\"", 11, -180.0f },
        { "angle=\"30\"", 11, 0.0f },
        { "scale=\"\"", 0, -150.0f },
        { "scale=\"-----------------------------------------\"", 32, -150.0f },
    };

    for (auto& c : angles)
    {
        Decorated d (50, 50, juce::String ("<Container type=\"CircularScale\" ") + c.attributes + "/>");
        EXPECT_EQ (d.container<CircularScaleContainer>().getTickCount(), c.ticks) << c.attributes;
        EXPECT_EQ (d.container<CircularScaleContainer>().getStartAngle(), c.start) << c.attributes;
    }
}

TEST (ContainerLayout, CircularScaleMakesRoomForItsTextsAndCaption)
{
    Decorated mid (50, 50, "<Container type=\"CircularScale\" mid=\"0 dB\"/>");
    // The expected inset is built from the default font's height, which is not a fixed number
    // here. The middle text adds F + 2 pixels to the ring's 8, and the ring's centre moves down
    // with the widget.
    const int F = (int) juce::Font().getHeight();
    EXPECT_EQ (mid.container<CircularScaleContainer>().getInsets().getTop(), F + 10);
    EXPECT_EQ (mid.container<CircularScaleContainer>().getRingCentre().y, 25.0f + (float) (F + 10));

    Decorated caption (50, 50, "<Container type=\"CircularScale\" label=\"Gain\"/>");
    auto& c = caption.container<CircularScaleContainer>();
    EXPECT_EQ (c.getWidth(), 120);
    // The ring ends at 8 + 50 + 8 = 66 and the caption follows 2 pixels lower. Its 120 pixels
    // widen the container, which puts the widget at (120 - 50) / 2 = 35.
    EXPECT_EQ (c.getCaption().getBounds(), juce::Rectangle<int> (0, 68, 120, 16));
    EXPECT_EQ (caption.widget.getPosition(), juce::Point<int> (35, 8));

    Decorated wide (100, 50, "<Container type=\"CircularScale\"/>");
    // The ring is sized by the shorter side, 50, and so covers just the left part of a 100-pixel
    // widget. The right inset turns negative, 8 - 50 = -42, and the container is 8 + 100 - 42 = 66
    // wide, narrower than its widget.
    EXPECT_EQ (wide.container<CircularScaleContainer>().getInsets().getRight(), -42);
    EXPECT_EQ (wide.container<CircularScaleContainer>().getWidth(), 66);
}

TEST (ContainerLayout, LinearScaleSpreadsTicksAndValuesAlongTheWidget)
{
    Decorated right (20, 100, "<Container type=\"LinearScale\" scale=\"-....-\" values=\"a;b;c\" position=\"right\"/>");
    auto& scale = right.container<LinearScaleContainer>();
    // The ticks begin at the widget's right edge, x 20, and take 12 pixels; the values start one
    // pixel after them, at 20 + 12 + 1 = 33.
    EXPECT_EQ (scale.getTicksArea(), juce::Rectangle<float> (20, 0, 12, 100));
    EXPECT_EQ (scale.getValuesArea().getX(), 33.0f);
    EXPECT_EQ (scale.getValuesArea().getHeight(), 100.0f);

    // Ticks 2 pixels high at 20-pixel steps, long ones 12 and short ones 9 pixels.
    auto image = right.paint();
    // Column 31 is the last one of a long tick (20 + 12 - 1) and column 28 the last one of a short
    // tick (20 + 9 - 1), so column 30 must be empty in the second row.
    EXPECT_TRUE (isDark (image.getPixelAt (31, 0)));   // first tick, long
    EXPECT_TRUE (isDark (image.getPixelAt (28, 19)));  // second, short
    EXPECT_FALSE (isDark (image.getPixelAt (30, 19)));
    EXPECT_FALSE (isDark (image.getPixelAt (25, 10))); // between ticks

    // On the left every tick ends at the widget's edge.
    Decorated left (20, 100, "<Container type=\"LinearScale\" scale=\"-....-\" label=\"x\" position=\"left\"/>");
    auto& l = left.container<LinearScaleContainer>();
    const int edge = left.widget.getX();
    EXPECT_EQ (edge, 12);
    EXPECT_EQ (l.getTicksArea().getRight(), (float) edge);
    auto leftImage = left.paint();
    // With the edge at 12, a long tick starts at column 0 and a short one at column 3, which
    // leaves column 1 empty beside the short tick.
    EXPECT_TRUE (isDark (leftImage.getPixelAt (edge - 12, 0)));
    EXPECT_TRUE (isDark (leftImage.getPixelAt (edge - 9, 19)));
    EXPECT_FALSE (isDark (leftImage.getPixelAt (edge - 11, 19)));

    // Ticks alone reserve their room but draw nothing.
    Decorated silent (20, 100, "<Container type=\"LinearScale\" scale=\"-..-\" position=\"right\"/>");
    EXPECT_EQ (silent.container<LinearScaleContainer>().getInsets().getRight(), 12);
    auto blank = silent.paint();
    EXPECT_FALSE (isDark (blank.getPixelAt (25, 0)));

    // A wide caption under a narrow widget is capped at 120 pixels.
    Decorated captioned (40, 100, "<Container type=\"LinearScale\" label=\"A very long caption that does not fit\"/>");
    EXPECT_EQ (captioned.container<LinearScaleContainer>().getCaption().getWidth(), 120);
}

TEST (ContainerLayout, FrameContainerDrawsItsHeaderBandAroundTheWidget)
{
    Decorated framed (100, 40, "<Container type=\"Frame\" header=\"EARLY\"/>");
    auto& frame = framed.container<FrameContainer>();
    EXPECT_EQ (borderText (frame.getInsets()), "20 0 0 0");
    EXPECT_EQ (frame.getBounds(), juce::Rectangle<int> (100, 80, 100, 60));

    auto image = framed.paint();
    EXPECT_TRUE (isDark (image.getPixelAt (99, 10)));   // band in the border colour (black)
    // Counts bright pixels instead of comparing glyphs, so the check does not depend on the exact
    // shape of the letters.
    int white = 0;
    for (int x = 4; x < 60; ++x)
        for (int y = 2; y < 18; ++y)
            white += image.getPixelAt (x, y).getBrightness() > 0.9f ? 1 : 0;
    EXPECT_GT (white, 20); // the header text, white on the band
    for (int y = 0; y < 20; ++y)
        EXPECT_LT (image.getPixelAt (2, y).getBrightness(), 0.5f) << "text starts 4 pixels in";

    struct Case { const char* attributes; const char* insets; };
    // On the header's side the larger of the 20-pixel band and the border wins: border 2 leaves
    // 20, border 30 gives 30. A border list reads top;left;bottom;right, so "1;2;3;4" with the
    // header on the left becomes 1, max (20, 2) = 20, 3, 4. A centred header reserves no band.
    const Case cases[] = {
        { "header=\"H\" border=\"2\"", "20 2 2 2" },
        { "header=\"H\" border=\"30\"", "30 30 30 30" },
        { "header=\"H\" hdrPos=\"centred\" border=\"3\"", "3 3 3 3" },
        { "header=\"H\" hdrPos=\"left\" border=\"1;2;3;4\"", "1 20 3 4" },
        { "header=\"H\" hdrPos=\"bottom\"", "0 0 20 0" },
        { "border=\"5\"", "5 5 5 5" },
    };

    for (auto& c : cases)
    {
        Decorated d (50, 50, juce::String ("<Container type=\"Frame\" ") + c.attributes + "/>");
        EXPECT_EQ (borderText (d.container<FrameContainer>().getInsets()), c.insets) << c.attributes;
    }
}

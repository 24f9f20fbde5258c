// The enum display as a skin builds it: the three ways of choosing (picker of tiles, cyclic
// clicks, vertical drags), the wheel, gestures, the picker's layout and what it paints.

#include "core/parameters/EnumParameter.h"
#include "tests/widgets/MouseDriving.h"
#include "widgets/EnumDisplay.h"

#include <gtest/gtest.h>

using namespace WidgetFixtures;
using namespace MouseDriving;
using StripFixtures::frameAt;
using StripFixtures::frameShown;

namespace
{
    // The parameters and the strip are added in the constructor, so the names used in a display's
    // XML exist before anything is built.
    struct EnumSkin : SkinWithStrips
    {
        EnumSkin()
        {
            parameters.addParameter (new EnumParameter (5, "Shape", "Sine;Triangle;Saw;Square", "Sine"));
            // With a single item the lowest and highest index are both 0, which gives the tests a
            // range of length zero.
            parameters.addParameter (new EnumParameter (6, "Single", "Only", "Only"));
            skin.addImage ("shape_4.png", StripFixtures::makeStrip (4, 38, 18));
        }

        Parameter& shape() { return parameters["Shape"]; }
    };

    // The attributes are spliced in as raw XML, so they must bring their own quotes. No width or
    // height is given; with a strip the display takes the size of one frame, 38 x 18.
    juce::String displayXml (const juce::String& attributes)
    {
        return "<EnumDisplay x=\"20\" y=\"30\" " + attributes + "/>";
    }
}

TEST (EnumDisplay, APlainClickOpensAPickerOfTilesLaidOutInRowsAndAChosenTileIsOneEdit)
{
    EnumSkin s;

    // Tiles start at 5 and repeat every 44 pixels across (38 plus 6) and 24 down (18 plus 6). Four
    // in a row put the fourth at 5 + 3 x 44 = 137 and make the picker 4 x 44 + 6 = 182 wide; three
    // in a row wrap the fourth to y 5 + 24 = 29. The height is rows x 24 + 6, plus 24 more while
    // values are shown: 54 and 78, or 30 with values hidden.
    const struct { const char* extra; int width; int height; juce::Point<int> fourth; } layouts[] = {
        { "", 182, 54, { 137, 5 } },
        { R"(tilesInRow="3")", 138, 78, { 5, 29 } },
        { R"(hideValues="1")", 182, 30, { 137, 5 } },
    };

    for (const auto& layout : layouts)
    {
        auto display = s.build<EnumDisplay> (displayXml (juce::String (R"(img="shape_4.png" param="Shape" )") + layout.extra));
        ASSERT_NE (display, nullptr);
        EXPECT_EQ (display->getBounds(), juce::Rectangle<int> (20, 30, 38, 18));
        // Each pass starts from item 1, because the pass before left item 2 behind. Item 1 also
        // differs from tile 2, which is chosen later, so that choice is a real change.
        MouseDriving::setIntElsewhere (s.shape(), 1);
        EXPECT_EQ (frameShown (*display), 1);

        Mouse mouse (*display);
        for (auto mods : { shiftLeft, rightButton })
        {
            mouse.click ({ 5, 5 }, mods);
            EXPECT_EQ (display->getPicker(), nullptr) << layout.extra;
        }

        mouse.click ({ 5, 5 });
        auto* picker = display->getPicker();
        ASSERT_NE (picker, nullptr) << layout.extra;
        EXPECT_TRUE (picker->isShowing());
        EXPECT_EQ (picker->getWidth(), layout.width) << layout.extra;
        EXPECT_EQ (picker->getHeight(), layout.height) << layout.extra;
        EXPECT_EQ (picker->getTile (3)->getPosition(), layout.fourth) << layout.extra;
        EXPECT_EQ (picker->getSelectedBounds(), picker->getTile (1)->getBounds());

        // The tiles show the strip's frames; the current one has the orange frame around it.
        mouse.window->mouseAt (mouse.room, { 290, 300 }); // no tile under the mouse
        // Rendered with the pointer parked away from the tiles, since pointing at one highlights
        // it and could alter its pixels.
        const auto image = StripFixtures::render (*picker);
        for (int i = 0; i < 4; ++i)
        {
            const auto centre = picker->getTile (i)->getBounds().getCentre();
            EXPECT_EQ (frameAt (image, centre.x, centre.y), i);
        }
        const auto selected = picker->getSelectedBounds();
        // The sample lies one pixel left of the tile, at x 49 - 1 = 48, so the frame has to be
        // drawn outside the tile's own bounds.
        EXPECT_EQ (image.getPixelAt (selected.getX() - 1, selected.getCentreY()), juce::Colour (0xffff8000));

        // Pointing at a tile highlights it; a press chooses it as one gesture and closes the picker.
        ParameterEvents events (s.shape());
        EditCounter edits (*display);
        // Neither picker nor tile may be used after the press below has closed the picker; that is
        // why the release goes through the display.
        auto* tile = picker->getTile (2);
        mouse.window->mouseAt (*tile, { 10, 10 });
        EXPECT_EQ (picker->getHighlightedIndex(), 2);
        mouse.window->mouseAt (*tile, { 10, 10 }, leftButton);
        mouse.at ({ 5, 5 }); // released once the picker has gone
        pumpPendingMessages();
        EXPECT_EQ (display->getPicker(), nullptr);
        EXPECT_EQ (s.shape().getIntValue(), 2);
        EXPECT_EQ (frameShown (*display), 2);
        EXPECT_EQ (events.begins, 1);
        EXPECT_EQ (events.ends, 1);
        EXPECT_EQ (edits.edits, 1);
    }
}

TEST (EnumDisplay, ThePickerClosesOnAnOutsidePressAndChoosingTheCurrentValueStillTells)
{
    EnumSkin s;
    auto display = s.build<EnumDisplay> (displayXml (R"(img="shape_4.png" param="Shape")"));
    Mouse mouse (*display);

    mouse.click ({ 5, 5 });
    ASSERT_NE (display->getPicker(), nullptr);
    mouse.window->mouseAt (mouse.room, { 290, 300 });
    mouse.window->mouseAt (mouse.room, { 290, 300 }, leftButton);
    mouse.window->mouseAt (mouse.room, { 290, 300 });
    pumpPendingMessages();
    EXPECT_EQ (display->getPicker(), nullptr);
    EXPECT_EQ (s.shape().getIntValue(), 0);

    mouse.click ({ 5, 5 });
    ParameterEvents events (s.shape());
    EditCounter edits (*display);
    auto* tile = display->getPicker()->getTile (0);
    mouse.window->mouseAt (*tile, { 3, 3 });
    mouse.window->mouseAt (*tile, { 3, 3 }, leftButton);
    mouse.at ({ 5, 5 });
    pumpPendingMessages();
    EXPECT_EQ (display->getPicker(), nullptr);
    // Tile 0 is already the current item, yet choosing it still makes a gesture and one edit, so
    // listeners hear of a pick that changes no value.
    EXPECT_EQ (events.begins, 1);
    EXPECT_EQ (edits.edits, 1);
}

TEST (EnumDisplay, CyclicClicksWrapButTheWheelStopsAtTheEnds)
{
    EnumSkin s;
    auto display = s.build<EnumDisplay> (displayXml (R"(img="shape_4.png" mode="CyclicButton" param="Shape")"));
    EXPECT_EQ (display->getMode(), EnumDisplay::cyclicButton);
    ParameterEvents events (s.shape());
    Mouse mouse (*display);

    const int afterClicks[] = { 1, 2, 3, 0, 1 };
    for (auto expected : afterClicks)
    {
        mouse.click ({ 5, 5 });
        EXPECT_EQ (s.shape().getIntValue(), expected);
        EXPECT_EQ (frameShown (*display), expected);
    }
    EXPECT_EQ (display->getPicker(), nullptr);
    EXPECT_EQ (events.begins, 5);
    EXPECT_EQ (events.ends, 5);

    // Wheel away from the user goes back one item, towards the user forward one; no wrap.
    const struct { float delta; int expected; } notches[] = { { 0.5f, 0 }, { 0.5f, 0 }, { -0.5f, 1 }, { -0.5f, 2 },
                                                               { -0.5f, 3 }, { -0.5f, 3 } };
    // The notches depend on the clicks before them, which left item 1: one step back reaches 0,
    // the next stays there, three forward reach 3 and the last stays there.
    for (const auto& n : notches)
    {
        mouse.wheel ({ 5, 5 }, n.delta);
        EXPECT_EQ (s.shape().getIntValue(), n.expected);
    }
    // Six notches add six gestures to the five clicks: 5 + 6 = 11. The second and the last notch
    // count too, although they hit an end and leave the value as it was.
    EXPECT_EQ (events.begins, 11);
    EXPECT_EQ (events.ends, 11);
}

TEST (EnumDisplay, VerticalSliderModeTurnsDragsIntoItemsAsOneGesture)
{
    EnumSkin s;
    auto display = s.build<EnumDisplay> (displayXml (R"(img="shape_4.png" mode="VerticalSlider" param="Shape")"));
    ASSERT_NE (display->getFrontSlider(), nullptr);
    EXPECT_EQ (display->getFrontSlider()->getBounds(), display->getLocalBounds());
    ParameterEvents events (s.shape());
    EditCounter edits (*display);
    Mouse mouse (*display);

    mouse.drag ({ { 5, 5 }, { 5, -50 }, { 5, -300 } });
    EXPECT_EQ (s.shape().getIntValue(), 3);
    EXPECT_EQ (frameShown (*display), 3);
    EXPECT_EQ (events.begins, 1);
    EXPECT_EQ (events.ends, 1);
    // The drag has two moves and each may report an edit, so one or more is accepted, while the
    // gesture around them stays single.
    EXPECT_GE (edits.edits, 1);
    EXPECT_EQ (display->getPicker(), nullptr);

    // The value follows a change made elsewhere without writing it back.
    MouseDriving::setIntElsewhere (s.shape(), 1);
    EXPECT_EQ (display->getFrontSlider()->getValue(), 1.0);
}

TEST (EnumDisplay, NothingToPickOrARangeWithoutLengthNeverBreaksIt)
{
    EnumSkin s;

    // No frames and no enum parameter: a click opens no picker.
    for (auto* xml : { R"(<EnumDisplay param="Level"/>)", R"(<EnumDisplay/>)" })
    {
        auto display = s.build<EnumDisplay> (xml);
        EXPECT_TRUE (display->isShowingPlaceholder()) << xml;
        EXPECT_EQ (display->getBounds().getWidth(), 60);
        EXPECT_EQ (display->getNumParameters(), 0);
        Mouse mouse (*display);
        mouse.click ({ 5, 5 });
        mouse.wheel ({ 5, 5 }, 0.5f);
        EXPECT_EQ (display->getPicker(), nullptr) << xml;
    }

    // A refused parameter with a strip: the picker still opens, and a choice writes nothing.
    auto unbound = s.build<EnumDisplay> (R"(<EnumDisplay img="shape_4.png" param="Steps"/>)");
    ParameterEvents steps (s.parameters["Steps"]);
    Mouse mouse (*unbound);
    mouse.click ({ 5, 5 });
    ASSERT_NE (unbound->getPicker(), nullptr);
    // The strip alone supplies four tiles, which is why index 3 exists without a bound parameter.
    mouse.window->mouseAt (*unbound->getPicker()->getTile (3), { 3, 3 });
    mouse.window->mouseAt (*unbound->getPicker()->getTile (3), { 3, 3 }, leftButton);
    mouse.at ({ 5, 5 });
    pumpPendingMessages();
    EXPECT_EQ (steps.values.size(), 0);

    // One item: minimum equals maximum in every mode.
    for (auto* mode : { "VerticalSlider", "CyclicButton", "ComboBox" })
    {
        auto display = s.build<EnumDisplay> (displayXml (juce::String ("img=\"shape_4.png\" param=\"Single\" mode=\"") + mode + "\""));
        Mouse m (*display);
        // The drag goes up and then down past its start, pushing against both ends of a range
        // whose length is 0 - 0 = 0; dividing by that length would not give a usable index.
        m.drag ({ { 5, 5 }, { 5, -40 }, { 5, 60 } });
        m.wheel ({ 5, 5 }, -0.5f);
        pumpPendingMessages();
        EXPECT_EQ (s.parameters["Single"].getIntValue(), 0) << mode;
        EXPECT_EQ (frameShown (*display), 0) << mode;
        // Called directly in each mode, also where no picker was opened; the call has to be
        // harmless then.
        display->pickerClosed();
    }
}

TEST (EnumDisplay, WithoutAStripItShowsTheItemTextAndItsPickerDrawsTilesFromTheNames)
{
    EnumSkin s;
    auto display = s.build<EnumDisplay> (displayXml (R"(param="Shape" txtCol="FFFF0000" bkgCol="FF0000FF")"));
    EXPECT_FALSE (display->isShowingPlaceholder());
    const juce::Font font (juce::Font::getDefaultMonospacedFontName(), 15.0f, juce::Font::plain);
    // Names are measured in a monospaced font, so the longest, Triangle with 8 characters, sets
    // the width even while Sine is showing.
    EXPECT_EQ (display->getWidth(), (int) std::ceil (font.getStringWidthFloat ("Triangle")));
    EXPECT_EQ (display->getHeight(), 15);
    EXPECT_EQ (display->getPickerStrip().numFrames, 4);

    // Only exact red counts; blended edge pixels of the letters do not, so the thresholds below
    // are low.
    auto redPixels = [] (const juce::Image& image) {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += image.getPixelAt (x, y) == juce::Colours::red ? 1 : 0;
        return n;
    };

    EXPECT_GT (redPixels (StripFixtures::render (*display)), 5);
    EXPECT_EQ (StripFixtures::render (*display).getPixelAt (display->getWidth() - 1, 0), juce::Colours::blue);

    Mouse mouse (*display);
    mouse.click ({ 5, 5 });
    ASSERT_NE (display->getPicker(), nullptr);
    EXPECT_EQ (display->getPicker()->getNumTiles(), 4);
    EXPECT_GT (redPixels (StripFixtures::render (*display->getPicker())), 20);
}

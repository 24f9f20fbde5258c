// The multi-position switch and the thumb slider as a skin builds them, driven by parameters and by
// the mouse through a window, checked on the parameter and on painted pixels of colour-coded art.

#include "core/parameters/EnumParameter.h"
#include "tests/widgets/MouseDriving.h"
#include "widgets/ImgSlider.h"
#include "widgets/ImgSwitch.h"

#include <gtest/gtest.h>

using namespace WidgetFixtures;
using namespace MouseDriving;
using StripFixtures::frameAt;
using StripFixtures::frameShown;

namespace
{
    /** The strips and the parameters a switch meets: a choice of three, a range of four and an
        enum with a single item (a range without length). */
    struct SwitchSkin : SkinWithStrips
    {
        SwitchSkin()
        {
            parameters.addParameter (new IntParameter (5, "Mode", 0, 2, 0));
            parameters.addParameter (new IntParameter (6, "Four", 0, 3, 0));
            parameters.addParameter (new EnumParameter (7, "Single", "Only", "Only"));
            skin.addImage ("rotary_10.png", StripFixtures::makeStrip (10, 20, 20));
            skin.addImage ("lever_3.png", StripFixtures::makeStrip (3, 100, 16));
            skin.addImage ("lever_4.png", StripFixtures::makeStrip (4, 100, 16));
            skin.addImage ("upright_3.png", StripFixtures::makeStrip (3, 16, 100));
            skin.addImage ("thumb.png", StripFixtures::makeStrip (1, 30, 12));
        }
    };
}

TEST (ImgSwitch, RotaryUsesTheFrameSubRangeItNamesOrTheWholeStrip)
{
    SwitchSkin s;
    auto& four = s.parameters["Four"];

    const struct { const char* frames; int shown[4]; } cases[] = {
        { "2;5", { 1, 2, 3, 4 } },
        { "5;2", { 1, 2, 3, 4 } },
        { "4",   { 0, 3, 6, 9 } },
        { "4;4", { 0, 3, 6, 9 } },
        { "",    { 0, 3, 6, 9 } },
        { "0;3", { 0, 1, 1, 2 } },   // before the first frame: frames 0 to 2
        { "8;40", { 7, 8, 8, 9 } },  // past the last frame: up to the last
    };

    for (const auto& c : cases)
    {
        auto xml = juce::String (R"(<ImgSwitch name="Sel" x="4" y="5" img="rotary_10.png" param="Four" noDrag="1")");
        if (*c.frames != 0)
            xml << " imgFrames=\"" << c.frames << "\"";
        auto sw = s.build<ImgSwitch> (xml + "/>");
        ASSERT_NE (sw, nullptr);
        EXPECT_EQ (sw->getBounds(), juce::Rectangle<int> (4, 5, 20, 20));

        for (int v = 0; v < 4; ++v)
        {
            setIntElsewhere (four, v);
            EXPECT_EQ (frameShown (*sw), c.shown[v]) << c.frames << " value " << v;
            EXPECT_EQ (frameShown (*sw, 2.0f), c.shown[v]) << c.frames << " value " << v;
        }
    }

    // Dragging up turns it ("noDrag" means nothing to a rotary switch): one gesture, integer steps.
    auto sw = s.build<ImgSwitch> (R"(<ImgSwitch img="rotary_10.png" param="Four" noDrag="1"/>)");
    setIntElsewhere (four, 0);
    ParameterEvents events (four);
    EditCounter edits (*sw);
    Mouse mouse (*sw);
    mouse.drag ({ { 10, 10 }, { 10, -60 }, { 10, -300 } });
    EXPECT_EQ (four.getIntValue(), 3);
    EXPECT_EQ (frameShown (*sw), 9);
    EXPECT_EQ (events.begins, 1);
    EXPECT_EQ (events.ends, 1);
    EXPECT_GE (edits.edits, 1);
}

TEST (ImgSwitch, LeversJumpToTheClickedPositionInsideTheirBordersAndDragOneGestureEach)
{
    SwitchSkin s;
    auto& mode = s.parameters["Mode"];

    // Horizontal: thumb 20, borders 5 left and 15 right: the minimum at pixel 15, the maximum at 75.
    // Vertical with the same attributes: start border 15 at the bottom, end border 5 at the top, so
    // the minimum lies 25 pixels above the bottom and the maximum 15 below the top.
    const struct { const char* xml; juce::Point<int> clicks[5]; } levers[] = {
        { R"(<ImgSwitch img="lever_3.png" style="Horizontal" thumb="20" border="5;15" param="Mode"/>)",
          { { 3, 8 }, { 14, 8 }, { 45, 8 }, { 76, 8 }, { 99, 8 } } },
        { R"(<ImgSwitch img="upright_3.png" style="Vertical" thumb="20" border="5;15" param="Mode"/>)",
          { { 8, 97 }, { 8, 76 }, { 8, 45 }, { 8, 14 }, { 8, 1 } } },
    };
    const int expected[] = { 0, 0, 1, 2, 2 };

    for (const auto& lever : levers)
    {
        auto sw = s.build<ImgSwitch> (lever.xml);
        ASSERT_NE (sw, nullptr);
        setIntElsewhere (mode, 1);
        ParameterEvents events (mode);
        Mouse mouse (*sw);

        for (int i = 0; i < 5; ++i)
        {
            mouse.click (lever.clicks[i]);
            EXPECT_EQ (mode.getIntValue(), expected[i]) << lever.xml << " click " << i;
            EXPECT_EQ (frameShown (*sw), expected[i]) << lever.xml << " click " << i;
        }

        EXPECT_EQ (events.begins, 5);
        EXPECT_EQ (events.ends, 5);
    }

    // A drag follows the mouse along the track; with "noDrag" only the click moves the lever.
    for (auto noDrag : { false, true })
    {
        auto sw = s.build<ImgSwitch> (juce::String (R"(<ImgSwitch img="lever_3.png" style="Horizontal" param="Mode" noDrag=")")
                                      + (noDrag ? "1" : "0") + "\"/>");
        setIntElsewhere (mode, 0);
        ParameterEvents events (mode);
        Mouse mouse (*sw);
        mouse.drag ({ { 5, 8 }, { 50, 8 }, { 95, 8 } });
        EXPECT_EQ (mode.getIntValue(), noDrag ? 0 : 2) << noDrag;
        EXPECT_EQ (events.begins, 1) << noDrag;
        EXPECT_EQ (events.ends, 1) << noDrag;
    }
}

TEST (ImgSwitch, TheExtraFrameShowsWhileDisabledWhateverTheValue)
{
    SwitchSkin s;
    auto& mode = s.parameters["Mode"];
    auto sw = s.build<ImgSwitch> (R"(<ImgSwitch img="lever_4.png" style="Horizontal" imgHasExtraFrame="1" param="Mode"/>)");

    for (int v = 0; v < 3; ++v)
    {
        setIntElsewhere (mode, v);
        EXPECT_EQ (frameShown (*sw), v);
        sw->setEnabled (false);
        EXPECT_EQ (frameShown (*sw), 3);
        sw->setEnabled (true);
    }

    // Without the flag the last frame is just the maximum.
    auto plain = s.build<ImgSwitch> (R"(<ImgSwitch img="lever_3.png" style="Horizontal" param="Mode"/>)");
    plain->setEnabled (false);
    EXPECT_EQ (frameShown (*plain), 2);
}

TEST (ImgSwitch, ParsesOnlyItsExactStyleNamesAndRefusesParametersThatAreNotIntegers)
{
    const struct { const char* text; int style; } styles[] = {
        { "Rotary", 0 }, { "Vertical", 1 }, { "Horizontal", 2 }, { "horizontal", 0 }, { "", 0 },
    };
    for (const auto& c : styles)
        EXPECT_EQ (ImgSwitch::parseStyle (c.text), c.style) << c.text;

    SwitchSkin s;
    const struct { const char* name; int bound; } params[] = { { "Level", 0 }, { "Model", 0 }, { "Power", 0 }, { "Steps", 1 } };
    for (const auto& p : params)
    {
        auto sw = s.build<ImgSwitch> (juce::String (R"(<ImgSwitch img="rotary_10.png" param=")") + p.name + "\"/>");
        EXPECT_EQ (sw->getNumParameters(), p.bound) << p.name;
    }
}

TEST (ImgSwitchAndImgSlider, ARangeWithoutLengthShowsItsOnlyValueAndSurvivesTheMouse)
{
    SwitchSkin s;
    auto& single = s.parameters["Single"];
    ParameterEvents events (single);

    const char* const elements[] = {
        R"(<ImgSwitch img="rotary_10.png" param="Single"/>)",
        R"(<ImgSwitch img="lever_3.png" style="Horizontal" param="Single"/>)",
        R"(<ImgSwitch img="upright_3.png" style="Vertical" param="Single"/>)",
        R"(<ImgSlider thumb="thumb.png" h="100" param="Single"/>)",
    };

    for (auto* xml : elements)
    {
        auto widget = s.build<juce::Slider> (xml);
        ASSERT_NE (widget, nullptr) << xml;
        Mouse mouse (*widget);
        mouse.drag ({ { 5, 5 }, { 8, 40 }, { 2, -100 } });
        mouse.click ({ 6, 90 });
        EXPECT_EQ (widget->getValue(), 0.0) << xml;
        EXPECT_EQ (single.getIntValue(), 0) << xml;

        if (auto* sw = dynamic_cast<ImgSwitch*> (widget.get()))
            EXPECT_EQ (frameShown (*sw), 0) << xml;
        else
        {
            // The thumb is drawn whole, where the toolkit puts a range without length: the middle.
            const auto image = StripFixtures::render (*widget);
            int rows = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                rows += frameAt (image, 15, y) == 0 ? 1 : 0;
            EXPECT_EQ (rows, 12) << xml;
        }
    }
}

TEST (ImgSlider, TheThumbTravelsBetweenHalfAThumbFromEachEndAndFollowsItsParameter)
{
    SwitchSkin s;
    auto slider = s.build<ImgSlider> (R"(<ImgSlider name="Fader" x="3" y="4" thumb="thumb.png" h="200" param="Level"/>)");
    ASSERT_NE (slider, nullptr);
    EXPECT_EQ (slider->getBounds(), juce::Rectangle<int> (3, 4, 30, 200));
    EXPECT_FALSE (slider->isShowingPlaceholder());

    auto& level = s.parameters["Level"];
    ParameterEvents events (level);
    EditCounter edits (*slider);

    /** The first row of the painted thumb, -1 when none is painted. */
    auto thumbTop = [&] {
        const auto image = StripFixtures::render (*slider);
        for (int y = 0; y < image.getHeight(); ++y)
            if (frameAt (image, 15, y) == 0)
                return y;
        return -1;
    };

    const struct { float value; int top; } cases[] = { { 1.0f, 0 }, { 0.0f, 188 }, { 0.5f, 94 } };
    for (const auto& c : cases)
    {
        setElsewhere (level, c.value);
        EXPECT_EQ (thumbTop(), c.top) << c.value;
    }

    EXPECT_EQ (events.values.size(), 3); // changes made elsewhere are never written back
    EXPECT_EQ (edits.edits, 0);

    // A click jumps, a drag follows, each press is one gesture.
    Mouse mouse (*slider);
    mouse.click ({ 15, 194 });
    EXPECT_FLOAT_EQ (level.getNormalisedValue(), 0.0f);
    mouse.drag ({ { 15, 100 }, { 15, 53 }, { 15, 6 } });
    EXPECT_FLOAT_EQ (level.getNormalisedValue(), 1.0f);
    EXPECT_EQ (thumbTop(), 0);
    EXPECT_EQ (events.begins, 2);
    EXPECT_EQ (events.ends, 2);
    EXPECT_GE (edits.edits, 2);

    // "dragOnly": a click does not jump; the drag moves the thumb by the mouse's travel.
    auto dragOnly = s.build<ImgSlider> (R"(<ImgSlider thumb="thumb.png" h="200" dragOnly="1" param="Level"/>)");
    setElsewhere (level, 0.5f);
    Mouse mouse2 (*dragOnly);
    mouse2.click ({ 15, 10 });
    EXPECT_FLOAT_EQ (level.getNormalisedValue(), 0.5f);
}

TEST (ImgSlider, WorksInTheStepsOfIntegerAndBooleanParameters)
{
    SwitchSkin s;

    // Horizontal 212 pixels with a 12-pixel wide thumb: the track is 200 pixels from x = 6.
    s.skin.addImage ("hthumb.png", StripFixtures::makeStrip (1, 12, 30));

    const struct { const char* param; int numFrames; int clickX; int expected; } cases[] = {
        { "Steps", 11, 6 + 100, 5 },
        { "Steps", 11, 6 + 38, 2 },
        { "Power", 2, 6 + 120, 1 },
        { "Power", 2, 6 + 80, 0 },
    };

    for (const auto& c : cases)
    {
        auto slider = s.build<ImgSlider> (juce::String (R"(<ImgSlider style="Horizontal" thumb="hthumb.png" w="212" param=")")
                                          + c.param + "\"/>");
        ASSERT_EQ (slider->getNumParameters(), 1) << c.param;
        EXPECT_TRUE (slider->isDiscrete());
        EXPECT_EQ (slider->getNumFrames(), c.numFrames);
        EXPECT_EQ (slider->getBounds().getWidth(), 212);

        auto& parameter = s.parameters[c.param];
        Mouse mouse (*slider);
        mouse.click ({ c.clickX, 10 });
        EXPECT_EQ (parameter.getIntValue(), c.expected) << c.param << " at " << c.clickX;
        EXPECT_EQ (slider->getCurrentFrame(), c.expected);
    }

    // A float slider counts its pixels as frames.
    auto fader = s.build<ImgSlider> (R"(<ImgSlider thumb="thumb.png" h="101" param="Level"/>)");
    EXPECT_EQ (fader->getNumFrames(), 101);
    EXPECT_TRUE (fader->setCurrentFrame (25));
    pumpPendingMessages();
    EXPECT_FLOAT_EQ (s.parameters["Level"].getNormalisedValue(), 0.25f);
    EXPECT_EQ (fader->getCurrentFrame(), 25);
}

TEST (ImgSlider, StyleSizeAndPlaceholder)
{
    SwitchSkin s;

    const struct { const char* xml; int style; juce::Rectangle<int> bounds; bool placeholder; } cases[] = {
        { R"(<ImgSlider thumb="thumb.png" style="horizontal" h="50" w="80"/>)", 0, { 0, 0, 30, 50 }, false },
        { R"(<ImgSlider thumb="thumb.png" style="Horizontal" w="80"/>)", 1, { 0, 0, 80, 12 }, false },
        { R"(<ImgSlider x="2" y="3"/>)", 0, { 2, 3, 60, 60 }, true },
        { R"(<ImgSlider style="Horizontal" w="100"/>)", 1, { 0, 0, 100, 60 }, true },
        { R"(<ImgSlider thumb="nowhere.png" h="90" param="Level"/>)", 0, { 0, 0, 60, 90 }, true },
    };

    for (const auto& c : cases)
    {
        auto slider = s.build<ImgSlider> (c.xml);
        ASSERT_NE (slider, nullptr) << c.xml;
        EXPECT_EQ (slider->getStyle(), c.style) << c.xml;
        EXPECT_EQ (slider->getBounds(), c.bounds) << c.xml;
        EXPECT_EQ (slider->isShowingPlaceholder(), c.placeholder) << c.xml;
    }

    // Strings and nameless parameters are refused.
    EXPECT_EQ (s.build<ImgSlider> (R"(<ImgSlider thumb="thumb.png" h="90" param="Model"/>)")->getNumParameters(), 0);
}

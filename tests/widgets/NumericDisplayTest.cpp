// The digit readout as a skin builds it: its digit layout and text, editing the dragged digit and
// stepping with the wheel through a window, gestures, and the colours it paints.

#include "tests/widgets/MouseDriving.h"
#include "skin/SkinAttributes.h"
#include "widgets/NumericDisplay.h"

#include <gtest/gtest.h>

using namespace WidgetFixtures;
using namespace MouseDriving;

namespace
{
    struct NumericSkin : SkinWithStrips
    {
        NumericSkin()
        {
            auto* wet = new FloatParameter (5, "Wet", 0.0f, 100.0f, 5.3f);
            wet->valueFormat = valueFormatDecimal1;
            parameters.addParameter (wet);
            auto* freq = new FloatParameter (6, "Freq", 20.0f, 20000.0f, 1000.0f);
            freq->valueFormat = valueFormatDecimalOrKilo1;
            parameters.addParameter (freq);
        }
    };

    /** Width of a digit in the display's default font, which has digits of equal width. */
    int digitWidth()
    {
        return juce::Font (juce::Font::getDefaultMonospacedFontName(), 13.0f, juce::Font::plain).getStringWidth ("9");
    }
}

TEST (NumericDisplay, LaysOutItsColumnsAndShowsValuesWithSpacesForLeadingZeros)
{
    NumericSkin s;

    const struct { const char* min; const char* max; double value; const char* templ; const char* text; } cases[] = {
        { "0", "100.0", 5.25, "888.8", "  5.3" },
        { "0", "100.0", 0.0, "888.8", "  0.0" },
        { "0", "100.0", 250.0, "888.8", "100.0" },       // clamped
        { "-12.00", "12", -3.5, "888.88", "- 3.50" },
        { "-12.00", "12", 3.5, "888.88", "  3.50" },
        { "-5", "5.25", -5.0, "88.88", "-5.00" },
        { "", "", 7.0, "8", "0" },                      // no range: one digit, always 0
        { "0", "99.99995", 1.0, "888.88888", "  1.00000" },
    };

    for (const auto& c : cases)
    {
        auto display = s.build<NumericDisplay> (juce::String ("<NumericDisplay x=\"3\" y=\"4\" min=\"") + c.min
                                                + "\" max=\"" + c.max + "\"/>");
        ASSERT_NE (display, nullptr);
        display->setValue (c.value, false);
        EXPECT_EQ (display->getTemplateText(), c.templ) << c.min << ".." << c.max;
        EXPECT_EQ (display->getText(), c.text) << c.min << ".." << c.max << " at " << c.value;
        EXPECT_EQ (display->getPosition(), juce::Point<int> (3, 4));
        EXPECT_EQ (display->getHeight(), 13);
    }

    // Parameters give range and decimals by their display format; strings are refused.
    const struct { const char* param; int decimals; double min; double max; } bound[] = {
        { "Wet", 1, 0.0, 100.0 }, { "Freq", 0, 20.0, 20000.0 }, { "Steps", 0, 0.0, 10.0 }, { "Model", 0, 1.0, 2.0 },
    };
    for (const auto& b : bound)
    {
        auto display = s.build<NumericDisplay> (juce::String ("<NumericDisplay min=\"1\" max=\"2\" param=\"") + b.param + "\"/>");
        EXPECT_EQ (display->getDecimals(), b.decimals) << b.param;
        EXPECT_EQ (display->getMinimum(), b.min) << b.param;
        EXPECT_EQ (display->getMaximum(), b.max) << b.param;
    }
}

TEST (NumericDisplay, LongNumberTextsAndWildFontsKeepItsDecimalsAndSizeWithinLimits)
{
    NumericSkin s;

    // However many digits "min" carries (doubled here), the display has ten decimals and one width.
    int widthOfTen = 0;

    for (int digits : { 200000, 400000 })
    {
        auto display = s.build<NumericDisplay> ("<NumericDisplay min=\"0." + juce::String::repeatedString ("1", digits)
                                                + "\" max=\"1\"/>");
        ASSERT_NE (display, nullptr);
        EXPECT_EQ (display->getDecimals(), NumericDisplay::maxDecimals);
        EXPECT_EQ (display->getTemplateText(), "8.8888888888");
        widthOfTen = widthOfTen == 0 ? display->getWidth() : widthOfTen;
        EXPECT_EQ (display->getWidth(), widthOfTen) << digits;
    }

    // A kerning of 1e30 is read as the largest the font reader allows, not as a width of 0; a huge
    // font stays within the largest size a skin may give.
    const struct { const char* font; bool widest; } fonts[] = {
        { R"(<font height="13" kerning="1e30"/>)", false }, { R"(<font height="1000" kerning="10"/>)", true },
    };
    auto tenKerned = s.build<NumericDisplay> (R"(<NumericDisplay min="0" max="99"><font height="13" kerning="10"/></NumericDisplay>)");

    for (const auto& f : fonts)
    {
        auto display = s.build<NumericDisplay> (juce::String (R"(<NumericDisplay min="0" max="9999999999.9999999999">)") + f.font + "</NumericDisplay>");
        EXPECT_GT (display->getWidth(), 0) << f.font;
        EXPECT_LE (display->getWidth(), SkinLimits::maxExtent) << f.font;
        if (f.widest)
        {
            EXPECT_EQ (display->getWidth(), SkinLimits::maxExtent);
        }
    }
    auto wild = s.build<NumericDisplay> (R"(<NumericDisplay min="0" max="99"><font height="13" kerning="1e30"/></NumericDisplay>)");
    EXPECT_EQ (wild->getWidth(), tenKerned->getWidth());
}

TEST (NumericDisplay, DraggingChangesTheDigitUnderThePressInWholeStepsAsOneGesture)
{
    NumericSkin s;
    auto& wet = s.parameters["Wet"];
    const auto w = digitWidth();

    // Template 888.8: the tens digit is the second column, the point follows the third.
    const struct { const char* extra; int pressX; int dy; float expected; } cases[] = {
        { "", w + w / 2, -25, 25.3f },                  // tens, two steps of 10
        { "", w + w / 2, 9, 5.3f },                     // less than a step changes nothing
        { "", 3 * w + 1, -10, 5.4f },                   // on the point: the first decimal
        { "", w / 2, -19, 100.0f },                     // hundreds, clamped at the maximum
        { "", 2 * w + w / 2, 30, 2.3f },                // units, three steps down
        { R"( continous="1")", 4 * w, -25, 7.3f },      // continuous: 1 whatever the column
    };

    for (const auto& c : cases)
    {
        auto display = s.build<NumericDisplay> (juce::String ("<NumericDisplay param=\"Wet\"") + c.extra + "/>");
        wet.setValue (5.3f, true);
        pumpPendingMessages();
        ParameterEvents events (wet);
        EditCounter edits (*display);
        Mouse mouse (*display);

        mouse.drag ({ { c.pressX, 6 }, { c.pressX, 6 + c.dy / 2 }, { c.pressX, 6 + c.dy } });
        EXPECT_NEAR (wet.getValue(), c.expected, 1e-4) << c.pressX << " " << c.dy << c.extra;
        EXPECT_NEAR (display->getValue(), c.expected, 1e-4);
        EXPECT_EQ (events.begins, 1);
        EXPECT_EQ (events.ends, 1);
        EXPECT_GE (edits.edits, 2); // the press and the release are told, as the parameter panel expects
    }
}

TEST (NumericDisplay, TheWheelStepsByOneAndStillBracketsAStepThatChangesNothing)
{
    NumericSkin s;
    auto& wet = s.parameters["Wet"];
    auto display = s.build<NumericDisplay> (R"(<NumericDisplay param="Wet"/>)");
    ParameterEvents events (wet);
    Mouse mouse (*display);

    mouse.wheel ({ 5, 5 }, 0.5f);
    EXPECT_NEAR (wet.getValue(), 6.3f, 1e-4);
    mouse.wheel ({ 5, 5 }, -0.5f);
    mouse.wheel ({ 5, 5 }, -0.5f);
    EXPECT_NEAR (wet.getValue(), 4.3f, 1e-4);
    EXPECT_EQ (events.values.size(), 3);
    EXPECT_EQ (events.begins, 3);
    EXPECT_EQ (events.ends, 3);

    // At the maximum a notch up writes nothing, but the gesture is still opened and closed.
    wet.setValue (100.0f, true);
    pumpPendingMessages();
    const auto valuesBefore = events.values.size();
    mouse.wheel ({ 5, 5 }, 0.5f);
    EXPECT_EQ (events.values.size(), valuesBefore);
    EXPECT_EQ (events.begins, 4);
    EXPECT_EQ (events.ends, 4);

    // The wheel works on a disabled display too.
    display->setEnabled (false);
    mouse.wheel ({ 5, 5 }, -0.5f);
    EXPECT_NEAR (wet.getValue(), 99.0f, 1e-4);
}

TEST (NumericDisplay, DisablingItMidDragEndsTheGestureOnce)
{
    NumericSkin s;
    auto& wet = s.parameters["Wet"];
    auto display = s.build<NumericDisplay> (R"(<NumericDisplay param="Wet"/>)");
    ParameterEvents events (wet);
    Mouse mouse (*display);

    mouse.at ({ 5, 6 });
    mouse.at ({ 5, 6 }, leftButton);
    mouse.at ({ 5, -20 }, leftButton);
    EXPECT_EQ (events.begins, 1);
    display->setEnabled (false);
    EXPECT_EQ (events.ends, 1);
    mouse.at ({ 5, -60 }, leftButton);
    mouse.at ({ 5, -60 });
    EXPECT_EQ (events.ends, 1);
    EXPECT_EQ (events.begins, 1);

    // A press on a disabled display begins nothing.
    mouse.click ({ 5, 6 });
    EXPECT_EQ (events.begins, 1);
}

TEST (NumericDisplay, PaintsTheUnlitDigitsBehindTheLitOnesInItsColours)
{
    NumericSkin s;
    auto display = s.build<NumericDisplay> (R"(<NumericDisplay min="0" max="100.0" txtCol="FFFF0000" shdCol="FF00FF00"/>)");
    display->setColour (NumericDisplay::boxFillColourId, juce::Colours::blue);

    auto count = [] (const juce::Image& image, juce::Colour colour) {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += image.getPixelAt (x, y) == colour ? 1 : 0;
        return n;
    };

    for (auto scale : { 1.0f, 2.0f })
    {
        const auto image = StripFixtures::render (*display, scale);
        EXPECT_GT (count (image, juce::Colours::red), 5) << scale;       // the lit 0.0
        EXPECT_GT (count (image, juce::Colour (0xff00ff00)), 5) << scale; // the unlit 8s
        EXPECT_GT (count (image, juce::Colours::blue), 20) << scale;     // the box
    }

    // Disabled, the box is drawn at half alpha.
    display->setEnabled (false);
    const auto image = StripFixtures::render (*display);
    EXPECT_EQ (count (image, juce::Colours::blue), 0);
}

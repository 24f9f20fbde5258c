/*
 * Checks the readers that turn the text of skin attributes into values. Tables in the unnamed
 * namespace pair a text with the result its reader must give, and the tests loop over them,
 * streaming the text into the failure message so that the failing row can be told. The later tests
 * go through a ValueTree element or a Label instead, to cover limits, fallback values and line
 * splitting. No row depends on another, so rows can be added or moved freely.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "skin/SkinAttributes.h"

namespace
{
struct JustificationCase { const char* name; int flags; };

// The flags are the bits of juce::Justification, so combined names are sums: "centred" is 4 + 32 =
// 36 and "topRight" is 8 + 2 = 10. The fallback 9 is 1 + 8. Names are not trimmed, which is why "
// left" falls back too.
const JustificationCase justificationCases[] = {
    { "left", 1 }, { "right", 2 }, { "horizontallyCentred", 4 }, { "top", 8 }, { "bottom", 16 },
    { "verticallyCentred", 32 }, { "horizontallyJustified", 64 }, { "centred", 36 },
    { "centredLeft", 33 }, { "centredRight", 34 }, { "centredTop", 12 }, { "centredBottom", 20 },
    { "topLeft", 9 }, { "topRight", 10 }, { "bottomLeft", 17 }, { "bottomRight", 18 },
    // Case matters, and anything unknown is top-left.
    { "Centred", 9 }, { "", 9 }, { "middle", 9 }, { " left", 9 },
};

struct BorderCase { const char* text; int top, left, bottom, right; };

// Numbers fill top, left, bottom and right in that order. One number alone fills all four sides,
// but with two or three the remaining sides stay 0. An empty part reads as 0 and still holds its
// place, so ";;7" sets the bottom; a fifth number is ignored.
const BorderCase borderCases[] = {
    { "", 0, 0, 0, 0 },
    { "3", 3, 3, 3, 3 },
    { "1;2", 1, 2, 0, 0 },
    { "1;2;3", 1, 2, 3, 0 },
    { "1;2;3;4", 1, 2, 3, 4 },
    { "1;2;3;4;5", 1, 2, 3, 4 },
    { ";;7", 0, 0, 7, 0 },
    { "abc", 0, 0, 0, 0 },
    { "99999999999;-99999999999", 16384, -16384, 0, 0 },
};

struct RangeCase { const char* text; int low, high; };

// A single number gives an empty range at that value, and two are sorted. A part without digits
// counts as 0, so "5;" reads as 5 and 0 and becomes 0 to 5.
const RangeCase rangeCases[] = {
    { "", 0, 0 }, { "4", 4, 4 }, { "7;2", 2, 7 }, { "2;7", 2, 7 }, { "-3;x", -3, 0 },
    { "5;", 0, 5 }, { "12abc;4", 4, 12 },
};

struct VersionCase { const char* text; int version; };

// The first part lands in the highest byte and missing parts are 0. Only the low byte of a part is
// kept: 300 is 0x12c, which leaves 0x2c, or 44, so "2.300.4" equals "2.44.4".
const VersionCase versionCases[] = {
    { "1.1.1", 0x10101 }, { "2.300.4", 0x022c04 }, { "2.44.4", 0x022c04 }, { "0.0.0", 0 },
    { "1.2", 0x010200 }, { "", 0 }, { "x.y.z", 0 },
};

struct ColourCase { const char* text; juce::uint32 argb; };

// The digits are hexadecimal in the order alpha, red, green, blue. Other characters, such as '#'
// and '-', are skipped, and a text without hex digits gives 0.
const ColourCase colourCases[] = {
    { "FFFF0000", 0xffff0000 }, { "#FFFF0000", 0xffff0000 }, { "ff00ff00", 0xff00ff00 },
    // Six digits keep the historic reading: the alpha byte is 0, the colour transparent.
    { "FF0000", 0x00ff0000 }, { "#00FF00", 0x0000ff00 },
    { "", 0 }, { "zz", 0 }, { "80-40-20-10", 0x80402010 },
};

struct BoolCase { const char* text; bool value; };

// A number is true unless it is 0; of the words, "true" and "yes" count, in any letter case and
// with outer spaces ignored.
const BoolCase boolCases[] = {
    { "1", true }, { "-2", true }, { "true", true }, { "TRUE", true }, { " yes ", true },
    { "Yes", true }, { "0", false }, { "", false }, { "false", false }, { "no", false },
    { "on", false }, { "y", false }, { "0true", false },
};
} // namespace

TEST (SkinAttributes, EveryJustificationNameReadsItsFlags)
{
    for (const auto& c : justificationCases)
        EXPECT_EQ (parseJustification (c.name), c.flags) << '"' << c.name << '"';
}

TEST (SkinAttributes, BordersReadOneToFourNumbersAndLimitAbsurdOnes)
{
    for (const auto& c : borderCases)
    {
        const auto b = parseBorder (c.text);
        EXPECT_EQ (b.getTop(), c.top) << c.text;
        EXPECT_EQ (b.getLeft(), c.left) << c.text;
        EXPECT_EQ (b.getBottom(), c.bottom) << c.text;
        EXPECT_EQ (b.getRight(), c.right) << c.text;
    }
}

TEST (SkinAttributes, RangesAreOrderedAndVersionsPackOneBytePerPart)
{
    for (const auto& c : rangeCases)
    {
        const auto r = parseRange (c.text);
        EXPECT_EQ (r.getStart(), c.low) << c.text;
        EXPECT_EQ (r.getEnd(), c.high) << c.text;
    }

    for (const auto& c : versionCases)
        EXPECT_EQ (parseVersionNumber (c.text), c.version) << c.text;

    EXPECT_EQ (getCurrentGuiVersion(), 0x10101);
}

TEST (SkinAttributes, ColoursAndBooleansReadAsSkinsWriteThem)
{
    for (const auto& c : colourCases)
        EXPECT_EQ (parseColourText (c.text).getARGB(), c.argb) << c.text;

    for (const auto& c : boolCases)
        EXPECT_EQ (parseBoolText (c.text), c.value) << '"' << c.text << '"';

    // What our own skins write always reads back to the same colour, alpha included.
    for (auto argb : { 0xffff0000u, 0x80123456u, 0x00000000u, 0xff000000u })
    {
        const auto written = formatColourText (juce::Colour (argb));
        // Leading zeros must be written out: 0x00000000 has to become eight zeros, not one.
        EXPECT_EQ (written.length(), 8) << written;
        EXPECT_EQ (parseColourText (written).getARGB(), argb) << written;
    }
}

TEST (SkinAttributes, AbsurdNumbersNeverReachAComponentsBounds)
{
    // The properties are set as strings, so the readers have to parse them rather than receive
    // ready numbers.
    juce::ValueTree element ("Widget");
    element.setProperty ("x", "99999999999", nullptr);    // would wrap to a negative int
    element.setProperty ("y", "-1e30", nullptr);
    element.setProperty ("w", "-40", nullptr);
    element.setProperty ("h", "1e30", nullptr);           // integer reading stops at 'e': 1

    // Reading stops at the int limits instead of wrapping, skips leading spaces and ends at the
    // first character that is no digit.
    EXPECT_EQ (parseIntText ("99999999999"), std::numeric_limits<int>::max());
    EXPECT_EQ (parseIntText ("-99999999999"), std::numeric_limits<int>::min());
    EXPECT_EQ (parseIntText ("  -12px"), -12);

    const auto bounds = readBoundsAttributes (element);
    // x is read as the largest int and then limited to maxExtent, "-1e30" reads as -1, and the
    // negative width becomes 0.
    EXPECT_EQ (bounds, juce::Rectangle<int> (SkinLimits::maxExtent, -1, 0, 1));

    element.setProperty ("w", "123456", nullptr);
    EXPECT_EQ (readSizeAttribute (element, "w"), SkinLimits::maxExtent);

    struct DoubleCase { const char* text; double expected; };
    // Text that is no finite number gives the fallback 0.5, while finite values are limited to 0
    // to 10. "1e999" overflows to infinity, so it gets the fallback and not 10.
    const DoubleCase doubles[] = {
        { "0.25", 0.25 }, { "nan", 0.5 }, { "NaN", 0.5 }, { "inf", 0.5 }, { "1e30", 10.0 },
        { "-1e30", 0.0 }, { "1e999", 0.5 }, { "", 0.5 }, { "abc", 0.5 }, { "-3", 0.0 },
    };

    for (const auto& c : doubles)
    {
        element.setProperty ("f", c.text, nullptr);
        const auto value = readDoubleAttribute (element, "f", 0.5, 0.0, 10.0);
        EXPECT_TRUE (std::isfinite (value)) << c.text;
        EXPECT_DOUBLE_EQ (value, c.expected) << c.text;
    }

    EXPECT_DOUBLE_EQ (readDoubleAttribute (element, "missing", 0.5, 0.0, 10.0), 0.5);
}

TEST (SkinAttributes, LabelTextLinesSplitAtSemicolons)
{
    juce::Label label;
    const juce::Font font (14.0f);
    // No measured width is negative, so a result that was never written would show.
    float widest = -1.0f;

    // The empty middle part counts as a line of its own.
    EXPECT_EQ (setLabelTextLines (label, "one;;two"), 3);
    EXPECT_EQ (label.getText(), "one\n\ntwo");

    EXPECT_EQ (setLabelTextLinesMeasured (label, "a;wider line", font, widest), 2);
    EXPECT_FLOAT_EQ (widest, font.getStringWidthFloat ("wider line"));

    // Empty text is no line at all, not one empty line. The call must still overwrite the width
    // and the label text left by the call before.
    EXPECT_EQ (setLabelTextLinesMeasured (label, "", font, widest), 0);
    EXPECT_EQ (widest, 0.0f);
    EXPECT_TRUE (label.getText().isEmpty());
}

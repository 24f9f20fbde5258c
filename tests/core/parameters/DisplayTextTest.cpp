/*
 * Checks the text a parameter shows to the user: number, sign, decimals, kilo or milli scaling and
 * unit, as chosen by valueFormat. Each table row goes through displayOf, which sets up fresh
 * parameters from it and returns the text to compare. Two further tests cover what the table
 * leaves out: a custom formatter, and parameters that hold integers.
 */
#include "core/parameters/FloatParameter.h"
#include "core/parameters/IntParameter.h"

#include <gtest/gtest.h>

namespace
{
    struct DisplayCase
    {
        // The code stored in valueFormat; codes outside the known ones, such as 21 and -1, show an
        // empty text.
        int format;
        const char* unit;
        float value;          // natural units, or a position when byPosition
        bool byPosition;
        const char* expected; // UTF-8
    };

    juce::String displayOf (const DisplayCase& c)
    {
        // The range holds all natural values in the table, so none is clamped, and its minimum of
        // -320 is the value that valueFormatDecimal1Inf shows as "-inf.".
        FloatParameter parameter (1, "P", -320.0f, 30000.0f, 0.0f);
        FloatParameter unitRange (2, "N", 0.0f, 1.0f, 0.0f);
        Parameter& target = c.byPosition ? static_cast<Parameter&> (unitRange) : parameter;
        target.unit = juce::String::fromUTF8 (c.unit);
        target.valueFormat = c.format;
        if (c.byPosition)
            unitRange.setNormalisedValue (c.value, false);
        else
            parameter.setValue (c.value, false);
        return target.getDisplayText();
    }

    // Plain decimals are cut, not rounded: 3.27 shows as 3.2 and 999.9 as 999.
    // valueFormatDecimalOrKilo1 does round, so 1999 becomes 2.0, while an exact 1000 drops its
    // decimal and shows 1. In valueFormatDecimal1 the plus sign depends on the value before
    // cutting, so 0.04 gives +0.0 but 0 gives a plain 0. Panning keeps the nearer side at 100 and
    // scales the other: position 0.25 gives 2 * 0.25 = 50% on the right.
    const DisplayCase displayCases[] = {
        { valueFormatInteger, "ms", 7.9f, false, "7ms" },
        { valueFormatDecimalNoSign1, "s", -2.25f, false, "-2.2s" },
        { valueFormatDecimalNoSign2, "", 3.14159f, false, "3.14" },
        { valueFormatDecimal, "dB", 0.5f, false, "+0dB" },
        { valueFormatDecimal, "dB", 0.0f, false, "0dB" },
        { valueFormatDecimal, "dB", -3.7f, false, "-3dB" },
        { valueFormatDecimal1, "dB", 0.04f, false, "+0.0dB" },
        { valueFormatDecimal1, "dB", 0.0f, false, "0dB" },
        { valueFormatDecimal2, "", -1.005f, false, "-1.00" },
        { valueFormatDecimal3, "x", 2.0f, false, "+2.000x" },
        { valueFormatDecimal1Inf, "dB", 3.27f, false, "+3.2dB" },
        { valueFormatDecimal1Inf, "dB", -6.0f, false, "-6.0dB" },
        { valueFormatDecimal1Inf, "dB", 0.04f, false, "0dB" },
        { valueFormatDecimal1Inf, "dB", -320.0f, false, "-inf." },
        { valueFormatDecimalKilo1, "kHz", 2500.0f, false, "2.5kHz" },
        { valueFormatDecimalKilo1, "kHz", 3000.0f, false, "3kHz" },
        { valueFormatDecimalKilo2, "kHz", 1234.0f, false, "1.23kHz" },
        { valueFormatDecimalOrKilo, "Hz", 999.9f, false, "999Hz" },
        { valueFormatDecimalOrKilo, "Hz", 1500.0f, false, "1.5kHz" },
        { valueFormatDecimalOrKilo1, "Hz", 999.0f, false, "999Hz" },
        { valueFormatDecimalOrKilo1, "Hz", 1000.0f, false, "1kHz" },
        { valueFormatDecimalOrKilo1, "Hz", 2500.0f, false, "2.5kHz" },
        { valueFormatDecimalOrKilo1, "Hz", 1234.0f, false, "1.2kHz" },
        { valueFormatDecimalOrKilo1, "Hz", 1999.0f, false, "2.0kHz" },
        { valueFormatDecimalOrKilo2, "Hz", 12345.0f, false, "12.34kHz" },
        { valueFormatSignificantPlaces2, "%", 100.0f, false, "100%" },
        { valueFormatSignificantPlaces2, "%", 55.55f, false, "55%" },
        { valueFormatSignificantPlaces2, "%", 5.678f, false, "5.6%" },
        { valueFormatSignificantPlaces2, "Hz", 1234.5f, false, "1.2kHz" },
        { valueFormatSignificantPlaces2, "Hz", 12345.0f, false, "12.3kHz" },
        { valueFormatSignificantPlaces3, "", 2.5f, false, "2.50" },
        { valueFormatSignificantPlaces3, "Hz", 1234.5f, false, "1.23kHz" },
        { valueFormatSignificantPlaces4, "dB", 10.0f, false, "10.00dB" },
        { valueFormatSignificantPlaces4, "dB", -12.0f, false, "-12.0dB" },
        { valueFormatSignificantPlaces4, "dB", -5.5f, false, "-5.50dB" },
        { valueFormatSignificantPlaces4, "Hz", 1234.5f, false, "1234Hz" },
        { valueFormatSignificantPlaces4, "Hz", 12345.0f, false, "12.34kHz" },
        { valueFormatCrossfade, "%", 0.333f, true, "67/33%" },
        { valueFormatPanning, "L", 0.5f, true, "L 100% / 100% " },
        { valueFormatPanning, "Left;Right", 0.25f, true, "Left 100% / 50% Right" },
        { valueFormatNanosMillis, "sec", 0.0123f, false, "12.3 milli sec" },
        { valueFormatNanosMillis, "sec", 0.5f, false, "500 milli sec" },
        { valueFormatNanosMillis, "sec", 0.0f, false, "0.00 nano sec" },
        { valueFormatNanosMillis, "sec", 1.0f, false, "1.00 sec" },
        { valueFormatNanosMillisShort, "s", 0.00005f, false, "50.0 \xc2\xb5s" },
        { valueFormatNanosMillisShort, "s", 0.002f, false, "2.00 ms" },
        { 21, "dB", 1.0f, false, "" },
        { -1, "dB", 1.0f, false, "" },
    };
}

TEST (DisplayText, every_format_code_shows_its_rule)
{
    for (const auto& c : displayCases)
        EXPECT_EQ (displayOf (c), juce::String::fromUTF8 (c.expected))
            << "format " << c.format << " value " << c.value;
}

TEST (DisplayText, format_zero_uses_the_formatter_when_one_is_set_and_the_text_with_unit_otherwise)
{
    struct Fixed : ParameterValueFormatter
    {
        juce::String formatValue (const Parameter& p) override { return "value of " + p.name; }
    } formatter;

    // valueFormat stays at its initial setting here, so the text is the value followed by the
    // unit. A formatter replaces the whole text, unit included.
    FloatParameter parameter (1, "Drive", 0.0f, 10.0f, 2.5f);
    parameter.unit = "dB";
    EXPECT_EQ (parameter.getDisplayText(), "2.5dB");

    // The parameter is handed a pointer, so formatter is declared first and outlives it.
    parameter.formatter = &formatter;
    EXPECT_EQ (parameter.getDisplayText(), "value of Drive");
}

TEST (DisplayText, integer_parameters_use_their_integer_value)
{
    // 1999 / 1000 = 1.999 rounds to 2.0, as it does for a float parameter; the range down to -5
    // allows the negative case below.
    IntParameter parameter (1, "Steps", -5, 5000, 1999);
    parameter.unit = "Hz";
    parameter.valueFormat = valueFormatDecimalOrKilo1;
    EXPECT_EQ (parameter.getDisplayText(), "2.0kHz");
    parameter.setIntValue (-3, false);
    parameter.valueFormat = valueFormatDecimal;
    EXPECT_EQ (parameter.getDisplayText(), "-3Hz");
}

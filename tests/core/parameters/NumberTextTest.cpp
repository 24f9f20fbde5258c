/*
 * Checks how numbers become text and how text becomes numbers, both through NumberText itself and
 * through the parameters' setValueFromText, getText and getDisplayText. The first test runs under
 * a C locale with a decimal comma, held by a scope object that goes back to the "C" locale when
 * the test ends. The others cover texts that hold no finite number, numbers too large for a double
 * or an int, and characters that follow a number. Changes are made without notification, so no
 * message loop has to run here.
 */
#include "core/parameters/BoolParameter.h"
#include "core/parameters/EnumParameter.h"
#include "core/parameters/FloatParameter.h"
#include "core/parameters/IntParameter.h"
#include "core/parameters/NoteParameter.h"
#include "core/parameters/NumberText.h"
#include "core/parameters/StringParameter.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{
    /** Switches the C locale to one with a comma as decimal point for the test's lifetime. The
        machine may not have one installed, so it is compiled once into the build's folder. */
    struct CommaLocale
    {
        // Tries an installed locale first and only compiles one when that fails. The outcome is
        // left in `active`, since a constructor cannot return it.
        CommaLocale()
        {
            if (std::setlocale (LC_ALL, "de_DE.UTF-8") != nullptr)
            {
                active = true;
                return;
            }

            // The folder sits beside the test executable, so a later run finds the compiled locale
            // there and skips localedef.
            const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                    .getSiblingFile ("test-locales");
            folder.createDirectory();
            const auto target = folder.getChildFile ("de_DE.UTF-8");
            if (! target.exists())
            {
                // The quotes keep a path with spaces in one argument. Output and exit status are
                // dropped because a failed compile shows up in the second setlocale call, which
                // then returns null.
                const auto command = "localedef -i de_DE -f UTF-8 " + target.getFullPathName().quoted() + " >/dev/null 2>&1";
                std::system (command.toRawUTF8());
            }
            // LOCPATH is where glibc looks for compiled locales, so it has to be set before
            // setlocale is tried again.
            setenv ("LOCPATH", folder.getFullPathName().toRawUTF8(), 1);
            active = std::setlocale (LC_ALL, "de_DE.UTF-8") != nullptr;
        }

        // The locale belongs to the whole process, so leaving it switched would change number
        // formatting in the tests that run afterwards. This also runs when the test is skipped or
        // an ASSERT returns early.
        ~CommaLocale()
        {
            std::setlocale (LC_ALL, "C");
            unsetenv ("LOCPATH");
        }

        bool active = false;
    };
}

TEST (NumberText, numbers_are_written_and_read_the_same_under_a_comma_decimal_locale)
{
    CommaLocale locale;
    if (! locale.active)
        GTEST_SKIP() << "no comma-decimal locale available";
    // Proves that the C library really prints a comma now. Without this the expectations below
    // could pass under a locale with a decimal point and show nothing.
    char probe[16];
    std::snprintf (probe, sizeof (probe), "%g", 1.5);
    ASSERT_STREQ (probe, "1,5") << "the locale switch did not take effect";

    FloatParameter parameter (1, "Time", 0.0f, 10.0f, 0.0f);
    // A reader that followed the locale would stop at the point and give 2.
    parameter.setValueFromText ("2.75", false);
    EXPECT_FLOAT_EQ (parameter.getValue(), 2.75f);
    EXPECT_EQ (parameter.getText(), "2.75");

    parameter.unit = "dB";
    // One decimal turns 2.75 into 2.8, and the display text adds the plus sign and the unit that
    // getText leaves out.
    parameter.valueFormat = valueFormatDecimal1;
    EXPECT_EQ (parameter.getDisplayText(), "+2.8dB");

    StringParameter text (2, "Name", "");
    text.setValue (1.5f, false);
    EXPECT_EQ (text.getText(), "1.5");

    EXPECT_EQ (NumberText::general (1234567.0), "1.23457e+06");
    // -0.125 is exact in binary and lies midway between -0.12 and -0.13; the tie goes to the even
    // last digit.
    EXPECT_EQ (NumberText::fixed (-0.125, 2), "-0.12");
}

TEST (NumberText, general_form_keeps_six_significant_digits)
{
    EXPECT_EQ (NumberText::general (0.0), "0");
    EXPECT_EQ (NumberText::general (100.0), "100");
    // Widened to double, 0.1f is about 0.1000000015; six digits are few enough to hide the float's
    // error.
    EXPECT_EQ (NumberText::general (0.1f), "0.1");
    EXPECT_EQ (NumberText::general (1.0 / 3.0), "0.333333");
    EXPECT_EQ (NumberText::general (0.00001), "1e-05");
}

TEST (NumberText, texts_that_are_not_finite_numbers_read_as_the_fallback)
{
    for (auto text : { "nan", "NaN", "-nan", "inf", "-inf", "infinity", "1e999", "-1e999", "garbage", "" })
    {
        EXPECT_EQ (NumberText::leadingNumber (text), 0.0) << text;

        // The same text stored as a string parameter's value must still give a finite number,
        // because getValue and getNormalisedValue derive one from it.
        StringParameter string (3, "Text", text);
        EXPECT_TRUE (std::isfinite (string.getValue())) << text;
        EXPECT_EQ (string.getNormalisedValue(), 0.0f) << text;
    }
}

// A number past any double reads as one past the parameter's range, on its side: the same end
// as "1e39", never the other one, however the infinity is spelt. A text that is no number reads
// as 0; NaN leaves the value as it was (50 and 7 here).
TEST (NumberText, a_parameter_reads_a_number_too_large_for_a_double_as_its_end_on_that_side)
{
    const auto digits = [] (const char* start, int count, const char* end) {
        return juce::String (start) + juce::String::repeatedString ("9", count) + end;
    };
    // `wide` is the result expected in -100 to 100, `positive` the one in 5 to 10. A text read as
    // 0 stays 0 in the first but is clamped to 5 in the second.
    struct Case { juce::String text; float wide, positive; };
    const Case cases[] = {
        { "1e39", 100.0f, 10.0f },
        { "1e999", 100.0f, 10.0f },
        { "-1e999", -100.0f, 5.0f },
        { "1e9999999999", 100.0f, 10.0f },
        { "inf", 100.0f, 10.0f },
        { "+inf", 100.0f, 10.0f },
        { "+Infinity", 100.0f, 10.0f },
        { " +inf", 100.0f, 10.0f },
        { "INF dB", 100.0f, 10.0f },
        { "-infinity", -100.0f, 5.0f },
        { "\t-Inf", -100.0f, 5.0f },
        { "+-inf", 0.0f, 5.0f },                                // two signs: no number
        { "+1e999", 100.0f, 10.0f },
        { digits ("", 4000000, ""), 100.0f, 10.0f },          // 4 million digits
        { digits ("-", 4000000, ".5"), -100.0f, 5.0f },
        { digits ("0.", 0, "") + juce::String::repeatedString ("0", 4000000) + "1", 0.0f, 5.0f }, // too small: 0
        { "1e-999", 0.0f, 5.0f },
        { "-1e-999x", 0.0f, 5.0f },
        { "nan", 50.0f, 7.0f },
        { "-nan", 50.0f, 7.0f },
        { "+NaN", 50.0f, 7.0f },
        { " nan(123)", 50.0f, 7.0f },
        { "garbage", 0.0f, 5.0f },
        { "", 0.0f, 5.0f },
    };

    for (const auto& c : cases)
    {
        // Some texts are four million characters long, so only the start goes into the trace.
        SCOPED_TRACE (c.text.substring (0, 24));
        FloatParameter wide (1, "Wide", -100.0f, 100.0f, 50.0f);
        wide.setValueFromText (c.text, false);
        EXPECT_EQ (wide.getValue(), c.wide);

        FloatParameter positive (2, "Positive", 5.0f, 10.0f, 7.0f);
        positive.setValueFromText (c.text, false);
        EXPECT_EQ (positive.getValue(), c.positive);
    }
}

// The kinds that read a number as a normalised position read it the same way: every infinity
// is the last position, NaN keeps the one they have.
TEST (NumberText, a_stepped_parameter_reads_every_infinity_as_its_end_and_keeps_its_value_on_nan)
{
    struct Case { const char* text; float position; }; // -1: the position before, unchanged
    const Case cases[] = {
        { "inf", 1.0f }, { "+inf", 1.0f }, { "+Infinity", 1.0f }, { " +inf", 1.0f }, { "1e999", 1.0f },
        { "-inf", 0.0f }, { "-1e999", 0.0f },
        { "nan", -1.0f }, { "+nan", -1.0f }, { "-NaN", -1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        BoolParameter boolean (1, "Switch", "");
        // Position 1 starts from 0 and position 0 from 1, so the text has to move the switch. For
        // -1 the sum gives 2, which is why the position is read back rather than assumed.
        boolean.setNormalisedValue (1.0f - c.position, false); // the other end, or on before NaN
        const auto boolBefore = boolean.getNormalisedValue();
        boolean.setValueFromText (c.text, false);
        EXPECT_EQ (boolean.getNormalisedValue(), c.position < 0.0f ? boolBefore : c.position);

        // Starting on "b", index 1 of 0 to 2, makes the lower end, the upper end and an unchanged
        // value three different results.
        EnumParameter items (2, "Items", "a;b;c", "b");
        items.setValueFromText (c.text, false);
        EXPECT_EQ (items.getIntValue(), c.position < 0.0f ? 1 : c.position > 0.5f ? 2 : 0);

        NoteParameter note (3, "Note", "C3");
        const auto noteBefore = note.getIntValue();
        note.setValueFromText (c.text, false);
        EXPECT_EQ (note.getIntValue(), c.position < 0.0f ? noteBefore : c.position > 0.5f ? 127 : 0);
    }
}

TEST (NumberText, the_leading_number_of_a_text_is_read_whatever_follows_it)
{
    struct Case { const char* text; double expected; double ifNotRepresentable; };
    // "-.5e1x" is -0.5 times 10 with the x ignored, and "1e" has no exponent digits, so its e
    // counts as following text. A number too small for a double gives the fallback here, while a
    // parameter reads "1e-999" as 0.
    const Case cases[] = {
        { "  1.5 dB", 1.5, 0.0 },
        { "+2", 2.0, 0.0 },
        { "-.5e1x", -5.0, 0.0 },
        { "1e", 1.0, 0.0 },
        { "12,5", 12.0, 0.0 },
        { "abc", 0.0, 7.0 },                  // no number at all is 0, not the fallback
        { "1e9999999999", 7.0, 7.0 },         // an exponent past any int: no overflow while reading
        { "-1e9999999999", 7.0, 7.0 },
        { "1e-9999999999", 7.0, 7.0 },
        { "inf", 7.0, 7.0 },
        { "+inf", 7.0, 7.0 },                 // as "inf", whatever the spelling
        { " +Infinity", 7.0, 7.0 },
        { "+.5", 0.5, 0.0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (NumberText::leadingNumber (c.text, c.ifNotRepresentable), c.expected) << c.text;
}

TEST (NumberText, huge_integers_saturate_instead_of_wrapping)
{
    EXPECT_EQ (NumberText::leadingInteger ("99999999999999999999"), std::numeric_limits<int>::max());
    EXPECT_EQ (NumberText::leadingInteger ("-99999999999999999999"), std::numeric_limits<int>::min());
    EXPECT_EQ (NumberText::leadingInteger ("  -42abc"), -42);
    // Casting a double outside int's range, or NaN, is undefined in C++, so the range has to be
    // settled before the conversion.
    EXPECT_EQ (NumberText::truncateToInt (1.0e20), std::numeric_limits<int>::max());
    EXPECT_EQ (NumberText::truncateToInt (-1.0e20), std::numeric_limits<int>::min());
    EXPECT_EQ (NumberText::truncateToInt (std::nan ("")), 0);

    // With the full int range allowed, the parameter's own limits are int's limits, so 1.0e30f
    // must saturate to be stored.
    IntParameter parameter (1, "Count", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 0);
    parameter.setValue (1.0e30f, false);
    EXPECT_EQ (parameter.getIntValue(), std::numeric_limits<int>::max());
    parameter.setValueFromText ("-123456789012", false);
    EXPECT_EQ (parameter.getIntValue(), std::numeric_limits<int>::min());

    // The float value is legal here, being the range's maximum; only its conversion to int has to
    // saturate.
    FloatParameter huge (2, "Huge", -1.0e30f, 1.0e30f, 1.0e30f);
    EXPECT_EQ (huge.getIntValue(), std::numeric_limits<int>::max());
}

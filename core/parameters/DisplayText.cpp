/*
 * Turns a parameter's current value into display text by its valueFormat code. formatDisplayText
 * picks the branch and reads the value as a float, an integer or a position; the helpers above it
 * shorten the number, choose a sign or a prefix and in most cases append the unit. Shortening
 * often cuts digits instead of rounding, so the order of cutting, sign test and formatting decides
 * what is shown.
 */
#include "core/parameters/DisplayText.h"

#include "core/parameters/NumberText.h"
#include "core/parameters/Parameter.h"

#include <cmath>

namespace
{
    using NumberText::fixed;
    using NumberText::general;

    juce::String whole (int k) { return juce::String (k); }
    juce::String whole (double x) { return juce::String (NumberText::truncateToInt (x)); }

    // Exact test with no tolerance, so callers depend on their arithmetic landing exactly on a
    // whole number.
    bool hasFraction (float x) { return x - std::trunc (x) != 0.0f; }

    /** Codes 5-8: a sign for positive values, a bare "0" for zero. */
    juce::String signedFixed (float v, int decimals, const juce::String& unit)
    {
        // The test sees the value before it is shortened, so 0.04 at one decimal still gets a plus
        // sign. Negative numbers bring their own sign from fixed.
        if (v == 0.0f)
            return "0" + unit;
        const auto number = fixed ((double) v, decimals);
        return (v > 0.0f ? "+" + number : number) + unit;
    }

    /** Tenths of thousands, computed in single precision as the display has always shown them. */
    float thousandsOf (int i)
    {
        // The integer division drops the last digit before any scaling: 12345 becomes 1234, then
        // 12.34. In single precision 200 * 0.01f rounds to exactly 2.0f, which kiloText needs to
        // recognise 2000 to 2009 as a whole number of thousands; in double a fraction would
        // remain.
        const float hundreds = (float) (i / 10);
        return hundreds * 0.01f;
    }

    juce::String kiloText (float c, int decimals)
    {
        return hasFraction (c) ? fixed ((double) c, decimals) : general ((double) c);
    }

    /** Cuts (never rounds) fixed(v, decimals) to a few significant characters. */
    juce::String significantPlaces (float v, int decimals, const juce::String& unit)
    {
        // The position of the point tells how many characters stand before it, a minus sign
        // included, so -1234.5 falls under case 5 and shows as "-1.2k". The callers pass 2, 3 or 4
        // decimals, and the cases rely on that.
        const juce::String s = fixed ((double) v, decimals);
        const int point = s.indexOfChar ('.');
        auto first = [&s] (int count) { return s.substring (0, count); };
        auto chars = [&s] (int from, int to) { return s.substring (from, to + 1); };

        juce::String shown;
        switch (point)
        {
            case 0:
            case 1:
                // One character more than decimals, to make room for the point: "1.234" with 3
                // decimals shows "1.23".
                shown = first (decimals + 1);
                break;
            case 2:
                // With 2 decimals, three characters of "12.34" would end in a bare point, so only
                // "12" is kept.
                shown = first (decimals == 2 ? 2 : decimals + 1);
                break;
            case 3:
                // Only 4 decimals leave room for a digit after the point: "123.4567" shows
                // "123.4", otherwise "123".
                shown = first (decimals == 4 ? 5 : 3);
                break;
            case 4:
                // With 4 decimals the four digits fit as they are. Otherwise the point moves to
                // the thousands: 1234.567 with 3 decimals shows "1.23k", and with 2 decimals
                // "1.2k".
                if (decimals == 4)
                    shown = first (4);
                else
                    shown = chars (0, 0) + "." + chars (1, decimals - 1) + "k";
                break;
            case 5:
                // 12345 shows "12.34k" with 4 decimals and "12.3k" with 2 or 3.
                shown = chars (0, 1) + "." + chars (2, decimals == 4 ? 3 : 2) + "k";
                break;
            default:
                // Magnitudes of 100,000 and more: no short form; show the plain number.
                shown = s;
                break;
        }
        return shown + unit;
    }

    juce::String panning (float n, const juce::String& unit)
    {
        // The unit carries both side labels, split at the first ";"; without one it all goes to
        // the left.
        const int separator = unit.indexOfChar (';');
        const auto left = separator < 0 ? unit : unit.substring (0, separator);
        const auto right = separator < 0 ? juce::String() : unit.substring (separator + 1);
        // Each side stays at full level up to the middle and then falls linearly. Position 0.25
        // gives 100% and 50%, the middle 100% on both sides.
        const int a = NumberText::truncateToInt (juce::jmin (1.0f, 2.0f - 2.0f * n) * 100.0f);
        const int b = NumberText::truncateToInt (juce::jmin (1.0f, 2.0f * n) * 100.0f);
        return left + " " + whole (a) + "% / " + whole (b) + "% " + right;
    }

    juce::String timeText (float seconds, bool shortSuffix, const juce::String& unit)
    {
        // Counts in tenths of a nanosecond, so the limits below stand for 1 microsecond, 1
        // millisecond and 1 second. For 0.25 s, x is 2.5e9, which selects milli and makes y 250.
        // Zero and negative times take the first branch.
        const double x = (double) seconds * 1.0e10;
        juce::String suffix;
        double y;
        if (x < 1.0e4)
        {
            // The long prefixes end in a space and the short ones do not, so a unit "s" reads "
            // milli s" or " ms".
            suffix = shortSuffix ? " n" : " nano ";
            y = x * 0.1;
        }
        else if (x < 1.0e7)
        {
            suffix = shortSuffix ? juce::String (juce::CharPointer_UTF8 (" \xc2\xb5")) : juce::String (" micro ");
            y = x * 1.0e-4;
        }
        else if (x < 1.0e10)
        {
            suffix = shortSuffix ? " m" : " milli ";
            y = x * 1.0e-7;
        }
        else
        {
            // Times of 1000 s and more have no larger unit; they stay in seconds.
            suffix = " ";
            y = x * 1.0e-10;
        }

        juce::String number;
        // Fewer decimals as the number grows. The limits are exclusive, so exactly 100 keeps one
        // decimal and exactly 10 keeps two. Above 100 the fraction is cut, so 999.9 milli shows
        // 999 and does not spill over to 1000.
        if (y > 100.0)
            number = whole (std::trunc (y));
        else if (y > 10.0)
            number = fixed (y, 1);
        else
            number = fixed (y, 2);
        return number + suffix + unit;
    }
}

juce::String formatDisplayText (const Parameter& p)
{
    const juce::String& unit = p.unit;

    switch (p.valueFormat)
    {
        case valueFormatNone:
            return p.formatter != nullptr ? p.formatter->formatValue (p) : p.getTextWithUnit();

        case valueFormatInteger:
            return whole (p.getIntValue()) + unit;

        case valueFormatDecimalNoSign1:
            return fixed ((double) p.getValue(), 1) + unit;

        case valueFormatDecimalNoSign2:
            return fixed ((double) p.getValue(), 2) + unit;

        case valueFormatDecimal:
        {
            // The sign comes from the float and the digits from the integer, so a FloatParameter
            // at 3.7 shows "+3".
            const float v = p.getValue();
            if (v == 0.0f)
                return "0" + unit;
            return (v > 0.0f ? "+" : "") + whole (p.getIntValue()) + unit;
        }

        case valueFormatDecimal1: return signedFixed (p.getValue(), 1, unit);
        case valueFormatDecimal2: return signedFixed (p.getValue(), 2, unit);
        case valueFormatDecimal3: return signedFixed (p.getValue(), 3, unit);

        case valueFormatDecimal1Inf:
        {
            // Silence is judged by the position and not by the value, and its text takes no unit.
            if (p.getNormalisedValue() < 1.0e-8f)
                return "-inf.";
            // Cut to tenths before the sign test, so small positive values show as a bare 0.
            const float tenths = std::trunc (p.getValue() * 10.0f);
            const float w = tenths * 0.1f;
            return signedFixed (w, 1, unit);
        }

        // No "k" is added here, unlike the OrKilo formats below.
        case valueFormatDecimalKilo1: return kiloText (thousandsOf (p.getIntValue()), 1) + unit;
        case valueFormatDecimalKilo2: return kiloText (thousandsOf (p.getIntValue()), 2) + unit;

        case valueFormatDecimalOrKilo:
        {
            const float v = p.getValue();
            // The float itself is compared, so 999.9 stays below the limit and shows "999", while
            // 1500 shows "1.5k". Negative values of any size take the plain form.
            if (v >= 1000.0f)
            {
                const float kilo = v * 0.001f;
                return general ((double) kilo) + "k" + unit;
            }
            return whole (std::trunc ((double) v)) + unit;
        }

        case valueFormatDecimalOrKilo1:
        case valueFormatDecimalOrKilo2:
        {
            const int i = p.getIntValue();
            if (i < 1000)
                return whole (i) + unit;
            const int decimals = p.valueFormat == valueFormatDecimalOrKilo1 ? 1 : 2;
            return kiloText (thousandsOf (i), decimals) + "k" + unit;
        }

        case valueFormatSignificantPlaces2: return significantPlaces (p.getValue(), 2, unit);
        case valueFormatSignificantPlaces3: return significantPlaces (p.getValue(), 3, unit);
        case valueFormatSignificantPlaces4: return significantPlaces (p.getValue(), 4, unit);

        case valueFormatCrossfade:
        {
            // Only the wet share is cut; the dry share is its remainder, so the two add up to 100:
            // position 0.333 shows "67/33".
            const int wet = NumberText::truncateToInt (p.getNormalisedValue() * 100.0f);
            return whole (100 - wet) + "/" + whole (wet) + unit;
        }

        case valueFormatPanning:
            return panning (p.getNormalisedValue(), unit);

        case valueFormatNanosMillis:      return timeText (p.getValue(), false, unit);
        case valueFormatNanosMillisShort: return timeText (p.getValue(), true, unit);

        default:
            return {};
    }
}

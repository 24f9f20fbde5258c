/*
 * Turns attribute and value text into bools, integers and floats that stay in range whatever the
 * text holds. Integers go through leadingInt, which saturates; floats go through
 * NumberText::leadingNumber and then toFiniteFloat, with NaN marking text that gave no number. The
 * functions share no mutable state, so they can be called in any order.
 */
#include "core/parameters/ParameterTableReading.h"

#include "core/parameters/NumberText.h"

#include <cmath>
#include <limits>

namespace ParameterTableReading
{
namespace
{
    int saturateToInt (juce::int64 value)
    {
        return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                                   (juce::int64) std::numeric_limits<int>::max(),
                                   value);
    }

    // The leading integer of a text, read with 64-bit headroom and saturated: JUCE's 32-bit reader
    // wraps silently on long digit strings.
    int leadingInt (const juce::String& text)
    {
        // Only leading space is dropped, because reading stops at the first non-digit anyway:
        // "12abc" gives 12, while "abc" or a lone sign gives 0.
        auto trimmed = text.trimStart();
        const bool negative = trimmed.startsWithChar ('-');
        if (negative || trimmed.startsWithChar ('+'))
            trimmed = trimmed.substring (1);

        juce::int64 magnitude = 0;
        for (auto c : trimmed)
        {
            if (! juce::CharacterFunctions::isDigit (c))
                break;
            // The cap of 2^40 lies above the int range yet keeps the next multiplication by ten
            // far inside 64 bits. "99999999999999" therefore stays at the cap and saturates to
            // 2147483647, or with a minus sign to -2147483648.
            magnitude = juce::jmin ((juce::int64) 10 * magnitude + (c - '0'), (juce::int64) 1 << 40);
        }
        return saturateToInt (negative ? -magnitude : magnitude);
    }

    // Accepts one optional sign and then digits alone, with white space around them: " +12 "
    // passes, while "1.5", "-" and empty text fail.
    bool isWholeNumber (const juce::String& text)
    {
        auto trimmed = text.trim();
        if (trimmed.startsWithChar ('-') || trimmed.startsWithChar ('+'))
            trimmed = trimmed.substring (1);
        return trimmed.isNotEmpty() && trimmed.containsOnly ("0123456789");
    }

    // The float nearest to a parsed number, or nothing when it is not a finite float.
    bool toFiniteFloat (double number, float& result)
    {
        // Tested before the cast, since converting a double beyond the float range is undefined.
        // On failure the result is left untouched.
        if (! std::isfinite (number) || std::abs (number) > (double) std::numeric_limits<float>::max())
            return false;
        result = (float) number;
        return true;
    }
} // namespace

bool readBool (const juce::XmlElement& element, const juce::String& attribute)
{
    // Indexing an empty String gives the null character, so an absent or empty attribute reads
    // false. So does "on", which is not among the accepted initials.
    const auto first = element.getStringAttribute (attribute).trimStart()[0];
    return first == '1' || first == 't' || first == 'T' || first == 'y' || first == 'Y';
}

int readIndex (const juce::XmlElement& element, const juce::String& attribute, int fallback)
{
    if (! element.hasAttribute (attribute))
        return fallback;

    const auto text = element.getStringAttribute (attribute);
    // leadingInt alone would turn "abc" into 0 and "12x" into 12, both of them usable indices.
    if (! isWholeNumber (text))
        return -1;

    // Digit strings that are too long arrive here saturated: "9999999999" becomes the top int
    // value, which the test below turns into -1.
    const auto index = leadingInt (text);
    // The top value is refused too: a group's end is one past its highest index.
    return (index < 0 || index == std::numeric_limits<int>::max()) ? -1 : index;
}

float readFloat (const juce::XmlElement& element, const juce::String& attribute, float fallback)
{
    if (! element.hasAttribute (attribute))
        return fallback;

    float result = fallback;
    // The NaN fails the finite test, so text without a number yields the caller's fallback instead
    // of a zero.
    return toFiniteFloat (NumberText::leadingNumber (element.getStringAttribute (attribute), std::numeric_limits<double>::quiet_NaN()), result) ? result : fallback;
}

int readInt (const juce::XmlElement& element, const juce::String& attribute, int fallback)
{
    return element.hasAttribute (attribute) ? leadingInt (element.getStringAttribute (attribute)) : fallback;
}

float floatFromText (const juce::String& text)
{
    float result = 0.0f;
    return toFiniteFloat (NumberText::leadingNumber (text, std::numeric_limits<double>::quiet_NaN()), result) ? result : 0.0f;
}

int intFromText (const juce::String& text)
{
    // The whole text must match; " random" with a leading space reads as 0. Going through uint32
    // keeps the low 32 bits, so the result can be negative.
    if (text.equalsIgnoreCase ("random"))
        return (int) (juce::uint32) juce::Time::currentTimeMillis();
    return leadingInt (text);
}

int valueFormatFromName (const juce::String& name)
{
    // A name's code is its position plus one, which leaves 0 for no match: "decimal" at position 3
    // gives 4. Reordering or inserting names changes the codes. The comparison is case-sensitive.
    static const char* const names[] = { "integer",
                                         "decimal_nosign.1",
                                         "decimal_nosign.2",
                                         "decimal",
                                         "decimal.1",
                                         "decimal.2",
                                         "decimal.3",
                                         "decimal.1-inf",
                                         "decimalKilo.1",
                                         "decimalKilo.2",
                                         "decimalOrKilo",
                                         "decimalOrKilo.1",
                                         "decimalOrKilo.2",
                                         "significantPlaces.2",
                                         "significantPlaces.3",
                                         "significantPlaces.4",
                                         "crossfade",
                                         "panning",
                                         "nanosMillis",
                                         "nanosMillisShort" };

    for (int i = 0; i < (int) std::size (names); ++i)
        if (name == names[i])
            return i + 1;
    return 0;
}

bool hasTag (const juce::XmlElement& element, const char* tag)
{
    return element.getTagName().equalsIgnoreCase (tag);
}
} // namespace ParameterTableReading

/*
 * Turns the attribute text of skin elements into integers, booleans, colours, ranges, borders and
 * label lines. The element readers fetch a property as a string through attributeText and pass it
 * to the matching text parser; except for colours and doubles, numbers come down to parseIntText.
 * Limits are applied after parsing, so unusable text ends as a default or a clamped value, not as
 * an error. No state is kept between calls.
 */
#include "skin/SkinAttributes.h"

#include "core/parameters/NumberText.h"

#include <cmath>
#include <limits>

int parseIntText (const juce::String& text) noexcept
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';

    if (negative)
        ++p;

    // Accumulate in 64 bits and stop growing once past the int range, so very long digit runs
    // saturate instead of wrapping round to a small or negative number.
    constexpr juce::int64 limit = (juce::int64) std::numeric_limits<int>::max() + 1;
    juce::int64 value = 0;

    for (;;)
    {
        // The terminating null is not a digit, so the end of the text stops the loop as well; p is
        // not read after that.
        const auto c = p.getAndAdvance();

        if (c < '0' || c > '9')
            break;

        // The test comes before the multiplication, so value reaches at most 2147483648 * 10 + 9,
        // which 64 bits hold easily. With "99999999999" it stays at 9999999999 after ten digits,
        // and the last one is consumed without effect.
        if (value <= limit)
            value = value * 10 + (c - '0');
    }

    // The negative side may use the full limit, since the smallest int is -2147483648; the
    // positive side stops one lower, at 2147483647. Both cuts are made in 64 bits, before the
    // cast.
    if (negative)
        return (int) -juce::jmin (value, limit);

    return (int) juce::jmin (value, limit - 1);
}

bool parseBoolText (const juce::String& text)
{
    // Only the leading integer counts: "-1" and "2x" are true, but "0.5" is false because reading
    // stops at the point.
    if (parseIntText (text) != 0)
        return true;

    const auto trimmed = text.trim();
    return trimmed.equalsIgnoreCase ("true") || trimmed.equalsIgnoreCase ("yes");
}

juce::Colour parseColourText (const juce::String& text) noexcept
{
    return juce::Colour ((juce::uint32) text.getHexValue32());
}

juce::String formatColourText (juce::Colour colour)
{
    // toHexString drops leading zeros, so the padding restores the alpha digits: 0x00FF0000
    // becomes "ff0000" and then "00FF0000".
    return juce::String::toHexString ((int) colour.getARGB()).paddedLeft ('0', 8).toUpperCase();
}

double parseDoubleText (const juce::String& text, double fallback, double minValue, double maxValue) noexcept
{
    const auto trimmed = text.trim();
    // Indexing an empty string gives the null character, so empty text counts as having no number.
    // Words such as "nan" or "inf" fail the test below and take the fallback without being parsed.
    const auto first = trimmed[0];
    const bool hasNumber = (first >= '0' && first <= '9') || first == '-' || first == '+' || first == '.';
    const double value = hasNumber ? NumberText::leadingNumber (trimmed, fallback) : fallback;

    // jlimit would let NaN through, because comparisons with it are false. A non-finite result is
    // therefore replaced first, by fallback or, when that is not finite either, by minValue.
    if (! std::isfinite (value))
        return juce::jlimit (minValue, maxValue, std::isfinite (fallback) ? fallback : minValue);

    return juce::jlimit (minValue, maxValue, value);
}

juce::StringArray splitListText (const juce::String& text)
{
    juce::StringArray tokens;
    // The empty set of quote characters makes quotation marks ordinary text, so a ';' between them
    // still splits. "a;;b" gives three tokens, the middle one empty.
    tokens.addTokens (text, ";", "");
    return tokens;
}

int parseVersionNumber (const juce::String& text)
{
    juce::StringArray parts;
    parts.addTokens (text, ".", "");

    int version = 0;

    // Indexing past the end of a StringArray gives an empty string, which reads as 0, so "1.2"
    // becomes 0x010200. The mask keeps a part out of its neighbour's bits: 300 is stored as 44.
    for (int i = 0; i < 3; ++i)
        version = (version << 8) | (parseIntText (parts[i]) & 0xff);

    return version;
}

int getCurrentGuiVersion()
{
    return parseVersionNumber ("1.1.1");
}

int parseJustification (const juce::String& name)
{
    struct Entry { const char* name; int flags; };

    static constexpr Entry table[] = {
        { "left", juce::Justification::left },
        { "right", juce::Justification::right },
        { "horizontallyCentred", juce::Justification::horizontallyCentred },
        { "top", juce::Justification::top },
        { "bottom", juce::Justification::bottom },
        { "verticallyCentred", juce::Justification::verticallyCentred },
        { "horizontallyJustified", juce::Justification::horizontallyJustified },
        { "centred", juce::Justification::centred },
        { "centredLeft", juce::Justification::centredLeft },
        { "centredRight", juce::Justification::centredRight },
        { "centredTop", juce::Justification::centredTop },
        { "centredBottom", juce::Justification::centredBottom },
        { "topLeft", juce::Justification::topLeft },
        { "topRight", juce::Justification::topRight },
        { "bottomLeft", juce::Justification::bottomLeft },
        { "bottomRight", juce::Justification::bottomRight },
    };

    // The whole name must match one entry; names cannot be combined in one text.
    for (const auto& entry : table)
        if (name == entry.name)
            return entry.flags;

    return juce::Justification::topLeft;
}

static int limitExtent (int value) noexcept
{
    return juce::jlimit (-SkinLimits::maxExtent, SkinLimits::maxExtent, value);
}

juce::BorderSize<int> parseBorder (const juce::String& text)
{
    if (text.isEmpty())
        return {};

    if (! text.containsChar (';'))
        return juce::BorderSize<int> (limitExtent (parseIntText (text)));

    // "5;10" gives top 5, left 10, bottom 0 and right 0; tokens after the fourth are ignored.
    const auto tokens = splitListText (text);
    return { limitExtent (parseIntText (tokens[0])), limitExtent (parseIntText (tokens[1])),
             limitExtent (parseIntText (tokens[2])), limitExtent (parseIntText (tokens[3])) };
}

juce::Range<int> parseRange (const juce::String& text)
{
    if (text.isEmpty())
        return {};

    if (! text.containsChar (';'))
    {
        const auto n = parseIntText (text);
        return { n, n };
    }

    // The ends are sorted, so "9;3" reads as 3..9; juce::Range would otherwise raise the end to
    // the start and give 9..9.
    const auto tokens = splitListText (text);
    const auto a = parseIntText (tokens[0]);
    const auto b = parseIntText (tokens[1]);
    return { juce::jmin (a, b), juce::jmax (a, b) };
}

static juce::String attributeText (const juce::ValueTree& element, const juce::Identifier& name)
{
    // A missing property is a void var, whose text is empty; the parsers turn that into 0, false
    // or colour value 0.
    return element.getProperty (name).toString();
}

int readIntAttribute (const juce::ValueTree& element, const juce::Identifier& name)
{
    return parseIntText (attributeText (element, name));
}

bool readBoolAttribute (const juce::ValueTree& element, const juce::Identifier& name)
{
    return parseBoolText (attributeText (element, name));
}

juce::Colour readColourAttribute (const juce::ValueTree& element, const juce::Identifier& name)
{
    return parseColourText (attributeText (element, name));
}

int readCoordinateAttribute (const juce::ValueTree& element, const juce::Identifier& name)
{
    return limitExtent (readIntAttribute (element, name));
}

int readSizeAttribute (const juce::ValueTree& element, const juce::Identifier& name)
{
    // "-5" reads as 0 and "20000" as 16384.
    return juce::jlimit (0, SkinLimits::maxExtent, readIntAttribute (element, name));
}

double readDoubleAttribute (const juce::ValueTree& element, const juce::Identifier& name,
                            double fallback, double minValue, double maxValue)
{
    // A missing attribute takes the limited fallback directly; one that is present but empty
    // reaches the same value through parseDoubleText.
    if (! element.hasProperty (name))
        return juce::jlimit (minValue, maxValue, fallback);

    return parseDoubleText (attributeText (element, name), fallback, minValue, maxValue);
}

juce::Rectangle<int> readBoundsAttributes (const juce::ValueTree& element)
{
    return { readCoordinateAttribute (element, "x"), readCoordinateAttribute (element, "y"),
             readSizeAttribute (element, "w"), readSizeAttribute (element, "h") };
}

static int setLines (juce::Label& label, const juce::String& text, const juce::Font* font, float* widestLine)
{
    // Cleared before the early return, so empty text reports 0 and not a width left from an
    // earlier call.
    if (widestLine != nullptr)
        *widestLine = 0.0f;

    if (text.isEmpty())
    {
        label.setText ({}, juce::dontSendNotification);
        return 0;
    }

    const auto lines = splitListText (text);

    // Pieces are measured one by one before they are joined, since the widest single line is
    // wanted; setLabelTextLines passes null pointers and skips this.
    if (font != nullptr && widestLine != nullptr)
        for (const auto& line : lines)
            *widestLine = juce::jmax (*widestLine, font->getStringWidthFloat (line));

    label.setText (lines.joinIntoString ("\n"), juce::dontSendNotification);
    // Empty pieces are lines too: "a;;b" returns 3 and leaves a blank line in the middle.
    return lines.size();
}

int setLabelTextLines (juce::Label& label, const juce::String& text)
{
    return setLines (label, text, nullptr, nullptr);
}

int setLabelTextLinesMeasured (juce::Label& label, const juce::String& text,
                               const juce::Font& font, float& widestLine)
{
    return setLines (label, text, &font, &widestLine);
}

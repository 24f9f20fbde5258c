#include "core/parameters/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace NumberText
{
    namespace
    {
        // std::to_chars formats as printf does in the "C" locale, whatever the process locale is.
        juce::String format (double x, std::chars_format style, int precision)
        {
            char buffer[400];
            auto result = std::to_chars (buffer, buffer + sizeof (buffer), x, style, precision);
            if (result.ec != std::errc())
                return {};
            return juce::String (buffer, (size_t) (result.ptr - buffer));
        }
    }

    juce::String general (double x)
    {
        return format (x, std::chars_format::general, 6);
    }

    juce::String exactFloat (float x)
    {
        char buffer[64];
        const auto result = std::to_chars (buffer, buffer + sizeof (buffer), x);
        if (result.ec != std::errc())
            return {};
        return juce::String (buffer, (size_t) (result.ptr - buffer));
    }

    bool readExactFloat (const juce::String& text, float& x)
    {
        const auto* p = text.toRawUTF8();
        const auto* end = p + std::strlen (p);
        float read = 0.0f;
        const auto result = std::from_chars (p, end, read);
        if (result.ec != std::errc() || result.ptr != end || ! std::isfinite (read))
            return false;
        x = read;
        return true;
    }

    juce::String fixed (double x, int decimals)
    {
        return format (x, std::chars_format::fixed, juce::jlimit (0, 20, decimals));
    }

    double leadingNumber (const juce::String& text)
    {
        return leadingNumber (text, 0.0);
    }

    double leadingNumber (const juce::String& text, double ifNotRepresentable)
    {
        // Not JUCE's reader: it overflows an int reading a long exponent ("1e9999999999"), which a
        // preset or skin may hold. std::from_chars ignores the locale, reads the longest number at
        // the start, and reports a value out of range instead of producing one.
        const auto* p = text.toRawUTF8();
        while (juce::CharacterFunctions::isWhitespace ((juce::juce_wchar) (unsigned char) *p))
            ++p;

        if (*p == '+' && (p[1] == '.' || (p[1] >= '0' && p[1] <= '9')))
            ++p;

        const auto* end = p + std::strlen (p);
        double x = 0.0;
        const auto result = std::from_chars (p, end, x, std::chars_format::general);
        if (result.ec == std::errc::invalid_argument)
            return 0.0;

        return (result.ec == std::errc() && std::isfinite (x)) ? x : ifNotRepresentable;
    }

    int leadingInteger (const juce::String& text)
    {
        auto p = text.getCharPointer();
        while (juce::CharacterFunctions::isWhitespace (*p))
            ++p;

        bool negative = false;
        if (*p == '-' || *p == '+')
        {
            negative = (*p == '-');
            ++p;
        }

        constexpr std::int64_t limit = (std::int64_t) std::numeric_limits<int>::max() + 1;
        std::int64_t magnitude = 0;
        while (juce::CharacterFunctions::isDigit (*p))
        {
            magnitude = std::min (limit, magnitude * 10 + (*p - '0'));
            ++p;
        }

        const std::int64_t signedValue = negative ? -magnitude : magnitude;
        return (int) juce::jlimit ((std::int64_t) std::numeric_limits<int>::min(),
                                   (std::int64_t) std::numeric_limits<int>::max(), signedValue);
    }

    int truncateToInt (double x) noexcept
    {
        if (std::isnan (x))
            return 0;
        if (x >= (double) std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();
        if (x <= (double) std::numeric_limits<int>::min())
            return std::numeric_limits<int>::min();
        return (int) x;
    }

    float toFiniteFloat (double x) noexcept
    {
        if (std::isnan (x))
            return 0.0f;
        constexpr double largest = (double) std::numeric_limits<float>::max();
        return (float) juce::jlimit (-largest, largest, x);
    }
}

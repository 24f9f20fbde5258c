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

    namespace
    {
        // Where the number of a text starts for std::from_chars: after leading white space and a
        // plus sign, which it does not take. Whatever follows the sign is read as it would be
        // without it ("+inf" as "inf"), unless it is another sign ("+-1" is no number).
        const char* numberStart (const juce::String& text)
        {
            const auto* p = text.toRawUTF8();
            while (juce::CharacterFunctions::isWhitespace ((juce::juce_wchar) (unsigned char) *p))
                ++p;

            if (*p == '+' && p[1] != '+' && p[1] != '-')
                ++p;
            return p;
        }
    }

    double leadingNumber (const juce::String& text, double ifNotRepresentable)
    {
        // Not JUCE's reader: it overflows an int reading a long exponent ("1e9999999999"), which a
        // preset or skin may hold. std::from_chars ignores the locale, reads the longest number at
        // the start, and reports a value out of range instead of producing one.
        const auto* p = numberStart (text);
        double x = 0.0;
        const auto result = std::from_chars (p, p + std::strlen (p), x, std::chars_format::general);
        if (result.ec == std::errc::invalid_argument)
            return 0.0;

        return (result.ec == std::errc() && std::isfinite (x)) ? x : ifNotRepresentable;
    }

    namespace
    {
        // Whether a number text that std::from_chars found out of range is too large (rather than
        // too small) for a double: its decimal order of magnitude, from the digits before the
        // first non-zero one or after it and the exponent, is positive. One pass over the text.
        bool isTooLarge (const char* p, const char* end)
        {
            const auto isDigit = [] (char c) { return c >= '0' && c <= '9'; };
            if (p < end && (*p == '-' || *p == '+'))
                ++p;

            long long order = 0;
            bool significant = false;
            for (; p < end && isDigit (*p); ++p)
                if (significant || *p != '0')
                {
                    significant = true;
                    ++order;
                }

            if (p < end && *p == '.')
                for (++p; p < end && isDigit (*p) && ! significant; ++p)
                {
                    if (*p != '0')
                        significant = true;
                    else
                        --order;
                }

            while (p < end && isDigit (*p))
                ++p;

            long long exponent = 0;
            if (p < end && (*p == 'e' || *p == 'E'))
            {
                ++p;
                const bool negative = p < end && *p == '-';
                if (p < end && (*p == '-' || *p == '+'))
                    ++p;
                for (; p < end && isDigit (*p); ++p)
                    exponent = std::min (exponent * 10 + (*p - '0'), 1000000000000000LL);
                exponent = negative ? -exponent : exponent;
            }

            return order + exponent > 0;
        }
    }

    std::optional<float> parameterNumber (const juce::String& text)
    {
        const auto* p = numberStart (text);
        double x = 0.0;
        const auto result = std::from_chars (p, p + std::strlen (p), x, std::chars_format::general);
        constexpr auto largest = std::numeric_limits<double>::max();

        if (result.ec == std::errc::result_out_of_range)
            return isTooLarge (p, result.ptr) ? toFiniteFloat (*p == '-' ? -largest : largest) : 0.0f;

        if (result.ec != std::errc())
            return 0.0f;

        // A state or preset that holds NaN says nothing about the value: the one there stays.
        if (std::isnan (x))
            return std::nullopt;

        return toFiniteFloat (x);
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

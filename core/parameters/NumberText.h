#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/**
    Number <-> text conversions shared by the parameter kinds.

    Hosts may run the plug-in with any C locale (a comma as decimal point, for example), while
    presets and state documents must read the same everywhere: every conversion here ignores the
    process locale. A number may be preceded by white space and one sign, "+" included, whatever
    follows the sign ("+inf" is read as "inf" is). Any thread; nothing here allocates beyond the
    returned String.
*/
namespace NumberText
{
    /** x with six significant digits, trailing zeros and point dropped, exponent form for very
        large or small magnitudes (printf's %g in the "C" locale). */
    juce::String general (double x);
    /** The shortest text that reads back as exactly this float ("0.05" for 0.05f). */
    juce::String exactFloat (float x);
    /** Reads a whole text written by exactFloat back to the same float; false when it is none. */
    bool readExactFloat (const juce::String& text, float& x);

    /** x with exactly `decimals` decimals, rounded to nearest (printf's %.*f in the "C" locale). */
    juce::String fixed (double x, int decimals);

    /** The leading decimal number of a text (optional white space and sign, digits, a point, an
        exponent); 0 when the text does not begin with a number or the number is not finite. */
    double leadingNumber (const juce::String& text);

    /** The same, but a number too large or too small for a double, or an infinity or NaN, gives
        ifNotRepresentable (a text that does not begin with a number still gives 0). */
    double leadingNumber (const juce::String& text, double ifNotRepresentable);

    /** The leading number as a parameter reads a value, narrowed to float: a number too large for
        a double, or an infinity in any spelling, gives the largest float of its sign (so a
        parameter takes its maximum or minimum, as for any number past its range); one too small
        for a double gives 0; a text that does not begin with a number gives 0. NaN gives nothing:
        the parameter keeps the value it has. Linear in the text's length. */
    std::optional<float> parameterNumber (const juce::String& text);

    /** The leading integer of a text (optional white space and sign, digits); 0 when there is
        none; saturates at the int range. */
    int leadingInteger (const juce::String& text);

    /** x cut toward zero and saturated into the int range; NaN gives 0. */
    int truncateToInt (double x) noexcept;

    /** Narrows a finite double to float, saturating at the float range; NaN gives 0. */
    float toFiniteFloat (double x) noexcept;
}

#pragma once

#include <cmath>

/**
    The exact shapes of the curved float parameters: position n in 0..1 to the natural value
    (fromNormalised) and back (toNormalised). Plain functions, so a curve is written once and used
    both by the parameter kinds that evaluate it directly and by the lookup tables built from it.
    Any thread.
*/
namespace FloatCurves
{
    /** Decibels of the gain 4 n^2: -320 dB (silence) at 0, 0 dB in the middle, +12.04 dB at 1. */
    struct OutputVolume
    {
        static float fromNormalised (float n)
        {
            const double gain = 4.0 * (double) n * (double) n;
            return gain > 1.0e-16 ? (float) (20.0 * std::log10 (gain)) : -320.0f;
        }

        static float toNormalised (float v) { return (float) std::sqrt (std::pow (10.0, (double) v / 20.0) * 0.25); }
        static double initialPosition (float v) { return toNormalised (v); }
    };

    /** Exponential time curve 1 + 0.78308 (e^(6.45869 n) - 1): 1, 20, 500 at n = 0, 0.5, 1. */
    struct AttDec1To500
    {
        static constexpr double scale = 0.7830802603036866;
        static constexpr double rate = 6.458694249470994;

        static float fromNormalised (float n) { return (float) ((1.0 - std::exp (rate * (double) n)) * -scale + 1.0); }
        static float toNormalised (float v) { return (float) (std::log (((double) v - 1.0) / scale + 1.0) / rate); }

        /** The inverse as new parameters have always placed their initial value: the same curve,
            rounded differently (1.27700... is 1 / scale). */
        static double initialPosition (float v) { return std::log ((double) v / scale - 1.277008310249309 + 1.0) / rate; }
    };

    /** Quadratic time curve 999 n^2 + 1: 1, 250.75, 1000 at n = 0, 0.5, 1. */
    struct AttDec1To1000
    {
        static float fromNormalised (float n) { return 999.0f * n * n + 1.0f; }
        static float toNormalised (float v) { return std::sqrt ((v - 1.0f) / 999.0f); }
        static double initialPosition (float v) { return toNormalised (v); }
    };

    /** Frequency curve n^3.46074 x 21998 + 2: 2 Hz, about 2 kHz, 22 kHz at n = 0, 0.5, 1. */
    struct Freq2To22kHz
    {
        static constexpr double exponent = 3.46074;
        static constexpr double inverseExponent = 0.2889555413004155; // 1 / exponent

        static float fromNormalised (float n) { return (float) std::pow ((double) n, exponent) * 21998.0f + 2.0f; }
        static float toNormalised (float v) { return (float) std::pow (((double) v - 2.0) / 21998.0, inverseExponent); }
        static double initialPosition (float v) { return toNormalised (v); }
    };
} // namespace FloatCurves

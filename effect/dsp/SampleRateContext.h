#pragma once

namespace korvalin
{

/** The constants that depend on one sample rate.

    The DSP blocks keep a pointer to a context and read their rate-dependent factors from it, so that a
    rate change is one recomputation here instead of one in every block. Most factors are expressed
    relative to the internal rate of 44,100 Hz, at which they take their "natural" values (k = 1,
    glide 0.002, meter decay 0.9999).

    With r the rate:
      b = 2 (1 - 2^(-44100/r))                                   per-sample coefficient scale
      g = 1.0257588085804681e-4 * b / (1 - exp(-1 / ((r/44100) * 9748.380445950273)))
      k = b / g                                                  one-pole scale factor (1 at 44.1 kHz)

    Fields are kept in double and, where the users want it, a float copy. Plain record: no allocation,
    any thread may read it once its owner has set the rate (outside rendering).
*/
struct SampleRateContext
{
    static constexpr double internalRate = 44100.0;

    double rate = -1.0;
    float rateF = -1.0f;
    double inverseRate = 0.0;
    float inverseRateF = 0.0f;
    double halfInverseRate = 0.0;
    double rateRatio = 0.0;
    float rateRatioF = 0.0f;
    double b = 0.0;
    double k = 0.0;
    float bF = 0.0f;
    float kF = 0.0f;
    double inverseRateRatio = 0.0;
    double c1 = 0.0;
    double c1Rounded = 0.0;
    double g = 0.0;
    float gF = 0.0f;
    double inverseG = 0.0;
    float inverseGF = 0.0f;
    double bCubed = 0.0;
    float bCubedF = 0.0f;
    double nyquist = 0.0;
    float nyquistF = 0.0f;
    double glide = 0.0;
    float glideF = 0.0f;
    float glide5F = 0.0f;
    double decay1 = 0.0;
    float decay1F = 0.0f;
    double decay2 = 0.0;
    float decay2F = 0.0f;
    float step5F = 0.0f;
    float milliRateF = 0.0f;
    double milliRate = 0.0;
    double glideSecond = 0.0;
    float glideSecondF = 0.0f;

    /** Stores r and recomputes every field. Returns false and changes nothing when r equals the
        stored rate, or when r is not a positive finite number (the fields would be meaningless).
        Message thread or prepare; never during rendering. */
    bool setSampleRate (double r);

    /** Recomputes every field for r even when r is the stored rate. Returns false only for an
        invalid r, which leaves the record as it was. */
    bool forceSampleRate (double r);

    bool isValid() const { return rate > 0.0; }
};

} // namespace korvalin

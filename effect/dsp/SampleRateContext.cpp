/*
 * Turns one sample rate into the factors the DSP blocks read: the rate is checked, b, g and k are
 * worked out as locals, and only then are the fields filled.
 */
#include "effect/dsp/SampleRateContext.h"

#include <cmath>

namespace korvalin
{

bool SampleRateContext::setSampleRate (double r)
{
    // The negated comparison also rejects NaN; false covers invalid and unchanged rates alike.
    if (! (r > 0.0) || ! std::isfinite (r) || r == rate)
        return false;

    const double ratio = r / internalRate;
    const double bValue = 2.0 * (1.0 - std::pow (2.0, -internalRate / r));
    // At 44,100 Hz the ratio and b are both 1 and the exponential term cancels the leading
    // constant, so g and k come out as 1.
    const double gValue = 1.0257588085804681e-4 * bValue / (1.0 - std::exp (-1.0 / (ratio * 9748.380445950273)));
    const double kValue = bValue / gValue;

    rate = r;
    rateF = (float) r;
    inverseRate = 1.0 / r;
    inverseRateF = (float) inverseRate;
    halfInverseRate = 1.0 / (2.0 * r);
    rateRatio = ratio;
    rateRatioF = (float) ratio;
    b = bValue;
    k = kValue;
    bF = (float) bValue;
    kF = (float) kValue;
    inverseRateRatio = internalRate / r;
    c1 = std::pow (2.0, internalRate / r) - 1.0;
    c1Rounded = (double) (float) c1;
    g = gValue;
    gF = (float) gValue;
    inverseG = 1.0 / gValue;
    inverseGF = (float) inverseG;
    bCubed = bValue * bValue * bValue;
    bCubedF = (float) bCubed;
    nyquist = 0.5 * r;
    nyquistF = (float) nyquist;
    glide = 0.002 * bValue;
    glideF = (float) glide;
    glide5F = (float) (0.005 * bValue);
    decay1 = 1.0 - 1.0e-4 * bValue;
    decay1F = (float) decay1;
    decay2 = 1.0 - 3.0e-5 * bValue;
    decay2F = (float) decay2;
    step5F = (float) (5.0e-4 * bValue);
    milliRateF = (float) (0.001 * r);
    milliRate = 0.001 * r;
    glideSecond = glide;
    glideSecondF = glideF;
    return true;
}

bool SampleRateContext::forceSampleRate (double r)
{
    if (! (r > 0.0) || ! std::isfinite (r))
        return false;

    // No accepted r equals -1, so the equality test in setSampleRate cannot stop the
    // recomputation.
    rate = -1.0;
    return setSampleRate (r);
}

} // namespace korvalin

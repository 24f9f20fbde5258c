#include "effect/dsp/OnePoleLowpass.h"

#include <cmath>

namespace korvalin
{

namespace
{
constexpr float pi = 3.14159265358979f;
constexpr float lowestCutoff = 0.001f;
} // namespace

OnePoleLowpass::OnePoleLowpass (const SampleRateContext* ctx) : context (ctx)
{
    updatePeriod();
}

void OnePoleLowpass::updatePeriod()
{
    period = context->inverseRateF / oversampling;
    twoOverPeriod = period > 0.0f ? 2.0f / period : 0.0f;
    halfPeriod = period / 2.0f;
}

void OnePoleLowpass::setCutoff (float fc)
{
    if (fc == cutoff)
        return;

    if (! (fc >= lowestCutoff)) // also catches NaN
        fc = lowestCutoff;
    if (fc > context->nyquistF)
        fc = context->nyquistF;
    cutoff = fc;
    updateCoefficient();
}

void OnePoleLowpass::prepare()
{
    updatePeriod();
    updateCoefficient();
    reset();
}

void OnePoleLowpass::updateCoefficient()
{
    if (! (period > 0.0f)) // no valid rate yet
    {
        warpedGain = coefficient = 0.0f;
        return;
    }
    // tan(pi fc T) written as the analog prototype's gain scaled by T/2.
    warpedGain = twoOverPeriod * std::tan (2.0f * pi * cutoff * halfPeriod) * halfPeriod;
    coefficient = warpedGain / (1.0f + warpedGain);
}

} // namespace korvalin

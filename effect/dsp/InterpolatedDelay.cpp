#include "effect/dsp/InterpolatedDelay.h"

#include <cmath>

namespace
{
// The smallest history that leaves room for a full read at the allpass mode's minimum delay.
constexpr int minimumCapacity = 2 * InterpolatedDelay::taps;
} // namespace

InterpolatedDelay::InterpolatedDelay (const SampleRateContext* ctx, bool allpass, float maximumSeconds)
    : context (ctx), table (phases, taps, 0.5, true), maximumLength (maximumSeconds), allpassMode (allpass)
{
    capacity = capacityFor (maximumLength);
    history.assign ((size_t) (2 * capacity), 0.0f);
    coefficients = table.getTable();
    updateEffectiveGlide();
}

int InterpolatedDelay::capacityFor (float seconds) const
{
    // In float, as the capacity has always been computed: 0.01 s gives 441 samples at 44.1 kHz.
    const float samples = seconds * context->rateF;
    if (! (samples > (float) minimumCapacity))
        return minimumCapacity;
    // Beyond this a doubled history could not be indexed with an int.
    return samples > 1.0e9f ? 1000000000 : (int) samples;
}

void InterpolatedDelay::setDelay (float delayInSamples)
{
    float target = delayInSamples;
    if (allpassMode)
    {
        target -= (float) allpassCompensation;
        if (target < (float) taps)
            target = (float) taps;
    }

    const float maximum = (float) (capacity - taps);
    if (! (target >= 0.0f)) // also catches NaN
        target = 0.0f;
    if (target > maximum)
        target = maximum;
    targetDelay = target;
}

void InterpolatedDelay::grow()
{
    const int needed = capacityFor (maximumLength);
    if (needed <= capacity)
        return;

    capacity = needed;
    history.assign ((size_t) (2 * capacity), 0.0f);
    if (writeIndex >= capacity)
        writeIndex = 0;
}

void InterpolatedDelay::reset()
{
    grow();
    updateEffectiveGlide();
    currentDelay = targetDelay;
    clear();
}

void InterpolatedDelay::clear()
{
    std::fill (history.begin(), history.end(), 0.0f);
}

void InterpolatedDelay::setGlide (float glidePerSample)
{
    glide = glidePerSample;
    updateEffectiveGlide();
}

void InterpolatedDelay::updateEffectiveGlide()
{
    // A glide outside 0..1 would overshoot the target and could move a read outside the history.
    const float value = glide * context->kF;
    effectiveGlide = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

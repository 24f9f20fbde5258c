#include "effect/dsp/InterpolatedDelay.h"

#include "effect/dsp/TapRuns.h"

#include <cmath>

namespace korvalin
{

namespace
{
// The smallest history that leaves room for a full read at the allpass mode's minimum delay.
constexpr int minimumCapacity = 2 * InterpolatedDelay::taps;
} // namespace

InterpolatedDelay::InterpolatedDelay (const SampleRateContext* ctx, bool allpass, float maximumSeconds)
    : context (ctx), table (phases, taps, 0.5, true), maximumLength (maximumSeconds), allpassMode (allpass)
{
    capacity = capacityFor (maximumLength);
    history.assign ((size_t) (2 * capacity + stretchPadding), 0.0f);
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
    history.assign ((size_t) (2 * capacity + stretchPadding), 0.0f);
    if (writeIndex >= capacity)
        writeIndex = 0;
}

void InterpolatedDelay::prepare()
{
    grow();
    updateEffectiveGlide();
    currentDelay = targetDelay;
    reset();
}

void InterpolatedDelay::reset()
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

//==============================================================================
// Both run once or twice per stretch: inlined, so a short stretch (a host block of 32) pays no calls.
__attribute__ ((always_inline)) inline void InterpolatedDelay::readPosition (int writePosition, int& start, int& phase) const noexcept
{
    const float position = (float) (capacity + writePosition) - currentDelay - (float) taps;
    start = (int) position;
    phase = (int) ((float) phases * (position - (float) start));
    start = std::min (std::max (start, 0), 2 * capacity - taps);
    phase = std::min (std::max (phase, 0), phases - 1);
}

__attribute__ ((always_inline)) inline int InterpolatedDelay::settledStretch (int n, int& start, int& phase) const noexcept
{
    // A standing delay: the glide step leaves it exactly where it is (at its target, or so close
    // to it that the step rounds away).
    if (currentDelay - (currentDelay - targetDelay) * effectiveGlide != currentDelay)
        return 0;

    constexpr int longestStretch = 256;
    int chunk = std::min ({ n, capacity - writeIndex, longestStretch });
    if (chunk <= 1)
        return 0;

    readPosition (writeIndex, start, phase);

    // Samples back from the step's own write position that the reads reach, newest and oldest.
    const int newest = capacity + writeIndex - (start + taps - 1);
    const int oldest = capacity + writeIndex - start;

    // The plain delay writes the stretch first: its reads must not reach slots the stretch
    // overwrites before their turn. The allpass reads first: its reads must not need samples of
    // the stretch itself, so a delay shorter than the stretch shortens the stretch.
    if (allpassMode)
        chunk = std::min (chunk, newest);
    else if (newest < 1)
        return 0;
    chunk = std::min (chunk, capacity - oldest);
    if (chunk <= 1)
        return 0;

    // Rounding of the position could change the phase within the stretch; the two ends agree
    // only when every step in between does too.
    int lastStart = 0, lastPhase = 0;
    readPosition (writeIndex + chunk - 1, lastStart, lastPhase);
    if (lastPhase != phase || lastStart != start + chunk - 1)
        return 0;
    return chunk;
}

namespace
{
    /** reads[i] = sum over k of c[k] h[i + k], for a stretch of n reads: all taps in one pass over
        the reads. */
    void convolveStretch (float* reads, const float* h, const float* c, int n) noexcept
    {
        static constexpr int shifts[InterpolatedDelay::taps] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 };
        static_assert (InterpolatedDelay::taps == 16, "one shift per tap");
        korvalin::tapruns::sumWeighted (reads, h, shifts, c, InterpolatedDelay::taps, n);
    }
} // namespace

__attribute__ ((always_inline)) inline void InterpolatedDelay::writeStretch (const float* x, int n) noexcept
{
    // The stretch never crosses the end of the ring (settledStretch sees to it).
    tapruns::writeDoubled (history.data() + writeIndex, history.data() + writeIndex + capacity, x, n);
    writeIndex += n;
    if (writeIndex >= capacity)
        writeIndex = 0;
}

void InterpolatedDelay::processBlock (float* samples, int n) noexcept
{
    float reads[256];
    static_assert (256 % stretchPadding == 0, "a padded stretch fits the reads");

    for (int j = 0; j < n;)
    {
        int start = 0, phase = 0;
        const int chunk = settledStretch (n - j, start, phase);
        if (chunk == 0)
        {
            samples[j] = allpassMode ? processAllpass (samples[j]) : process (samples[j]);
            ++j;
            continue;
        }

        auto* x = samples + j;
        if (! allpassMode)
            writeStretch (x, chunk);

        // Whole vectors: the reads past the stretch come from the history's slack and are not used.
        // A plain delay's stretch of whole vectors (a host block of 16 or 32) is read straight
        // into place.
        const int padded = (chunk + stretchPadding - 1) / stretchPadding * stretchPadding;
        const bool inPlace = ! allpassMode && padded == chunk;
        convolveStretch (inPlace ? x : reads, history.data() + start, coefficients + phase * taps, padded);

        if (allpassMode)
        {
            float written[256];
            for (int i = 0; i < chunk; ++i)
            {
                const float y = -(allpassGain * x[i] + reads[i]);
                written[i] = x[i] + allpassGain * y;
                x[i] = y;
            }
            writeStretch (written, chunk);
        }
        else if (! inPlace)
        {
            tapruns::copyRun (x, reads, chunk);
        }
        j += chunk;
    }
}

} // namespace korvalin

#include "effect/dsp/InterpolatedDelay.h"

#include "effect/dsp/VectorClones.h"
#include "effect/dsp/VectorSums.h"

#include <cmath>
#include <cstring>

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
    writeIndex = 0;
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
    using vectorsums::Eight;

    /** One settled stretch of n samples (at most 256) in place, at the ring's write position: the
        plain delay writes the stretch to both halves of the ring and then reads it; the allpass
        reads first, then writes. h is where the first step's read starts and c the phase's taps.
        Each read is a 16-tap dot product, eight steps at a time, in the four sums of four taps
        that readInterpolated adds (four independent chains of multiply-adds). The reads past n
        come from the history's slack and are not used. */
    KORVALIN_VECTOR_CLONES
    void runStretch (float* ring, int capacity, const float* h, const float* c, float gain, bool allpass, float* x, int n) noexcept
    {
        constexpr int taps = InterpolatedDelay::taps;
        static_assert (taps == 16, "four sums of four taps");
        float* second = ring + capacity;
        // Vectors go in and out of the helpers by reference: an eight-float vector passed or
        // returned by value is passed differently with and without AVX, so each such call in the
        // baseline copy would be an ABI change clang warns of (the helpers are inlined either way).
        const auto load = [] (const float* from, Eight& v) { std::memcpy (&v, from, sizeof (v)); };
        const auto store = [] (float* to, const Eight& v) { std::memcpy (to, &v, sizeof (v)); };

        // Whole vectors only, written out: the compiler's own vector loops would test the buffers
        // for overlap and finish sample by sample on every call. A stretch that is not a whole
        // number of vectors ends with one more vector over its last eight samples, overlapping the
        // one before it; the allpass computes that one from its inputs before anything is stored.
        if (n < 8)
        {
            float reads[8];
            for (int i = 0; i < n; ++i)
                if (! allpass)
                    ring[i] = second[i] = x[i];
            for (int i = 0; i < n; ++i)
            {
                float sums[4] = {};
                for (int k = 0; k < taps; ++k)
                    sums[k % 4] += c[k] * h[i + k];
                reads[i] = (sums[0] + sums[1]) + (sums[2] + sums[3]);
            }
            for (int i = 0; i < n; ++i)
            {
                if (allpass)
                {
                    const float y = -(gain * x[i] + reads[i]);
                    ring[i] = second[i] = x[i] + gain * y;
                    x[i] = y;
                }
                else
                {
                    x[i] = reads[i];
                }
            }
            return;
        }

        const int last = n - 8;
        if (! allpass)
        {
            Eight v;
            for (int i = 0; i < last; i += 8)
            {
                load (x + i, v);
                store (ring + i, v);
                store (second + i, v);
            }
            load (x + last, v);
            store (ring + last, v);
            store (second + last, v);
        }

        const auto read = [c, h, &load] (int i, Eight& result)
        {
            Eight sums[4];
            for (int k = 0; k < taps; ++k)
            {
                const Eight tap = { c[k], c[k], c[k], c[k], c[k], c[k], c[k], c[k] };
                Eight history;
                load (h + i + k, history);
                sums[k % 4] = k < 4 ? tap * history : sums[k % 4] + tap * history;
            }
            result = (sums[0] + sums[1]) + (sums[2] + sums[3]);
        };

        if (allpass)
        {
            const auto allpassStep = [gain] (const Eight& in, const Eight& r, Eight& y, Eight& w)
            {
                y = -(gain * in + r);
                w = in + gain * y;
            };
            Eight in, r, lastY, lastW;
            load (x + last, in);
            read (last, r);
            allpassStep (in, r, lastY, lastW);
            for (int i = 0; i < last; i += 8)
            {
                Eight y, w;
                load (x + i, in);
                read (i, r);
                allpassStep (in, r, y, w);
                store (ring + i, w);
                store (second + i, w);
                store (x + i, y);
            }
            store (ring + last, lastW);
            store (second + last, lastW);
            store (x + last, lastY);
        }
        else
        {
            Eight r;
            for (int i = 0; i < last; i += 8)
            {
                read (i, r);
                store (x + i, r);
            }
            read (last, r);
            store (x + last, r);
        }
    }
} // namespace

void InterpolatedDelay::processBlock (float* samples, int n) noexcept
{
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

        // The stretch never crosses the end of the ring (settledStretch sees to it).
        runStretch (history.data() + writeIndex, capacity, history.data() + start, coefficients + phase * taps, allpassGain,
                    allpassMode, samples + j, chunk);
        writeIndex += chunk;
        if (writeIndex >= capacity)
            writeIndex = 0;
        j += chunk;
    }
}

} // namespace korvalin

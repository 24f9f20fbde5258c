#pragma once

#include "effect/dsp/SampleRateContext.h"
#include "effect/dsp/SincTable.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace korvalin
{

/** A delay line with a smoothly moving fractional delay, read through a 4-phase, 16-tap windowed-sinc
    interpolator (SincTable: Blackman-Harris, cutoff 0.5, normalised).

    The fractional part of the delay is quantised to quarter samples, and the interpolator adds its own
    latency: the impulse response is the windowed sinc centred at (delay + 8.75) samples. The allpass
    mode subtracts 9 of them in setDelay and runs the Schroeder allpass
      H(z) = -(a + z^-D) / (1 + a z^-D)
    (M. R. Schroeder, "Natural sounding artificial reverberation", JAES 10(3), 1962), D being the
    interpolated delay.

    The delay glides one step per sample towards its target: current -= (current - target) * glide * k.

    The history holds every sample twice (at w and w + capacity), so the 16 taps of a read are always
    contiguous and no read needs a wrap test.

    Threads: construct, grow, prepare, reset and the setters outside rendering or under the owner's lock; process
    and processAllpass on the audio thread. Only construction and grow allocate.
*/
class InterpolatedDelay
{
public:
    static constexpr int taps = 16;
    static constexpr int phases = 4;
    static constexpr int groupSize = 4;
    /** Samples of latency that the allpass mode takes off the requested delay. */
    static constexpr int allpassCompensation = (taps + 1) / 2 + 1;

    /** context is not owned and must outlive the delay; maximumSeconds sets the capacity. */
    InterpolatedDelay (const SampleRateContext* context, bool allpassMode, float maximumSeconds);

    // A copy would read another delay's table; a move takes the table's storage along.
    InterpolatedDelay (const InterpolatedDelay&) = delete;
    InterpolatedDelay& operator= (const InterpolatedDelay&) = delete;
    InterpolatedDelay (InterpolatedDelay&&) = default;
    InterpolatedDelay& operator= (InterpolatedDelay&&) = default;

    /** Sets where the delay glides to, in samples. Allpass mode takes the interpolator's latency off
        (delay - 9, at least 16). The target is kept between 0 and capacity - 16 so that the 16 taps
        of every read lie inside the history, whatever the write position. */
    void setDelay (float delayInSamples);

    /** One sample through the plain delay. Audio thread. */
    float process (float x)
    {
        const float y = readInterpolated();
        write (x);
        return y;
    }
    void process (float* out, float x) { *out = process (x); }

    /** One sample through the allpass (gain from setAllpassGain). Audio thread. */
    float processAllpass (float x)
    {
        const float u = readInterpolated();
        const float y = -(allpassGain * x + u);
        write (x + allpassGain * y);
        return y;
    }
    void processAllpass (float* out, float x) { *out = processAllpass (x); }

    /** n samples in place, the same as process() (or processAllpass() in allpass mode) sample by
        sample. While the delay stands still the reads of a stretch run as one vectorised
        convolution. Audio thread. */
    void processBlock (float* samples, int n) noexcept;

    /** Enlarges the history when maximum length x rate exceeds the capacity (zeroing it); never
        shrinks. Allocates: never during rendering. */
    void grow();

    /** grow, recompute the glide for the context's rate, snap the delay to its target, reset.
        Allocates when it grows. Not during rendering. */
    void prepare();

    /** Zeroes the history and writes from its start again. The step at the ring's end is read
        one at a time and the rest as vectors, which round apart, so the write position shows in
        the last bits of the output: from the start, a cleared line renders exactly the same
        whatever it held before. Allocates nothing. */
    void reset();

    /** current delay = target. */
    void snapToTarget() { currentDelay = targetDelay; }

    /** Glide coefficient at 44,100 Hz; the effective one is glide x k of the context. */
    void setGlide (float glidePerSample);
    void setAllpassGain (float gain) { allpassGain = gain; }
    /** Takes effect at the next grow or prepare. */
    void setMaximumLength (float seconds) { maximumLength = seconds; }

    float getTargetDelay() const { return targetDelay; }
    float getCurrentDelay() const { return currentDelay; }
    int getCapacity() const { return capacity; }
    bool isAllpass() const { return allpassMode; }

private:
    float readInterpolated()
    {
        currentDelay = currentDelay - (currentDelay - targetDelay) * effectiveGlide;
        const float position = (float) (capacity + writeIndex) - currentDelay - (float) taps;
        int start = (int) position;
        int phase = (int) ((float) phases * (position - (float) start));
        // Rounding at the clamped delay limits must never move a read outside the history.
        start = std::min (std::max (start, 0), 2 * capacity - taps);
        phase = std::min (std::max (phase, 0), phases - 1);

        // Four groups of four products: independent sums that the compiler maps onto one vector.
        const float* h = history.data() + start;
        const float* c = coefficients + phase * taps;
        float sums[groupSize] = {};
        for (int group = 0; group < taps / groupSize; ++group)
            for (int i = 0; i < groupSize; ++i)
                sums[i] += h[group * groupSize + i] * c[group * groupSize + i];
        return (sums[0] + sums[1]) + (sums[2] + sums[3]);
    }

    void write (float x)
    {
        history[(size_t) (writeIndex + capacity)] = x;
        history[(size_t) writeIndex] = x;
        if (++writeIndex >= capacity)
            writeIndex = 0;
    }

    /** Where the read of the current step starts and which phase it uses (as readInterpolated). */
    void readPosition (int writePosition, int& start, int& phase) const noexcept;
    /** Length of the stretch from here that can be read as one convolution: 0 when the delay is
        moving or the reads would meet samples of the stretch itself. */
    int settledStretch (int n, int& start, int& phase) const noexcept;
    /** A stretch's convolution runs over whole vectors of reads; the history has this many
        samples of slack past its end for the reads that are not used. */
    static constexpr int stretchPadding = 16;
    int capacityFor (float seconds) const;
    void updateEffectiveGlide();

    const SampleRateContext* context;
    SincTable table;
    int capacity = 0;
    float maximumLength = 0.0f;
    bool allpassMode = false;
    std::vector<float> history;
    const float* coefficients = nullptr;
    int writeIndex = 0;
    float targetDelay = 1.0f;
    float glide = 1.0e-4f;
    float currentDelay = 1.0f;
    float effectiveGlide = 1.0e-4f;
    float allpassGain = 0.0f;
};

} // namespace korvalin

#pragma once

#include "effect/dsp/SampleRateContext.h"

#include <cstddef>
#include <vector>

namespace korvalin
{

/** A fixed set of values that glide towards their targets, one exponential step per sample:
      current <- current - (current - target) * glide * k
    (a one-pole smoother; the base glide is the context's 0.002 x b, k its one-pole scale factor).

    Threads: construction allocates (message thread); setTarget from the owner under its lock; step and
    the reads on the audio thread.
*/
class SmoothedValueSet
{
public:
    /** context is not owned and must outlive the set; count slots, all 0. */
    SmoothedValueSet (const SampleRateContext* context, int count);

    int size() const { return count; }

    /** Out-of-range slots are ignored. */
    void setTarget (int slot, float target)
    {
        if (slot >= 0 && slot < count)
            targets[(size_t) slot] = target;
    }

    float getTarget (int slot) const { return targets[(size_t) slot]; }
    float getCurrent (int slot) const { return current[(size_t) slot]; }
    const float* getCurrentValues() const { return current.data(); }

    /** One glide step of every slot. Audio thread. */
    void step()
    {
        for (int i = 0; i < count; ++i)
            current[(size_t) i] -= (current[(size_t) i] - targets[(size_t) i]) * effectiveGlide;
    }

    /** True when a step() would change no value: every slot has reached the point where its glide
        rounds away (which need not be the target itself). Audio thread. */
    bool isAtRest() const
    {
        for (int i = 0; i < count; ++i)
            if (current[(size_t) i] - (current[(size_t) i] - targets[(size_t) i]) * effectiveGlide != current[(size_t) i])
                return false;
        return true;
    }

    /** Recomputes the effective glide from the context and jumps every slot to its target. */
    void snap();

    float getEffectiveGlide() const { return effectiveGlide; }

private:
    const SampleRateContext* context;
    int count;
    std::vector<float> current;
    std::vector<float> targets;
    float baseGlide;
    float effectiveGlide;
};

} // namespace korvalin

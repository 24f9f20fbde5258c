#pragma once

#include "effect/dsp/SampleRateContext.h"

namespace korvalin
{

/** The sleep detector of the room engine: per channel an envelope that jumps to 1 when the signal is
    above the threshold (about -96.3 dBFS) and decays geometrically by 1 - 0.0004 k per host sample;
    a channel sleeps once its envelope falls below the threshold (27,721 samples after the last loud
    one at k = 1).

    The decay factor is computed once, from the host context as it is when the detector is built.
    Audio thread only after construction; nothing allocates.
*/
class SignalDetector
{
public:
    static constexpr double threshold = 1.5258699932019226e-5;

    /** The context is read here only, for its decay factor, and not kept. */
    explicit SignalDetector (const SampleRateContext* hostContext);

    /** Wakes channel c when |x| exceeds the threshold. */
    void wakeIfLoud (int channel, double x)
    {
        if (x > threshold || x < -threshold)
            wake (channel);
    }

    void wake (int channel)
    {
        awake[channel] = true;
        envelope[channel] = 1.0;
    }

    /** Both envelopes decay by one sample; a channel below the threshold falls asleep. */
    void update();

    bool isAwake (int channel) const { return awake[channel]; }
    bool isAnyAwake() const { return awake[0] || awake[1]; }
    double getDecayFactor() const { return decayFactor; }

private:
    bool awake[2] = { false, false };
    double envelope[2] = { 0.0, 0.0 };
    double decayFactor;
};

} // namespace korvalin

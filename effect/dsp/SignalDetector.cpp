/*
 * Fades both channels' envelopes once per host sample and clears the awake flag of a channel gone
 * quiet.
 */
#include "effect/dsp/SignalDetector.h"

namespace korvalin
{

SignalDetector::SignalDetector (const SampleRateContext* ctx)
    : decayFactor (1.0 - 0.0004 * ctx->k)
{
}

void SignalDetector::update()
{
    for (int c = 0; c < 2; ++c)
    {
        envelope[c] *= decayFactor;
        if (envelope[c] < threshold)
            awake[c] = false;
    }
}

} // namespace korvalin

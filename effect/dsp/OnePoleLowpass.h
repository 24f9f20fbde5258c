#pragma once

#include "effect/dsp/SampleRateContext.h"

namespace korvalin
{

/** A one-pole low-pass in the trapezoidal (topology-preserving) form with two channel states.

    With T = 1 / (rate x oversampling) and the prewarped gain g = tan(pi fc T):
      G = g / (1 + g);   v = (x - s) G;   y = s + v;   s <- y + v
    which is the bilinear transform of H(s) = 1 / (1 + s / wc) with the cutoff prewarped, so the
    magnitude at fc is exactly -3.01 dB (V. Zavalishin, "The Art of VA Filter Design", ch. 3).

    Threads: setCutoff, prepare and reset from whoever owns the filter (under its lock); process on the audio
    thread. Nothing allocates.
*/
class OnePoleLowpass
{
public:
    /** context is not owned and must outlive the filter. The cutoff starts at 0 (G = 0: the output
        stays at the state). */
    explicit OnePoleLowpass (const SampleRateContext* context);

    /** Nothing happens when fc equals the stored cutoff; otherwise fc is kept between 0.001 Hz and the
        Nyquist frequency and the coefficient is recomputed. */
    void setCutoff (float fc);

    /** Recomputes the coefficient for the context's current rate and clears both states. */
    void prepare();

    /** Clears both states only. */
    void reset() { state[0] = state[1] = 0.0f; }

    /** One sample of channel 0 or 1. Audio thread. */
    float process (int channel, float x)
    {
        float& s = state[channel];
        const float v = (x - s) * coefficient;
        const float y = s + v;
        s = y + v;
        return y;
    }

    /** y0[j] = process (0, x0[j]) and y1[j] = process (1, x1[j]) for j < n, with the recursions
        alone in the loop: the two channels' chains of dependent steps overlap. Audio thread. */
    void processRuns (const float* x0, float* y0, const float* x1, float* y1, int n)
    {
        float s0 = state[0], s1 = state[1];
        const float g = coefficient;
        for (int j = 0; j < n; ++j)
        {
            const float v0 = (x0[j] - s0) * g;
            const float v1 = (x1[j] - s1) * g;
            const float out0 = s0 + v0;
            const float out1 = s1 + v1;
            y0[j] = out0;
            y1[j] = out1;
            s0 = out0 + v0;
            s1 = out1 + v1;
        }
        state[0] = s0;
        state[1] = s1;
    }

    float getCutoff() const { return cutoff; }
    /** G = g / (1 + g): for owners that run the step with their own states. */
    float getCoefficient() const { return coefficient; }
    float getState (int channel) const { return state[channel]; }

private:
    void updatePeriod();
    void updateCoefficient();

    const SampleRateContext* context;
    float cutoff = 0.0f;
    float oversampling = 1.0f;
    float period = 0.0f;
    float twoOverPeriod = 0.0f;
    float halfPeriod = 0.0f;
    float coefficient = 0.0f;
    float warpedGain = 0.0f;
    float state[2] = { 0.0f, 0.0f };
};

} // namespace korvalin

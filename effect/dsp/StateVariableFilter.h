#pragma once

#include "effect/dsp/SampleRateContext.h"

namespace korvalin
{

/** A stereo state-variable filter in the trapezoidal (topology-preserving) form, used as a low or high
    shelf (V. Zavalishin, "The Art of VA Filter Design", ch. 4 and 5).

    Coefficients, with T = 1/rate, R = 1 / (2 (r + 0.53)) and the shelf amplitude A:
      G' = (2/T) tan(w T / 2) / sqrt(A)   (low shelf)   or  x sqrt(A)  (high shelf)
      g  = G' T / 2,   d = 1 / (g^2 + 2R g + 1)
    Per sample, with states s1, s2:
      hp = (x - (2R + g) s1 - s2) d;  bp = g hp + s1;  s1 = g hp + bp;  lp = g bp + s2;  s2 = g bp + lp
      low shelf:  y = x + (A - 1) 2R bp + (A^2 - 1) lp                 (gain A^2 below, 1 above)
      high shelf: y = A^2 x + (1 - A) 2R A bp + (1 - A^2) lp          (gain 1 below, A^2 above)
    so a shelf with A = 10^(dB/40) moves its band by dB, and the warping by sqrt(A) puts the gain A (half
    the shelf in dB) at the set frequency.

    A mode change is declicked: the jump in the output at the change is subtracted and the offset
    decays geometrically.

    Threads: setters and prepare from the owner outside rendering or under its lock; processStereo on
    the audio thread. Nothing allocates.
*/
class StateVariableFilter
{
public:
    enum Mode
    {
        unset = 1,
        lowShelf = 8,
        highShelf = 9
    };

    /** context is not owned and must outlive the filter. */
    explicit StateVariableFilter (const SampleRateContext* context);

    void setMode (int newMode) { mode = newMode; }
    int getMode() const { return mode; }

    /** Stores the shelf amplitude A (the shelf's linear gain is A^2) and its square root, which the
        coefficient takes into account at the next setFrequency. A non-positive or non-finite A is
        ignored. */
    void setGain (float amplitude);
    float getGain() const { return gain; }

    /** setGain, then the coefficient retuned for it at the frequency and resonance last set: the
        same numbers setFrequency would give, without its tangent. */
    void retuneGain (float amplitude);

    /** Sets the shelf frequency (kept at least 1 Hz below Nyquist) and the resonance r (0 gives the
        quality 0.53). */
    void setFrequency (float frequency, float resonance);

    /** One sample pair, in place. Audio thread. */
    void processStereo (float* left, float* right);

    /** Takes T from the context, clears every state and sets the declick decay for a fresh start. */
    void prepare();

    /** Clears the integrator states, the previous outputs and the declick offsets, and forgets
        the mode the filter last ran in: it then runs as a new filter would. */
    void reset();

private:
    float shelve (float x, float& s1, float& s2) const;
    /** g and d from the prewarped frequency, warped by the gain's square root as the mode asks. */
    void warpForGain();

    const SampleRateContext* context;
    int mode = unset;
    int previousMode = unset;
    float twoOverPeriod = 0.0f;
    float gain = 1.0f;
    float sqrtGain = 1.0f;
    float s1[2] = { 0.0f, 0.0f };
    float s2[2] = { 0.0f, 0.0f };
    float previousOutput[2] = { 0.0f, 0.0f };
    float period = 0.0f;
    float g = 0.0f;
    float d = 1.0f;
    float declickOffset[2] = { 0.0f, 0.0f };
    float declickDecay = 1.0f;
    float dampingOffset = 0.53f;
    float omega = 0.0f;
    float warpedFrequency = 0.0f;
    float prewarpedFrequency = 0.0f; // (2/T) tan(w T / 2), before the gain's warping
    float r = 0.0f;
    float twoR = 0.0f;
};

} // namespace korvalin

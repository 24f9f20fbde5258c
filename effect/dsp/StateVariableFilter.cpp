/*
 * Runs a stereo shelf whose coefficients are prepared outside the sample loop. Setting the
 * frequency computes the tangent once, and warpForGain derives g and d from it, so a gain change
 * alone can reuse it. Each sample pair then passes through shelve and the declick stage.
 */
#include "effect/dsp/StateVariableFilter.h"

#include <cmath>

namespace korvalin
{

namespace
{
constexpr float pi = 3.14159265358979f;
} // namespace

StateVariableFilter::StateVariableFilter (const SampleRateContext* ctx) : context (ctx)
{
    period = context->inverseRateF;
    twoOverPeriod = period > 0.0f ? 2.0f / period : 0.0f;
    declickDecay = (float) (1.0 - 5.0e-5 * context->k);
    r = 1.0f / (2.0f * dampingOffset);
    twoR = 2.0f * r;
}

void StateVariableFilter::setGain (float amplitude)
{
    if (! (amplitude > 0.0f) || ! std::isfinite (amplitude))
        return;
    gain = amplitude;
    sqrtGain = std::sqrt (amplitude);
}

void StateVariableFilter::setFrequency (float frequency, float resonance)
{
    // The tangent grows without bound at Nyquist, so the limit stays 1 Hz below it, 23,999 Hz at a
    // rate of 48,000.
    const float highest = 1.0f * context->nyquistF - 1.0f;
    if (! (frequency >= 1.0e-4f)) // also catches NaN
        frequency = 1.0e-5f;
    omega = 2.0f * pi * (frequency < highest ? frequency : highest);
    prewarpedFrequency = twoOverPeriod * std::tan (omega * period / 2.0f);

    r = 1.0f / (2.0f * (resonance + dampingOffset));
    twoR = 2.0f * r;
    warpForGain();
}

void StateVariableFilter::retuneGain (float amplitude)
{
    setGain (amplitude);
    warpForGain();
}

void StateVariableFilter::warpForGain()
{
    // Starts from the unwarped value each time, so repeated gain changes do not accumulate.
    warpedFrequency = prewarpedFrequency;
    if (mode == lowShelf)
        warpedFrequency /= sqrtGain;
    else if (mode == highShelf)
        warpedFrequency *= sqrtGain;
    g = period * warpedFrequency * 0.5f;
    d = 1.0f / (g * g + twoR * g + 1.0f);
}

float StateVariableFilter::shelve (float x, float& state1, float& state2) const
{
    // Dividing out the feedback through d gives hp directly, with no iteration and no unit delay
    // in the loop.
    const float hp = (x - (twoR + g) * state1 - state2) * d;
    const float bp = g * hp + state1;
    state1 = g * hp + bp;
    const float lp = g * bp + state2;
    state2 = g * bp + lp;

    const float a = gain;
    // For a constant input bp settles to 0 and lp to x, leaving a * a * x here and plain x in the
    // high shelf.
    if (mode == lowShelf)
        return x + (a - 1.0f) * twoR * bp + (a * a - 1.0f) * lp;
    if (mode == highShelf)
        return a * a * x + (1.0f - a) * twoR * a * bp + (1.0f - a * a) * lp;
    // Other modes pass the input through, though the states above have still advanced.
    return x;
}

void StateVariableFilter::processStereo (float* left, float* right)
{
    float y[2] = { shelve (*left, s1[0], s2[0]), shelve (*right, s1[1], s2[1]) };

    // If the last output was 0.3 and the new mode gives 0.5, the offset is 0.2 and this sample
    // still leaves as 0.3.
    if (mode != previousMode)
    {
        previousMode = mode;
        declickOffset[0] = y[0] - previousOutput[0];
        declickOffset[1] = y[1] - previousOutput[1];
    }

    for (int c = 0; c < 2; ++c)
    {
        // Stored before the offset is subtracted, so it holds the bare filter output.
        previousOutput[c] = y[c];
        y[c] -= declickOffset[c];
        declickOffset[c] *= declickDecay;
    }

    *left = y[0];
    *right = y[1];
}

// Leaves g and d untouched, so setFrequency must follow before a new rate reaches the
// coefficients.
void StateVariableFilter::prepare()
{
    period = context->inverseRateF;
    twoOverPeriod = period > 0.0f ? 2.0f / period : 0.0f;
    reset();
    declickDecay = (float) (1.0 - 0.001 * context->k);
}

void StateVariableFilter::reset()
{
    // As new: the first sample after a reset declicks as a new filter's first sample does, so a
    // reset filter sounds the same whether or not it had run before.
    previousMode = unset;
    for (int c = 0; c < 2; ++c)
    {
        s1[c] = s2[c] = 0.0f;
        previousOutput[c] = 0.0f;
        declickOffset[c] = 0.0f;
    }
}

} // namespace korvalin

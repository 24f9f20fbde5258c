#include "effect/dsp/Resampler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <numeric>

namespace korvalin
{

namespace
{
constexpr double pi = 3.14159265358979323846;

// Floor of a / b for b > 0, also for negative a.
int64_t floorDiv (int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
} // namespace

// --- Resampler -------------------------------------------------------------------------------

int Resampler::maxOutputsPerPush (int inputRate, int outputRate)
{
    if (! isSupportedRate (inputRate) || ! isSupportedRate (outputRate))
        return 0;
    if (inputRate >= outputRate)
        return 1;
    return (outputRate + inputRate - 1) / inputRate;
}

Resampler::Resampler (int in, int out) : inputRate (in), outputRate (out)
{
    if (! isSupportedRate (in) || ! isSupportedRate (out))
        return;

    try
    {
        if (in < out)
            core = std::make_unique<Upsampler> (in, out);
        else
            core = std::make_unique<Downsampler> (in, out);
        outputs.assign ((size_t) core->getMaxOutputsPerPush(), 0.0);
    }
    catch (const std::bad_alloc&)
    {
        // Rates with a tiny common divisor need large tables; without memory the pair is refused.
        core.reset();
        outputs.clear();
    }
}

Resampler::~Resampler() = default;

void Resampler::reset()
{
    if (core != nullptr)
        core->reset();
}

// --- ResamplerCore ---------------------------------------------------------------------------

Resampler::ResamplerCore::ResamplerCore (int in, int out) : history (filterTaps)
{
    // Resampler refuses bad pairs before it gets here; a core built directly still never divides by
    // zero or sizes a table from a negative count.
    in = std::clamp (in, minimumRate, maximumRate);
    out = std::clamp (out, minimumRate, maximumRate);
    cutoff = std::min ((double) out / (double) in, 1.0);

    const int divisor = std::gcd (in, out);
    inputSteps = in / divisor;
    outputPhases = out / divisor;
    phaseCount = outputPhases;
    ratio = (double) inputSteps / (double) outputPhases;
    maxOutputs = maxOutputsPerPush (in, out);

    coefficients.resize ((size_t) outputPhases * filterTaps);
    steps.resize ((size_t) outputPhases);

    // Integer arithmetic gives the exact floor(i M / L) and fraction, with no rounding at the
    // phases where i M / L is a whole number.
    for (int i = 0; i < outputPhases; ++i)
    {
        const int64_t position = (int64_t) i * inputSteps;
        const int64_t whole = floorDiv (position, outputPhases);
        const int64_t previousWhole = floorDiv (position - inputSteps, outputPhases);
        const double frac = (double) (position - whole * outputPhases) / (double) outputPhases;
        steps[(size_t) i] = (int) (whole - previousWhole);
        designPhase (coefficients.data() + (size_t) i * filterTaps, filterTaps, frac, cutoff);
    }
}

void Resampler::ResamplerCore::designPhase (double* dest, int n, double frac, double fc)
{
    const double centre = (n - 1) / 2.0;
    for (int j = 0; j < n; ++j)
    {
        const double t = j - centre - frac;
        const double x = pi * t;
        double h = x == 0.0 ? fc : std::sin (pi * fc * t) / x;

        const double u = (j - frac) / (double) (n - 1);
        if (u > 1.0 || u < 0.0)
            h = 0.0;
        else
            h *= 0.42 - 0.5 * std::cos (2.0 * pi * u) + 0.08 * std::cos (4.0 * pi * u);
        dest[j] = h;
    }
}

void Resampler::ResamplerCore::reset()
{
    phase = 0;
    countdown = 0;
    history.reset();
}

// --- Upsampler -------------------------------------------------------------------------------

int Resampler::Upsampler::process (double* out, double x)
{
    history.push (x);
    int count = 0;
    do
    {
        out[count++] = filterCurrentPhase();
        advancePhase();
    } while (countdown == 0 && count < maxOutputs);
    return count;
}

int Resampler::Upsampler::skip()
{
    int count = 0;
    do
    {
        ++count;
        advancePhase();
    } while (countdown == 0 && count < maxOutputs);
    return count;
}

// --- Downsampler -----------------------------------------------------------------------------

int Resampler::Downsampler::process (double* out, double x)
{
    const int remaining = countdown;
    countdown = remaining - 1;
    history.push (x);
    if (remaining > 1)
        return 0;

    out[0] = filterCurrentPhase();
    advancePhase();
    return 1;
}

int Resampler::Downsampler::skip()
{
    const int remaining = countdown;
    countdown = remaining - 1;
    if (remaining > 1)
        return 0;

    advancePhase();
    return 1;
}

} // namespace korvalin

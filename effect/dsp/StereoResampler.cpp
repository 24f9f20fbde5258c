#include "effect/dsp/StereoResampler.h"

#include "effect/dsp/Resampler.h"
#include "effect/dsp/VectorClones.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace korvalin
{

static_assert (StereoResampler::paddedTaps >= Resampler::filterTaps && StereoResampler::paddedTaps % 8 == 0,
               "the padded phase must hold every tap and a whole number of vectors");

namespace
{
constexpr int padding = StereoResampler::paddedTaps - Resampler::filterTaps;

// Eight floats that the compiler maps to one AVX register or two SSE ones: written as plain
// element loops, the partial sums were shuffled lane by lane and cost several times the products.
typedef float Float8 __attribute__ ((vector_size (32)));
typedef float Float4 __attribute__ ((vector_size (16)));

/** Both channels' dot products with one phase, sharing each coefficient load. */
inline void filterBoth (const float* c, const float* l, const float* r, float& outLeft, float& outRight) noexcept
{
    Float8 sumLeft = {}, sumRight = {};
    for (int i = 0; i < StereoResampler::paddedTaps; i += 8)
    {
        Float8 coefficient, left, right;
        std::memcpy (&coefficient, c + i, sizeof (Float8));
        std::memcpy (&left, l + i, sizeof (Float8));
        std::memcpy (&right, r + i, sizeof (Float8));
        sumLeft += left * coefficient;
        sumRight += right * coefficient;
    }

    // Halves first, then the last four of each channel side by side.
    const Float4 left = Float4 { sumLeft[0], sumLeft[1], sumLeft[2], sumLeft[3] } + Float4 { sumLeft[4], sumLeft[5], sumLeft[6], sumLeft[7] };
    const Float4 right = Float4 { sumRight[0], sumRight[1], sumRight[2], sumRight[3] } + Float4 { sumRight[4], sumRight[5], sumRight[6], sumRight[7] };
    const Float4 pairs = Float4 { left[0], left[2], right[0], right[2] } + Float4 { left[1], left[3], right[1], right[3] };
    outLeft = pairs[0] + pairs[1];
    outRight = pairs[2] + pairs[3];
}

/** The pass loop of both directions, written once so the vector clones cover it. After input i the
    window of the newest paddedTaps samples starts at history + i + 1. */
KORVALIN_VECTOR_CLONES
int convertPass (const float* coefficients, const int* steps, int phaseCount, int maxOutputs, bool upsampling,
                 int& phase, int& countdown, const float* left, const float* right, int n,
                 float* outLeft, float* outRight) noexcept
{
    int count = 0;
    for (int i = 0; i < n; ++i)
    {
        const auto* l = left + i + 1;
        const auto* r = right + i + 1;
        if (upsampling)
        {
            // Same loop as the mono upsampler: at least one output per input.
            int yielded = 0;
            do
            {
                filterBoth (coefficients + phase * StereoResampler::paddedTaps, l, r, outLeft[count], outRight[count]);
                ++count;
                ++yielded;
                if (++phase >= phaseCount)
                    phase = 0;
                countdown = steps[phase];
            } while (countdown == 0 && yielded < maxOutputs);
        }
        else
        {
            // Same countdown as the mono downsampler: an output once the phase's inputs are in.
            const int remaining = countdown;
            countdown = remaining - 1;
            if (remaining > 1)
                continue;
            filterBoth (coefficients + phase * StereoResampler::paddedTaps, l, r, outLeft[count], outRight[count]);
            ++count;
            if (++phase >= phaseCount)
                phase = 0;
            countdown = steps[phase];
        }
    }
    return count;
}
} // namespace

StereoResampler::StereoResampler (int inputRate, int outputRate)
{
    // The mono converter designs the phases and refuses bad pairs; its tables are copied in float.
    const Resampler reference (inputRate, outputRate);
    const auto* core = reference.getCore();
    if (core == nullptr)
        return;

    try
    {
        const int phases = core->getOutputPhases();
        coefficients.assign ((size_t) phases * paddedTaps, 0.0f);
        steps.resize ((size_t) phases);
        for (int p = 0; p < phases; ++p)
        {
            const auto* source = core->getPhaseCoefficients (p);
            std::transform (source, source + Resampler::filterTaps, coefficients.begin() + p * paddedTaps + padding,
                            [] (double c) { return (float) c; });
            steps[(size_t) p] = core->getStep (p);
        }
        historyLeft.assign ((size_t) (paddedTaps + passLength), 0.0f);
        historyRight.assign ((size_t) (paddedTaps + passLength), 0.0f);
        phaseCount = phases;
    }
    catch (const std::bad_alloc&)
    {
        phaseCount = 0;
        return;
    }

    maxOutputs = core->getMaxOutputsPerPush();
    upsampling = inputRate < outputRate;
}

void StereoResampler::reset() noexcept
{
    phase = 0;
    countdown = 0;
    std::fill (historyLeft.begin(), historyLeft.end(), 0.0f);
    std::fill (historyRight.begin(), historyRight.end(), 0.0f);
}

int StereoResampler::process (const float* inLeft, const float* inRight, int n, float* outLeft, float* outRight) noexcept
{
    if (! isValid())
        return 0;

    int count = 0;
    for (int done = 0; done < n;)
    {
        const int pass = std::min (passLength, n - done);
        std::copy (inLeft + done, inLeft + done + pass, historyLeft.data() + paddedTaps);
        std::copy (inRight + done, inRight + done + pass, historyRight.data() + paddedTaps);
        count += processPass (pass, outLeft + count, outRight + count);
        done += pass;
    }
    return count;
}

int StereoResampler::processPass (int n, float* outLeft, float* outRight) noexcept
{
    // Input i sits at paddedTaps + i, so the window after it starts at i + 1.
    const int count = convertPass (coefficients.data(), steps.data(), phaseCount, maxOutputs, upsampling, phase, countdown,
                                   historyLeft.data(), historyRight.data(), n, outLeft, outRight);

    // The newest paddedTaps samples become the next pass's past.
    std::copy (historyLeft.begin() + n, historyLeft.begin() + n + paddedTaps, historyLeft.begin());
    std::copy (historyRight.begin() + n, historyRight.begin() + n + paddedTaps, historyRight.begin());
    return count;
}

} // namespace korvalin

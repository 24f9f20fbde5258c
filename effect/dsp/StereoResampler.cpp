#include "effect/dsp/StereoResampler.h"

#include "effect/dsp/Resampler.h"
#include "effect/dsp/VectorClones.h"
#include "effect/dsp/VectorSums.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace korvalin
{

static_assert (StereoResampler::phaseTaps == Resampler::filterTaps - 1 && StereoResampler::phaseTaps % 16 == 0,
               "a phase is the mono filter without its oldest tap, a whole number of vectors");

namespace
{
using vectorsums::Eight;
using vectorsums::Sixteen;

constexpr int taps = StereoResampler::phaseTaps;

#define KORVALIN_INLINE __attribute__ ((always_inline)) inline

/** Dot products of both channels with one phase each, for a batch of outputs: each output's
    products are summed in a vector, and the vectors of the whole batch are summed across at once.
    Vector is eight or sixteen floats; the batch fills one vector of sums with both channels. */
template <typename Vector, int batchSize>
struct WideFilter
{
    static constexpr int batch = batchSize;
    static constexpr int width = (int) (sizeof (Vector) / sizeof (float));
    static_assert (2 * batch == width, "both channels' sums of a batch fill one vector");

    KORVALIN_INLINE static void filter (const float* coefficients, const float* left, const float* right, const int* phases,
                                        const int* windows, float* outLeft, float* outRight) noexcept
    {
        Vector products[2 * batch];
#pragma GCC unroll 8
        for (int b = 0; b < batch; ++b)
        {
            const auto* c = coefficients + phases[b] * taps;
            const auto* l = left + windows[b];
            const auto* r = right + windows[b];
            Vector sumLeft, sumRight;
#pragma GCC unroll 8
            for (int i = 0; i < taps; i += width)
            {
                Vector coefficient, x, y;
                std::memcpy (&coefficient, c + i, sizeof (Vector));
                std::memcpy (&x, l + i, sizeof (Vector));
                std::memcpy (&y, r + i, sizeof (Vector));
                // The first products start the sums: added to zeros, the compiler overwrote the
                // coefficients with the left sum and loaded them again for the right one.
                sumLeft = i == 0 ? coefficient * x : sumLeft + coefficient * x;
                sumRight = i == 0 ? coefficient * y : sumRight + coefficient * y;
            }
            products[b] = sumLeft;
            products[batch + b] = sumRight;
        }
        Vector sums;
        vectorsums::sumEach (products, sums);
        std::memcpy (outLeft, &sums, batch * sizeof (float));
        std::memcpy (outRight, reinterpret_cast<const float*> (&sums) + batch, batch * sizeof (float));
    }
};

using EightWide = WideFilter<Eight, 4>;
using SixteenWide = WideFilter<Sixteen, 8>;

/** Passes from this length on take the sixteen-wide batches where the processor has them. */
constexpr int sixteenWidePass = 128;

/** Outputs whose phase and window are known, waiting for a whole batch. */
template <typename Wide>
struct Batch
{
    const float* coefficients;
    const float* left;
    const float* right;
    float* outLeft;
    float* outRight;
    int phases[Wide::batch];
    int windows[Wide::batch];
    int pending = 0;
    int done = 0;

    KORVALIN_INLINE void add (int phase, int window) noexcept
    {
        phases[pending] = phase;
        windows[pending] = window;
        if (++pending == Wide::batch)
        {
            Wide::filter (coefficients, left, right, phases, windows, outLeft + done, outRight + done);
            done += Wide::batch;
            pending = 0;
        }
    }

    /** The last, partial batch: the free places repeat the last output, which stays in the
        windows read anyway, and only the real outputs are written. */
    KORVALIN_INLINE int finish() noexcept
    {
        if (pending > 0)
        {
            for (int b = pending; b < Wide::batch; ++b)
            {
                phases[b] = phases[pending - 1];
                windows[b] = windows[pending - 1];
            }
            float lastLeft[Wide::batch], lastRight[Wide::batch];
            Wide::filter (coefficients, left, right, phases, windows, lastLeft, lastRight);
            // A whole batch of conditional stores: a copy of `pending` values became a library call.
            for (int b = 0; b < Wide::batch; ++b)
                if (b < pending)
                {
                    outLeft[done + b] = lastLeft[b];
                    outRight[done + b] = lastRight[b];
                }
            done += pending;
            pending = 0;
        }
        return done;
    }
};

/** The pass loop of both directions, the same state machine as the mono converters. After input i
    the window of the newest taps starts at history + i + 1. */
template <typename Wide>
KORVALIN_INLINE int convertPassWith (const float* coefficients, const int* steps, int phaseCount, int maxOutputs, bool upsampling,
                                     int& phaseState, int& countdownState, const float* left, const float* right, int n,
                                     float* outLeft, float* outRight) noexcept
{
    // In registers for the pass: through the references every input waited for the last one's
    // store of the countdown.
    int phase = phaseState, countdown = countdownState;
    Batch<Wide> batch { coefficients, left, right, outLeft, outRight, {}, {} };
    for (int i = 0; i < n; ++i)
    {
        if (upsampling)
        {
            // At least one output per input.
            int yielded = 0;
            do
            {
                batch.add (phase, i + 1);
                ++yielded;
                if (++phase >= phaseCount)
                    phase = 0;
                countdown = steps[phase];
            } while (countdown == 0 && yielded < maxOutputs);
        }
        else
        {
            // An output once the phase's inputs are in.
            const int remaining = countdown;
            countdown = remaining - 1;
            if (remaining > 1)
                continue;
            batch.add (phase, i + 1);
            if (++phase >= phaseCount)
                phase = 0;
            countdown = steps[phase];
        }
    }
    phaseState = phase;
    countdownState = countdown;
    return batch.finish();
}

int convertPassBaseline (const float* coefficients, const int* steps, int phaseCount, int maxOutputs, bool upsampling, int& phase,
                         int& countdown, const float* left, const float* right, int n, float* outLeft, float* outRight) noexcept
{
    return convertPassWith<EightWide> (coefficients, steps, phaseCount, maxOutputs, upsampling, phase, countdown, left, right, n,
                                       outLeft, outRight);
}

#if KORVALIN_HAS_WIDE_VECTORS
KORVALIN_TARGET_AVX2
int convertPassAvx2 (const float* coefficients, const int* steps, int phaseCount, int maxOutputs, bool upsampling, int& phase,
                     int& countdown, const float* left, const float* right, int n, float* outLeft, float* outRight) noexcept
{
    return convertPassWith<EightWide> (coefficients, steps, phaseCount, maxOutputs, upsampling, phase, countdown, left, right, n,
                                       outLeft, outRight);
}

KORVALIN_TARGET_AVX512
int convertPassAvx512 (const float* coefficients, const int* steps, int phaseCount, int maxOutputs, bool upsampling, int& phase,
                       int& countdown, const float* left, const float* right, int n, float* outLeft, float* outRight) noexcept
{
    // Batches of eight outputs pay off on long passes; a short pass (a small host block) ends in a
    // partial batch too often, and the batches of four waste less of it.
    if (n < sixteenWidePass)
        return convertPassWith<EightWide> (coefficients, steps, phaseCount, maxOutputs, upsampling, phase, countdown, left, right,
                                           n, outLeft, outRight);
    return convertPassWith<SixteenWide> (coefficients, steps, phaseCount, maxOutputs, upsampling, phase, countdown, left, right, n,
                                         outLeft, outRight);
}
#endif

int convertPass (const float* coefficients, const int* steps, int phaseCount, int maxOutputs, bool upsampling, int& phase,
                 int& countdown, const float* left, const float* right, int n, float* outLeft, float* outRight) noexcept
{
#if KORVALIN_HAS_WIDE_VECTORS
    switch (vectorwidth::active())
    {
        case vectorwidth::Width::avx512:
            return convertPassAvx512 (coefficients, steps, phaseCount, maxOutputs, upsampling, phase, countdown, left, right, n,
                                      outLeft, outRight);
        case vectorwidth::Width::avx2:
            return convertPassAvx2 (coefficients, steps, phaseCount, maxOutputs, upsampling, phase, countdown, left, right, n,
                                    outLeft, outRight);
        case vectorwidth::Width::baseline:
            break;
    }
#endif
    return convertPassBaseline (coefficients, steps, phaseCount, maxOutputs, upsampling, phase, countdown, left, right, n, outLeft,
                                outRight);
}

#undef KORVALIN_INLINE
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
        coefficients.assign ((size_t) phases * phaseTaps, 0.0f);
        steps.resize ((size_t) phases);
        for (int p = 0; p < phases; ++p)
        {
            // Tap 0 has window position -f/64 <= 0: outside the window, or at its end where the
            // Blackman weight is 0 within 1e-16.
            const auto* source = core->getPhaseCoefficients (p) + 1;
            std::transform (source, source + phaseTaps, coefficients.begin() + p * phaseTaps, [] (double c) { return (float) c; });
            steps[(size_t) p] = core->getStep (p);
        }
        historyLeft.assign ((size_t) (phaseTaps + historyLength), 0.0f);
        historyRight.assign ((size_t) (phaseTaps + historyLength), 0.0f);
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
    written = phaseTaps;
}

int StereoResampler::process (const float* inLeft, const float* inRight, int n, float* outLeft, float* outRight) noexcept
{
    if (! isValid())
        return 0;

    int count = 0;
    for (int done = 0; done < n;)
    {
        const int pass = std::min (passLength, n - done);
        if (written + pass > phaseTaps + historyLength)
        {
            // The newest phaseTaps samples become the past at the front.
            std::copy (historyLeft.begin() + (written - phaseTaps), historyLeft.begin() + written, historyLeft.begin());
            std::copy (historyRight.begin() + (written - phaseTaps), historyRight.begin() + written, historyRight.begin());
            written = phaseTaps;
        }
        std::copy (inLeft + done, inLeft + done + pass, historyLeft.data() + written);
        std::copy (inRight + done, inRight + done + pass, historyRight.data() + written);
        count += processPass (pass, outLeft + count, outRight + count);
        written += pass;
        done += pass;
    }
    return count;
}

int StereoResampler::processPass (int n, float* outLeft, float* outRight) noexcept
{
    // Input i of the pass sits at written + i, so the window after it starts at written - phaseTaps + i + 1.
    const auto past = (size_t) (written - phaseTaps);
    return convertPass (coefficients.data(), steps.data(), phaseCount, maxOutputs, upsampling, phase, countdown,
                        historyLeft.data() + past, historyRight.data() + past, n, outLeft, outRight);
}

} // namespace korvalin

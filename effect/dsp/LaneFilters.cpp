#include "effect/dsp/LaneFilters.h"

#include "effect/dsp/VectorClones.h"
#include "effect/dsp/VectorSums.h"

#include <cstring>

namespace korvalin::lanefilters
{

/*  The recursion
        v = (x - s) G;  y = s + v;  s' = y + v
    is rewritten so the chain from one sample's state to the next is one multiply-add, and the
    outputs need no work per lane at all:
        s' = (1 - 2G) s + 2G x
        y  = s + v = (s + s') / 2
    so the sum of the lanes' y at a sample is half the sum of the lanes' states before and after it.
    The lanes only run their states and add them up; the same filter within float rounding.

    The runs are lane-major, the recursion runs along the samples: a few samples of a group of lanes
    are loaded lane by lane and turned sample-major in registers, one vector per sample holding every
    lane of the group. The lanes may sit in any fixed order in those vectors, as long as their
    coefficients and states are loaded in the same order; the sixteen-lane form uses an order that
    saves the shuffles across the halves of the register. */

namespace
{
    using vectorsums::Eight;
    using vectorsums::Sixteen;
    typedef float Four __attribute__ ((vector_size (4 * sizeof (float))));

    /** Runs from this length on take the sixteen-lane form where the processor has it. */
    constexpr int sixteenLaneRun = 64;

    /** Lanes whose coefficients and states sit in registers at once; more lanes are taken in turns. */
    constexpr int chunkLanes = 256;

#define KORVALIN_INLINE __attribute__ ((always_inline)) inline

    /** Eight lanes per group, true transposes: AVX2, and the baseline (two SSE registers each). */
    struct EightLanes
    {
        using Vector = Eight;
        static constexpr int width = 8;

        /** A group's coefficients or states (`lanes` of them; the rest of a group are silent) in
            the order the transposed rows hold the lanes. */
        KORVALIN_INLINE static void load (const float* values, int lanes, Vector& v) noexcept
        {
            (void) lanes; // always 8: the lane count is a multiple of eight
            std::memcpy (&v, values, sizeof (Eight));
        }

        KORVALIN_INLINE static void store (const Vector& v, int lanes, float* values) noexcept
        {
            (void) lanes;
            std::memcpy (values, &v, sizeof (Eight));
        }

        /** Four samples per step: the rows of eight lanes and the step's sums fit the sixteen
            registers of AVX2 (eight samples spilled to the stack). */
        static constexpr int stepLength = 4;
        using Sums = Four;

        /** rows[m] = the group's lanes at sample j + m: lanes k and k + 4 share a row, then two
            rounds of interleaving within the 128-bit halves. */
        KORVALIN_INLINE static void loadSamples (const float* runs, int runStride, int lanes, int j, Vector (&rows)[4]) noexcept
        {
            (void) lanes; // always 8: the lane count is a multiple of eight
            Vector r[4];
            for (int k = 0; k < 4; ++k)
            {
                Four low, high;
                std::memcpy (&low, runs + k * runStride + j, sizeof (Four));
                std::memcpy (&high, runs + (k + 4) * runStride + j, sizeof (Four));
                r[k] = __builtin_shufflevector (low, high, 0, 1, 2, 3, 4, 5, 6, 7);
            }
            Vector t[4];
            for (int i = 0; i < 2; ++i)
            {
                t[2 * i] = __builtin_shufflevector (r[2 * i], r[2 * i + 1], 0, 8, 1, 9, 4, 12, 5, 13);
                t[2 * i + 1] = __builtin_shufflevector (r[2 * i], r[2 * i + 1], 2, 10, 3, 11, 6, 14, 7, 15);
            }
            rows[0] = __builtin_shufflevector (t[0], t[2], 0, 1, 8, 9, 4, 5, 12, 13);
            rows[1] = __builtin_shufflevector (t[0], t[2], 2, 3, 10, 11, 6, 7, 14, 15);
            rows[2] = __builtin_shufflevector (t[1], t[3], 0, 1, 8, 9, 4, 5, 12, 13);
            rows[3] = __builtin_shufflevector (t[1], t[3], 2, 3, 10, 11, 6, 7, 14, 15);
        }

        /** sums[m] = the sum of the elements of p[m]. */
        KORVALIN_INLINE static void sumEach (const Vector (&p)[4], Four& sums) noexcept
        {
            const Vector a0 = __builtin_shufflevector (p[0], p[1], 0, 8, 1, 9, 4, 12, 5, 13) + __builtin_shufflevector (p[0], p[1], 2, 10, 3, 11, 6, 14, 7, 15);
            const Vector a1 = __builtin_shufflevector (p[2], p[3], 0, 8, 1, 9, 4, 12, 5, 13) + __builtin_shufflevector (p[2], p[3], 2, 10, 3, 11, 6, 14, 7, 15);
            const Vector b = __builtin_shufflevector (a0, a1, 0, 1, 8, 9, 4, 5, 12, 13) + __builtin_shufflevector (a0, a1, 2, 3, 10, 11, 6, 7, 14, 15);
            sums = __builtin_shufflevector (b, b, 0, 1, 2, 3) + __builtin_shufflevector (b, b, 4, 5, 6, 7);
        }

        KORVALIN_INLINE static void shiftIn (const Four& totals, float previous, Four& before) noexcept
        {
            before = __builtin_shufflevector (totals, Four { previous }, 4, 0, 1, 2);
        }

        KORVALIN_INLINE static float sum (const Vector& v) noexcept
        {
            return ((v[0] + v[4]) + (v[1] + v[5])) + ((v[2] + v[6]) + (v[3] + v[7]));
        }
    };

    /** Sixteen lanes per group (AVX-512). A row holds eight samples of lane k in its low half and of
        lane k + 8 in its high half; the transpose runs within the 128-bit quarters and ends with one
        exchange of quarters, which leaves the lanes of each sample in the order below. */
    struct SixteenLanes
    {
        using Vector = Sixteen;
        static constexpr int width = 16;

        KORVALIN_INLINE static void inOrder (const Sixteen& natural, Sixteen& ordered) noexcept
        {
            // Quarters 1 and 2 trade places; the same shuffle puts them back.
            ordered = __builtin_shufflevector (natural, natural, 0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7, 12, 13, 14, 15);
        }

        KORVALIN_INLINE static void load (const float* values, int lanes, Vector& v) noexcept
        {
            Sixteen natural {};
            if (lanes > 8)
                std::memcpy (&natural, values, sizeof (Sixteen));
            else
                std::memcpy (&natural, values, sizeof (Eight));
            inOrder (natural, v);
        }

        KORVALIN_INLINE static void store (const Vector& v, int lanes, float* values) noexcept
        {
            Sixteen natural;
            inOrder (v, natural);
            if (lanes > 8)
                std::memcpy (values, &natural, sizeof (Sixteen));
            else
                std::memcpy (values, &natural, sizeof (Eight));
        }

        KORVALIN_INLINE static void loadSamples (const float* runs, int runStride, int lanes, int j, Vector (&rows)[8]) noexcept
        {
            for (int k = 0; k < 8; ++k)
            {
                Eight low, high {};
                std::memcpy (&low, runs + k * runStride + j, sizeof (Eight));
                if (lanes > 8)
                    std::memcpy (&high, runs + (k + 8) * runStride + j, sizeof (Eight));
                rows[k] = __builtin_shufflevector (low, high, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
            }

            Sixteen t[8], u[8];
            for (int i = 0; i < 4; ++i)
            {
                t[2 * i] = __builtin_shufflevector (rows[2 * i], rows[2 * i + 1], 0, 16, 1, 17, 4, 20, 5, 21, 8, 24, 9, 25, 12, 28, 13, 29);
                t[2 * i + 1] = __builtin_shufflevector (rows[2 * i], rows[2 * i + 1], 2, 18, 3, 19, 6, 22, 7, 23, 10, 26, 11, 27, 14, 30, 15, 31);
            }
            for (int h = 0; h < 2; ++h)
            {
                const int b = 4 * h;
                u[b + 0] = __builtin_shufflevector (t[b + 0], t[b + 2], 0, 1, 16, 17, 4, 5, 20, 21, 8, 9, 24, 25, 12, 13, 28, 29);
                u[b + 1] = __builtin_shufflevector (t[b + 0], t[b + 2], 2, 3, 18, 19, 6, 7, 22, 23, 10, 11, 26, 27, 14, 15, 30, 31);
                u[b + 2] = __builtin_shufflevector (t[b + 1], t[b + 3], 0, 1, 16, 17, 4, 5, 20, 21, 8, 9, 24, 25, 12, 13, 28, 29);
                u[b + 3] = __builtin_shufflevector (t[b + 1], t[b + 3], 2, 3, 18, 19, 6, 7, 22, 23, 10, 11, 26, 27, 14, 15, 30, 31);
            }
            // u[i]'s quarters: lanes 0..3 at samples i and i + 4, lanes 8..11 at samples i and i + 4;
            // u[i + 4] the same of lanes 4..7 and 12..15. Sample i takes quarters 0 and 2 of each.
            for (int i = 0; i < 4; ++i)
            {
                rows[i] = __builtin_shufflevector (u[i], u[i + 4], 0, 1, 2, 3, 8, 9, 10, 11, 16, 17, 18, 19, 24, 25, 26, 27);
                rows[i + 4] = __builtin_shufflevector (u[i], u[i + 4], 4, 5, 6, 7, 12, 13, 14, 15, 20, 21, 22, 23, 28, 29, 30, 31);
            }
        }

        static constexpr int stepLength = 8;
        using Sums = Eight;

        KORVALIN_INLINE static void sumEach (const Vector (&p)[8], Eight& sums) noexcept { vectorsums::sumEach (p, sums); }

        KORVALIN_INLINE static void shiftIn (const Eight& totals, float previous, Eight& before) noexcept
        {
            before = __builtin_shufflevector (totals, Eight { previous }, 8, 0, 1, 2, 3, 4, 5, 6);
        }

        KORVALIN_INLINE static float sum (const Vector& v) noexcept
        {
            const Eight half = __builtin_shufflevector (v, v, 0, 1, 2, 3, 4, 5, 6, 7) + __builtin_shufflevector (v, v, 8, 9, 10, 11, 12, 13, 14, 15);
            return EightLanes::sum (half);
        }
    };

    /** One group's scaled states over a step: all eight samples, or the first `steps` of them. */
    template <typename Vector, int stepLength, bool whole>
    KORVALIN_INLINE void advance (const Vector& decay, const Vector& weight, const Vector (&x)[stepLength], int steps, Vector& scaled,
                                  Vector (&partial)[stepLength]) noexcept
    {
        auto t = scaled;
#pragma GCC unroll 8
        for (int m = 0; m < stepLength; ++m)
        {
            if (! whole && m >= steps)
                break;
            t = decay * t + x[m];
            partial[m] += weight * t;
        }
        scaled = t;
    }

    /** One chunk of lanes; add says whether the chunk's sums add to what earlier chunks wrote. */
    template <typename Lanes, int fixedGroups>
    KORVALIN_INLINE void runChunk (const float* runs, int runStride, int count, const float* coefficients, float* states,
                                   float* sum, int n, bool add) noexcept
    {
        using Vector = typename Lanes::Vector;
        using Sums = typename Lanes::Sums;
        constexpr int width = Lanes::width;
        constexpr int stepLength = Lanes::stepLength;
        constexpr int maxGroups = fixedGroups > 0 ? fixedGroups : chunkLanes / width;
        const int groups = fixedGroups > 0 ? fixedGroups : (count + width - 1) / width;
        const auto lanesOf = [count] (int g) { return count - g * width < width ? count - g * width : width; };

        // Each lane runs its state divided by 2G, so the input enters the chain unscaled:
        //     t' = (1 - 2G) t + x,   s = 2G t.
        // A lane with G = 0 never changes its state: it adds that state to every sum as a constant
        // and runs no recursion of its own (decay 0, weight 0). So does a lane with |G| below
        // 1e-30, whose state would change by less than float resolution over hours, and whose state
        // divided by 2G could overflow.
        Vector decay[maxGroups], weight[maxGroups], scaled[maxGroups], kept[maxGroups];
        Vector stateSum {}, constant {};
        for (int g = 0; g < groups; ++g)
        {
            Vector coefficient, state;
            Lanes::load (coefficients + g * width, lanesOf (g), coefficient);
            Lanes::load (states + g * width, lanesOf (g), state);
            const auto still = __builtin_convertvector ((coefficient < 1.0e-30f) & (coefficient > -1.0e-30f), Vector); // -1 where G = 0
            weight[g] = coefficient + coefficient;
            decay[g] = 1.0f - weight[g] + still;
            scaled[g] = state / (weight[g] - still);
            scaled[g] += still * scaled[g];
            kept[g] = -still * state;
            stateSum += state;
            constant += kept[g];
        }
        float previous = Lanes::sum (stateSum); // the lanes' states before the next sample
        const float constantSum = Lanes::sum (constant);

        // Eight samples at a time; a last step of fewer reads the runs' padding as well, but stops
        // each lane's state at its last real sample and writes only the real sums.
        for (int j = 0; j < n; j += stepLength)
        {
            const int steps = n - j < stepLength ? n - j : stepLength;
            Vector partial[stepLength] = {};
#pragma GCC unroll 4
            for (int g = 0; g < groups; ++g)
            {
                Vector x[stepLength];
                Lanes::loadSamples (runs + g * width * runStride, runStride, lanesOf (g), j, x);
                if (steps == stepLength)
                    advance<Vector, stepLength, true> (decay[g], weight[g], x, steps, scaled[g], partial);
                else
                    advance<Vector, stepLength, false> (decay[g], weight[g], x, steps, scaled[g], partial);
            }

            Sums totals, before;
            Lanes::sumEach (partial, totals);
            totals += constantSum;
            Lanes::shiftIn (totals, previous, before);
            const Sums outputs = (before + totals) * 0.5f;
            if (steps == stepLength)
            {
                if (add)
                {
                    Sums earlier;
                    std::memcpy (&earlier, sum + j, sizeof (Sums));
                    const Sums total = earlier + outputs;
                    std::memcpy (sum + j, &total, sizeof (Sums));
                }
                else
                {
                    std::memcpy (sum + j, &outputs, sizeof (Sums));
                }
                previous = totals[stepLength - 1];
            }
            else
            {
                for (int m = 0; m < steps; ++m)
                    sum[j + m] = add ? sum[j + m] + outputs[m] : outputs[m];
                previous = totals[steps - 1];
            }
        }

        for (int g = 0; g < groups; ++g)
        {
            const Vector state = weight[g] * scaled[g] + kept[g];
            Lanes::store (state, lanesOf (g), states + g * width);
        }
    }

    template <typename Lanes>
    KORVALIN_INLINE void runAndSumWith (const float* runs, int runStride, int count, const float* coefficients, float* states,
                                        float* sum, int n) noexcept
    {
        for (int first = 0; first < count || first == 0; first += chunkLanes)
        {
            const int lanes = count - first < chunkLanes ? count - first : chunkLanes;
            const int groups = (lanes + Lanes::width - 1) / Lanes::width;
            if (groups == 1)
                runChunk<Lanes, 1> (runs + first * runStride, runStride, lanes, coefficients + first, states + first, sum, n, first > 0);
            else if (groups == 2)
                runChunk<Lanes, 2> (runs + first * runStride, runStride, lanes, coefficients + first, states + first, sum, n, first > 0);
            else if (groups == 3)
                runChunk<Lanes, 3> (runs + first * runStride, runStride, lanes, coefficients + first, states + first, sum, n, first > 0);
            else
                runChunk<Lanes, 0> (runs + first * runStride, runStride, lanes, coefficients + first, states + first, sum, n, first > 0);
        }
    }

    void runAndSumBaseline (const float* runs, int runStride, int count, const float* coefficients, float* states, float* sum, int n) noexcept
    {
        runAndSumWith<EightLanes> (runs, runStride, count, coefficients, states, sum, n);
    }

#if KORVALIN_HAS_WIDE_VECTORS
    KORVALIN_TARGET_AVX2
    void runAndSumAvx2 (const float* runs, int runStride, int count, const float* coefficients, float* states, float* sum, int n) noexcept
    {
        runAndSumWith<EightLanes> (runs, runStride, count, coefficients, states, sum, n);
    }

    KORVALIN_TARGET_AVX512
    void runAndSumAvx512 (const float* runs, int runStride, int count, const float* coefficients, float* states, float* sum, int n) noexcept
    {
        // Sixteen lanes per vector pay off on long runs; on short ones the four-sample steps of
        // eight lanes cost less per call (measured on 24 and 40 lanes, runs of 32 and 256).
        if (n >= sixteenLaneRun)
            runAndSumWith<SixteenLanes> (runs, runStride, count, coefficients, states, sum, n);
        else
            runAndSumWith<EightLanes> (runs, runStride, count, coefficients, states, sum, n);
    }
#endif

#undef KORVALIN_INLINE
} // namespace

void runAndSum (const float* runs, int runStride, int count, const float* coefficients, float* states, float* sum, int n) noexcept
{
    if (n <= 0)
        return; // the states stay exactly as they are

#if KORVALIN_HAS_WIDE_VECTORS
    switch (vectorwidth::active())
    {
        case vectorwidth::Width::avx512: return runAndSumAvx512 (runs, runStride, count, coefficients, states, sum, n);
        case vectorwidth::Width::avx2: return runAndSumAvx2 (runs, runStride, count, coefficients, states, sum, n);
        case vectorwidth::Width::baseline: break;
    }
#endif
    runAndSumBaseline (runs, runStride, count, coefficients, states, sum, n);
}

} // namespace korvalin::lanefilters

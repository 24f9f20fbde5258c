#include "effect/dsp/LaneFilters.h"

#include "effect/dsp/VectorClones.h"

#include <cstring>

namespace korvalin::lanefilters
{

namespace
{
    /** Eight lanes (or eight samples) side by side; the compiler's vector extension keeps them in
        one register (two on processors without 256-bit vectors). */
    typedef float Eight __attribute__ ((vector_size (8 * sizeof (float))));

    /** Rows become columns: three rounds of interleaving row i with row i + 4. */
    __attribute__ ((always_inline)) inline void transpose (Eight (&rows)[8]) noexcept
    {
        // __builtin_shufflevector takes constant indices and is known to both GCC and clang.
        for (int round = 0; round < 3; ++round)
        {
            Eight interleaved[8];
            for (int i = 0; i < 4; ++i)
            {
                interleaved[2 * i] = __builtin_shufflevector (rows[i], rows[i + 4], 0, 8, 1, 9, 2, 10, 3, 11);
                interleaved[2 * i + 1] = __builtin_shufflevector (rows[i], rows[i + 4], 4, 12, 5, 13, 6, 14, 7, 15);
            }
            for (int i = 0; i < 8; ++i)
                rows[i] = interleaved[i];
        }
    }

    __attribute__ ((always_inline)) inline float sumOfEight (const Eight& x) noexcept
    {
        return ((x[0] + x[4]) + (x[1] + x[5])) + ((x[2] + x[6]) + (x[3] + x[7]));
    }
} // namespace

namespace
{
    /** One group of eight lanes over up to eight samples of a step. The recursion is rewritten
        so the chain from one sample's state to the next is a single multiply-add:
            state' = state + 2 (x - state) G = (1 - 2G) state + 2G x
            y      = state + (x - state) G   = (1 - G) state + G x
        the x terms and y branch off the chain. The same filter within float rounding. */
    struct Group
    {
        Eight decay, gain2, keep, gain, state, kept;

        __attribute__ ((always_inline)) inline void load (const float* coefficients, const float* states) noexcept
        {
            Eight coefficient;
            std::memcpy (&coefficient, coefficients, sizeof (Eight));
            std::memcpy (&state, states, sizeof (Eight));
            gain = coefficient;
            gain2 = coefficient + coefficient;
            keep = 1.0f - coefficient;
            decay = 1.0f - gain2;
            kept = state;
        }

        __attribute__ ((always_inline)) inline void step (const Eight& x, Eight& partial) noexcept
        {
            partial += keep * state + gain * x;
            state = decay * state + gain2 * x;
        }
    };

    __attribute__ ((always_inline)) inline void loadTransposed (const float* runs, int runStride, int j, Eight (&x)[8]) noexcept
    {
        for (int k = 0; k < 8; ++k)
            std::memcpy (&x[k], runs + k * runStride + j, sizeof (Eight));
        transpose (x); // x[m] now holds the eight lanes' inputs at sample j + m
    }
} // namespace

KORVALIN_VECTOR_CLONES
void runAndSum (const float* runs, int runStride, int count, const float* coefficients, float* states, float* sum, int n) noexcept
{
    // Eight samples at a time; a last group of fewer than eight reads the runs' padding as well,
    // but keeps each lane's state from its last real sample and writes only the real sums.
    for (int j = 0; j < n; j += 8)
    {
        const int steps = n - j < 8 ? n - j : 8;

        // One partial sum per sample of the eight, each holding the eight lane positions.
        Eight partial[8] = {};
        int group = 0;

        // Two groups side by side, so two independent recursions share each step.
        for (; group + 16 <= count; group += 16)
        {
            Eight x[8], y[8];
            loadTransposed (runs + group * runStride, runStride, j, x);
            loadTransposed (runs + (group + 8) * runStride, runStride, j, y);
            Group first, second;
            first.load (coefficients + group, states + group);
            second.load (coefficients + group + 8, states + group + 8);
            for (int m = 0; m < 8; ++m)
            {
                first.step (x[m], partial[m]);
                second.step (y[m], partial[m]);
                if (m + 1 == steps)
                {
                    first.kept = first.state;
                    second.kept = second.state;
                }
            }
            std::memcpy (states + group, &first.kept, sizeof (Eight));
            std::memcpy (states + group + 8, &second.kept, sizeof (Eight));
        }

        for (; group < count; group += 8)
        {
            Eight x[8];
            loadTransposed (runs + group * runStride, runStride, j, x);
            Group one;
            one.load (coefficients + group, states + group);
            for (int m = 0; m < 8; ++m)
            {
                one.step (x[m], partial[m]);
                if (m + 1 == steps)
                    one.kept = one.state;
            }
            std::memcpy (states + group, &one.kept, sizeof (Eight));
        }

        for (int m = 0; m < steps; ++m)
            sum[j + m] = sumOfEight (partial[m]);
    }
}

} // namespace korvalin::lanefilters

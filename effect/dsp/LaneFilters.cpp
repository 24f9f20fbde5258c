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
        for (int group = 0; group < count; group += 8)
        {
            Eight x[8];
            for (int k = 0; k < 8; ++k)
                std::memcpy (&x[k], runs + (group + k) * runStride + j, sizeof (Eight));
            transpose (x); // x[m] now holds the eight lanes' inputs at sample j + m

            Eight state, coefficient;
            std::memcpy (&state, states + group, sizeof (Eight));
            std::memcpy (&coefficient, coefficients + group, sizeof (Eight));
            // state + 2v in one step: the chain from one sample's state to the next is then a
            // subtraction and a multiply-add, and y branches off it.
            const auto twice = coefficient + coefficient;
            Eight kept = state;
            for (int m = 0; m < 8; ++m)
            {
                const auto difference = x[m] - state;
                partial[m] += state + difference * coefficient;
                state = state + difference * twice;
                if (m + 1 == steps)
                    kept = state;
            }
            std::memcpy (states + group, &kept, sizeof (Eight));
        }
        for (int m = 0; m < steps; ++m)
            sum[j + m] = sumOfEight (partial[m]);
    }
}

} // namespace korvalin::lanefilters

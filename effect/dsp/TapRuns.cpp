#include "effect/dsp/TapRuns.h"

#include "effect/dsp/VectorClones.h"

namespace korvalin::tapruns
{

namespace
{
    // Largest passes: beyond these the weights and pointers no longer fit the registers.
    constexpr int maxWeightedPass = 16;
    constexpr int maxInterpolatedPass = 8;

    /** One pass of K taps. The tap count is a constant so the tap loop unrolls and the run loop
        vectorises; inlined into the caller so it takes the caller's vector width. */
    template <int K>
    __attribute__ ((always_inline)) inline void weightedPass (float* __restrict run, const float* base, const int* offsets,
                                                              const float* weights, int n, bool overwrite) noexcept
    {
        const float* __restrict tap[K];
        float w[K];
        for (int k = 0; k < K; ++k)
        {
            tap[k] = base + offsets[k];
            w[k] = weights[k];
        }
        // Two loops rather than a choice per sample, which would keep the loop from vectorising.
        if (overwrite)
            for (int j = 0; j < n; ++j)
            {
                // Two partial sums halve the chain of dependent multiply-adds.
                float even = 0.0f, odd = 0.0f;
                for (int k = 0; k + 1 < K; k += 2)
                {
                    even += tap[k][j] * w[k];
                    odd += tap[k + 1][j] * w[k + 1];
                }
                if constexpr (K % 2 == 1)
                    even += tap[K - 1][j] * w[K - 1];
                run[j] = even + odd;
            }
        else
            for (int j = 0; j < n; ++j)
            {
                float even = run[j], odd = 0.0f;
                for (int k = 0; k + 1 < K; k += 2)
                {
                    even += tap[k][j] * w[k];
                    odd += tap[k + 1][j] * w[k + 1];
                }
                if constexpr (K % 2 == 1)
                    even += tap[K - 1][j] * w[K - 1];
                run[j] = even + odd;
            }
    }

    template <int K>
    __attribute__ ((always_inline)) inline void interpolatedPass (float* __restrict run, const float* base, const int* offsets,
                                                                  const float* earlier, const float* later, int n,
                                                                  bool overwrite) noexcept
    {
        const float* __restrict tap[K];
        float e[K], l[K];
        for (int k = 0; k < K; ++k)
        {
            tap[k] = base + offsets[k];
            e[k] = earlier[k];
            l[k] = later[k];
        }
        // The two neighbours in two partial sums, so the multiply-adds form two short chains.
        // Two loops rather than a choice per sample, which would keep the loop from vectorising.
        if (overwrite)
            for (int j = 0; j < n; ++j)
            {
                float earlierSum = 0.0f, laterSum = 0.0f;
                for (int k = 0; k < K; ++k)
                {
                    earlierSum += tap[k][j] * e[k];
                    laterSum += tap[k][j + 1] * l[k];
                }
                run[j] = earlierSum + laterSum;
            }
        else
            for (int j = 0; j < n; ++j)
            {
                float earlierSum = run[j], laterSum = 0.0f;
                for (int k = 0; k < K; ++k)
                {
                    earlierSum += tap[k][j] * e[k];
                    laterSum += tap[k][j + 1] * l[k];
                }
                run[j] = earlierSum + laterSum;
            }
    }

    /** Calls the pass for a tap count known only at run time. */
    template <int K>
    __attribute__ ((always_inline)) inline void weightedPassOf (int size, float* run, const float* base, const int* offsets,
                                                                const float* weights, int n, bool overwrite) noexcept
    {
        if (size == K)
            weightedPass<K> (run, base, offsets, weights, n, overwrite);
        else if constexpr (K > 1)
            weightedPassOf<K - 1> (size, run, base, offsets, weights, n, overwrite);
    }

    template <int K>
    __attribute__ ((always_inline)) inline void interpolatedPassOf (int size, float* run, const float* base, const int* offsets,
                                                                    const float* earlier, const float* later, int n,
                                                                    bool overwrite) noexcept
    {
        if (size == K)
            interpolatedPass<K> (run, base, offsets, earlier, later, n, overwrite);
        else if constexpr (K > 1)
            interpolatedPassOf<K - 1> (size, run, base, offsets, earlier, later, n, overwrite);
    }

    /** Size of the next pass: the taps left, spread evenly over as few passes as the limit allows. */
    int nextPassSize (int remaining, int limit) noexcept
    {
        const int passes = (remaining + limit - 1) / limit;
        return (remaining + passes - 1) / passes;
    }
} // namespace

KORVALIN_VECTOR_CLONES
void sumWeighted (float* run, const float* base, const int* offsets, const float* weights, int count, int n) noexcept
{
    if (count <= 0)
    {
        for (int j = 0; j < n; ++j)
            run[j] = 0.0f;
        return;
    }

    for (int done = 0; done < count;)
    {
        const int size = nextPassSize (count - done, maxWeightedPass);
        weightedPassOf<maxWeightedPass> (size, run, base, offsets + done, weights + done, n, done == 0);
        done += size;
    }
}

KORVALIN_VECTOR_CLONES
void sumInterpolated (float* run, const float* base, const int* offsets, const float* earlier, const float* later, int count,
                      int n) noexcept
{
    if (count <= 0)
    {
        for (int j = 0; j < n; ++j)
            run[j] = 0.0f;
        return;
    }

    // The first pass writes the run, so no clearing pass goes before it.
    for (int done = 0; done < count;)
    {
        const int size = nextPassSize (count - done, maxInterpolatedPass);
        interpolatedPassOf<maxInterpolatedPass> (size, run, base, offsets + done, earlier + done, later + done, n, done == 0);
        done += size;
    }
}

} // namespace korvalin::tapruns

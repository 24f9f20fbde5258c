#include "effect/dsp/TapRuns.h"

#include "effect/dsp/VectorClones.h"

#include <cstring>

namespace korvalin::tapruns
{

namespace
{
    // Largest passes: beyond these the weights and pointers no longer fit the registers.
    constexpr int maxWeightedPass = 16;
    constexpr int maxInterpolatedPass = 8;

    /** Eight samples side by side; the compiler's vector extension keeps them in one register
        (two on processors without 256-bit vectors). Explicit vectors rather than a loop left to
        the vectoriser: a short run then costs its vectors and nothing else, with no alias checks,
        peeled samples or remainder loops. */
    typedef float Eight __attribute__ ((vector_size (8 * sizeof (float))));

    // The vector helpers and their users up to the end of this namespace are always inlined, so
    // the calling convention for vectors that GCC warns about (it differs between the clones'
    // instruction sets) never applies.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

    __attribute__ ((always_inline)) inline Eight load (const float* p) noexcept
    {
        Eight v;
        std::memcpy (&v, p, sizeof (Eight));
        return v;
    }

    __attribute__ ((always_inline)) inline void store (float* p, const Eight& v) noexcept { std::memcpy (p, &v, sizeof (Eight)); }

    /** Runs of up to this many vectors (host blocks of 32 and below, at the room's rate) take the
        short form. */
    constexpr int maxShortVectors = 4;

    /** The short form: the whole run stays in registers while every tap passes once, so each tap
        costs its offset, its weight and one multiply-add per vector, with no passes to set up.
        Taps alternate between two sets of sums to halve the chains of dependent multiply-adds. */
    template <int V>
    __attribute__ ((always_inline)) inline void shortWeighted (float* run, const float* base, const int* offsets,
                                                               const float* weights, int count) noexcept
    {
        Eight even[V], odd[V];
        for (int v = 0; v < V; ++v)
            even[v] = odd[v] = Eight {};

        int k = 0;
        for (; k + 1 < count; k += 2)
        {
            const auto* a = base + offsets[k];
            const auto* b = base + offsets[k + 1];
            const auto wa = weights[k], wb = weights[k + 1];
            for (int v = 0; v < V; ++v)
            {
                even[v] += load (a + 8 * v) * wa;
                odd[v] += load (b + 8 * v) * wb;
            }
        }
        if (k < count)
        {
            const auto* a = base + offsets[k];
            for (int v = 0; v < V; ++v)
                even[v] += load (a + 8 * v) * weights[k];
        }

        for (int v = 0; v < V; ++v)
            store (run + 8 * v, even[v] + odd[v]);
    }

    template <int V>
    __attribute__ ((always_inline)) inline void shortInterpolated (float* run, const float* base, const int* offsets,
                                                                   const float* earlier, const float* later, int count) noexcept
    {
        Eight earlierSum[V], laterSum[V];
        for (int v = 0; v < V; ++v)
            earlierSum[v] = laterSum[v] = Eight {};

        for (int k = 0; k < count; ++k)
        {
            const auto* a = base + offsets[k];
            const auto e = earlier[k], l = later[k];
            for (int v = 0; v < V; ++v)
            {
                earlierSum[v] += load (a + 8 * v) * e;
                laterSum[v] += load (a + 8 * v + 1) * l;
            }
        }

        for (int v = 0; v < V; ++v)
            store (run + 8 * v, earlierSum[v] + laterSum[v]);
    }

    /** One pass of K taps, for longer runs. The tap count is a constant so the tap loop unrolls
        and the run loop vectorises; inlined into the caller so it takes the caller's vector
        width (sixteen samples at a time where the processor has it). */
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
#pragma GCC diagnostic pop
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

    if (n % 8 == 0 && n <= 8 * maxShortVectors)
    {
        switch (n / 8)
        {
            case 1: shortWeighted<1> (run, base, offsets, weights, count); return;
            case 2: shortWeighted<2> (run, base, offsets, weights, count); return;
            case 3: shortWeighted<3> (run, base, offsets, weights, count); return;
            case 4: shortWeighted<4> (run, base, offsets, weights, count); return;
            default: return; // n == 0
        }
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

    if (n % 8 == 0 && n <= 8 * maxShortVectors)
    {
        switch (n / 8)
        {
            case 1: shortInterpolated<1> (run, base, offsets, earlier, later, count); return;
            case 2: shortInterpolated<2> (run, base, offsets, earlier, later, count); return;
            case 3: shortInterpolated<3> (run, base, offsets, earlier, later, count); return;
            case 4: shortInterpolated<4> (run, base, offsets, earlier, later, count); return;
            default: return; // n == 0
        }
    }

    // The first pass writes the run, so no clearing pass goes before it.
    for (int done = 0; done < count;)
    {
        const int size = nextPassSize (count - done, maxInterpolatedPass);
        interpolatedPassOf<maxInterpolatedPass> (size, run, base, offsets + done, earlier + done, later + done, n, done == 0);
        done += size;
    }
}

// The sums of a short run go through a scratch run of whole vectors (the short forms above), then
// only the first n are added; past that size the passes add in place.
constexpr int maxScratch = 8 * maxShortVectors;

KORVALIN_VECTOR_CLONES
void addWeighted (float* run, const float* base, const int* offsets, const float* weights, int count, int n) noexcept
{
    if (count <= 0)
        return;

    if (n <= maxScratch)
    {
        float scratch[maxScratch];
        const int padded = (n + 7) / 8 * 8;
        sumWeighted (scratch, base, offsets, weights, count, padded);
        for (int j = 0; j < n; ++j)
            run[j] += scratch[j];
        return;
    }

    for (int done = 0; done < count;)
    {
        const int size = nextPassSize (count - done, maxWeightedPass);
        weightedPassOf<maxWeightedPass> (size, run, base, offsets + done, weights + done, n, false);
        done += size;
    }
}

KORVALIN_VECTOR_CLONES
void addInterpolated (float* run, const float* base, const int* offsets, const float* earlier, const float* later, int count,
                      int n) noexcept
{
    if (count <= 0)
        return;

    if (n <= maxScratch)
    {
        float scratch[maxScratch];
        const int padded = (n + 7) / 8 * 8;
        sumInterpolated (scratch, base, offsets, earlier, later, count, padded);
        for (int j = 0; j < n; ++j)
            run[j] += scratch[j];
        return;
    }

    for (int done = 0; done < count;)
    {
        const int size = nextPassSize (count - done, maxInterpolatedPass);
        interpolatedPassOf<maxInterpolatedPass> (size, run, base, offsets + done, earlier + done, later + done, n, false);
        done += size;
    }
}

} // namespace korvalin::tapruns

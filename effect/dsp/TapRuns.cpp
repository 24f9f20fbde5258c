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

    // The helpers below are always inlined, so the calling convention for vectors that GCC warns
    // about (it differs between the clones' instruction sets) never applies.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

    __attribute__ ((always_inline)) inline Eight load (const float* p) noexcept
    {
        Eight v;
        std::memcpy (&v, p, sizeof (Eight));
        return v;
    }

    __attribute__ ((always_inline)) inline void store (float* p, const Eight& v) noexcept { std::memcpy (p, &v, sizeof (Eight)); }
#pragma GCC diagnostic pop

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

    /** One pass of K taps over the first n8 samples (a multiple of eight) in vectors, then the
        rest one by one. The tap count is a constant so the tap loop unrolls; inlined into the
        caller so it takes the caller's instruction set. */
    template <int K>
    __attribute__ ((always_inline)) inline void weightedPass (float* run, const float* base, const int* offsets,
                                                              const float* weights, int n, bool overwrite) noexcept
    {
        const float* tap[K];
        float w[K];
        for (int k = 0; k < K; ++k)
        {
            tap[k] = base + offsets[k];
            w[k] = weights[k];
        }

        const int n8 = n & ~7;
        for (int j = 0; j < n8; j += 8)
        {
            // Two partial sums halve the chain of dependent multiply-adds.
            Eight even = overwrite ? Eight {} : load (run + j);
            Eight odd {};
            for (int k = 0; k + 1 < K; k += 2)
            {
                even += load (tap[k] + j) * w[k];
                odd += load (tap[k + 1] + j) * w[k + 1];
            }
            if constexpr (K % 2 == 1)
                even += load (tap[K - 1] + j) * w[K - 1];
            store (run + j, even + odd);
        }

        for (int j = n8; j < n; ++j)
        {
            float even = overwrite ? 0.0f : run[j], odd = 0.0f;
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
    __attribute__ ((always_inline)) inline void interpolatedPass (float* run, const float* base, const int* offsets,
                                                                  const float* earlier, const float* later, int n,
                                                                  bool overwrite) noexcept
    {
        const float* tap[K];
        float e[K], l[K];
        for (int k = 0; k < K; ++k)
        {
            tap[k] = base + offsets[k];
            e[k] = earlier[k];
            l[k] = later[k];
        }

        // The two neighbours in two partial sums, so the multiply-adds form two short chains.
        const int n8 = n & ~7;
        for (int j = 0; j < n8; j += 8)
        {
            Eight earlierSum = overwrite ? Eight {} : load (run + j);
            Eight laterSum {};
            for (int k = 0; k < K; ++k)
            {
                earlierSum += load (tap[k] + j) * e[k];
                laterSum += load (tap[k] + j + 1) * l[k];
            }
            store (run + j, earlierSum + laterSum);
        }

        for (int j = n8; j < n; ++j)
        {
            float earlierSum = overwrite ? 0.0f : run[j], laterSum = 0.0f;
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

} // namespace korvalin::tapruns

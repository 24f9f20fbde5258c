#pragma once

// Vectors of eight and sixteen floats in the compilers' vector extension (GCC and clang), and the
// horizontal sums of many vectors at once that the lane filters and the converters end their loops
// with. Everything here is inlined into its caller and takes the caller's target, so the same code
// becomes SSE, AVX2 or AVX-512 instructions as the calling copy is compiled (VectorClones.h).

namespace korvalin::vectorsums
{

typedef float Eight __attribute__ ((vector_size (8 * sizeof (float))));
typedef float Sixteen __attribute__ ((vector_size (16 * sizeof (float))));

/** sums[k] = the sum of the elements of v[k]. Pairs of vectors are interleaved and added, then
    pairs of pairs, then the 128-bit halves: 14 shuffles instead of 8 x 3. */
__attribute__ ((always_inline)) inline void sumEach (const Eight (&v)[8], Eight& sums) noexcept
{
    Eight a[4], b[2];
    for (int i = 0; i < 4; ++i)
        a[i] = __builtin_shufflevector (v[2 * i], v[2 * i + 1], 0, 8, 1, 9, 4, 12, 5, 13)
             + __builtin_shufflevector (v[2 * i], v[2 * i + 1], 2, 10, 3, 11, 6, 14, 7, 15);
    for (int i = 0; i < 2; ++i)
        b[i] = __builtin_shufflevector (a[2 * i], a[2 * i + 1], 0, 1, 8, 9, 4, 5, 12, 13)
             + __builtin_shufflevector (a[2 * i], a[2 * i + 1], 2, 3, 10, 11, 6, 7, 14, 15);
    sums = __builtin_shufflevector (b[0], b[1], 0, 1, 2, 3, 8, 9, 10, 11)
         + __builtin_shufflevector (b[0], b[1], 4, 5, 6, 7, 12, 13, 14, 15);
}

/** The first two steps for sixteen-wide vectors, within the 128-bit quarters: b[i]'s quarter q
    holds the sums of quarter q of v[4i] .. v[4i + 3]. */
template <int count>
__attribute__ ((always_inline)) inline void sumQuartersInFours (const Sixteen (&v)[count], Sixteen (&b)[count / 4]) noexcept
{
    static_assert (count % 4 == 0, "whole groups of four vectors");
    Sixteen a[count / 2];
    for (int i = 0; i < count / 2; ++i)
        a[i] = __builtin_shufflevector (v[2 * i], v[2 * i + 1], 0, 16, 1, 17, 4, 20, 5, 21, 8, 24, 9, 25, 12, 28, 13, 29)
             + __builtin_shufflevector (v[2 * i], v[2 * i + 1], 2, 18, 3, 19, 6, 22, 7, 23, 10, 26, 11, 27, 14, 30, 15, 31);
    for (int i = 0; i < count / 4; ++i)
        b[i] = __builtin_shufflevector (a[2 * i], a[2 * i + 1], 0, 1, 16, 17, 4, 5, 20, 21, 8, 9, 24, 25, 12, 13, 28, 29)
             + __builtin_shufflevector (a[2 * i], a[2 * i + 1], 2, 3, 18, 19, 6, 7, 22, 23, 10, 11, 26, 27, 14, 15, 30, 31);
}

/** The same for sixteen vectors of sixteen: within the 128-bit quarters first, then across them. */
__attribute__ ((always_inline)) inline void sumEach (const Sixteen (&v)[16], Sixteen& sums) noexcept
{
    Sixteen b[4], c[2];
    sumQuartersInFours (v, b);
    for (int i = 0; i < 2; ++i)
        c[i] = __builtin_shufflevector (b[2 * i], b[2 * i + 1], 0, 1, 2, 3, 8, 9, 10, 11, 16, 17, 18, 19, 24, 25, 26, 27)
             + __builtin_shufflevector (b[2 * i], b[2 * i + 1], 4, 5, 6, 7, 12, 13, 14, 15, 20, 21, 22, 23, 28, 29, 30, 31);
    sums = __builtin_shufflevector (c[0], c[1], 0, 1, 2, 3, 8, 9, 10, 11, 16, 17, 18, 19, 24, 25, 26, 27)
         + __builtin_shufflevector (c[0], c[1], 4, 5, 6, 7, 12, 13, 14, 15, 20, 21, 22, 23, 28, 29, 30, 31);
}

/** sums[k] = the sum of the elements of v[k], for eight vectors of sixteen: as above, ending with
    the quarters of one vector. */
__attribute__ ((always_inline)) inline void sumEach (const Sixteen (&v)[8], Eight& sums) noexcept
{
    Sixteen b[2];
    sumQuartersInFours (v, b);
    const Sixteen c = __builtin_shufflevector (b[0], b[1], 0, 1, 2, 3, 8, 9, 10, 11, 16, 17, 18, 19, 24, 25, 26, 27)
                    + __builtin_shufflevector (b[0], b[1], 4, 5, 6, 7, 12, 13, 14, 15, 20, 21, 22, 23, 28, 29, 30, 31);
    sums = __builtin_shufflevector (c, c, 0, 1, 2, 3, 8, 9, 10, 11) + __builtin_shufflevector (c, c, 4, 5, 6, 7, 12, 13, 14, 15);
}

} // namespace korvalin::vectorsums

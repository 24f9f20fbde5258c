#pragma once

#include <cstring>

/** The sums of taps over a run that make up most of the block renderer's work.

    Each sum reads its taps in passes of up to a dozen or so taps at a time: the run is loaded and
    stored once per pass instead of once per tap, and the taps of a pass are summed in registers.
    The sum order differs from tap-by-tap addition only by float rounding.

    Plain functions on caller-owned memory: no allocation, any thread.
*/
namespace korvalin::tapruns
{

/** Tap k reads h_k = base + offsets[k]: tables built once relative to a history position, so a run
    at another position only moves base.

    run[j] = sum over k of h_k[j] * weights[k], for j < n. */
void sumWeighted (float* run, const float* base, const int* offsets, const float* weights, int count, int n) noexcept;

/** run[j] = sum over k of h_k[j] * earlier[k] + h_k[j + 1] * later[k], for j < n: taps between two
    samples, each split into the weights of its two neighbours. */
void sumInterpolated (float* run, const float* base, const int* offsets, const float* earlier, const float* later,
                      int count, int n) noexcept;

/** run[j] += the weighted sum of sumWeighted, for j < n exactly: writes nothing past n, so a run
    can add into part of a longer one. Short runs read the taps' samples up to n rounded up to a
    multiple of eight. */
void addWeighted (float* run, const float* base, const int* offsets, const float* weights, int count, int n) noexcept;

/** run[j] += the sum of sumInterpolated, for j < n exactly. */
void addInterpolated (float* run, const float* base, const int* offsets, const float* earlier, const float* later,
                      int count, int n) noexcept;

namespace detail
{
    /** Moves `floats` floats from `from` to each destination with fixed-size copies, which the
        compiler turns into register moves. */
    template <int floats>
    inline void move (float* first, float* second, const float* from) noexcept
    {
        float v[floats];
        std::memcpy (v, from, sizeof (v));
        std::memcpy (first, v, sizeof (v));
        if (second != nullptr)
            std::memcpy (second, v, sizeof (v));
    }

    /** The copies below, to one destination (second null) or two. No loop over single floats:
        the compiler would turn it back into a call to the library's copy. */
    inline void copyToOneOrTwo (float* first, float* second, const float* from, int n) noexcept
    {
        int j = 0;
        for (; j + 8 <= n; j += 8)
            move<8> (first + j, second != nullptr ? second + j : nullptr, from + j);
        if (n - j >= 4)
        {
            move<4> (first + j, second != nullptr ? second + j : nullptr, from + j);
            j += 4;
        }
        if (n - j >= 2)
        {
            move<2> (first + j, second != nullptr ? second + j : nullptr, from + j);
            j += 2;
        }
        if (n - j >= 1)
            move<1> (first + j, second != nullptr ? second + j : nullptr, from + j);
    }
} // namespace detail

/** to[j] = from[j] for j < n. Inline, because the runs are short (a host block of 32 or less is
    common), where a call to the library's copy, or the string move the compiler puts in its
    place, costs as much as the copy. The two must not overlap. */
inline void copyRun (float* to, const float* from, int n) noexcept
{
    detail::copyToOneOrTwo (to, nullptr, from, n);
}

/** Writes a run into both halves of a doubled ring: first[j] = second[j] = from[j], for j < n,
    inline as copyRun. from must overlap neither. */
inline void writeDoubled (float* first, float* second, const float* from, int n) noexcept
{
    detail::copyToOneOrTwo (first, second, from, n);
}

} // namespace korvalin::tapruns

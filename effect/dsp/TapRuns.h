#pragma once

/** The sums of taps over a run that make up most of the block renderer's work.

    Each sum reads its taps in passes of up to a dozen or so taps at a time: the run is loaded and
    stored once per pass instead of once per tap, and the taps of a pass are summed in registers.
    The sum order differs from tap-by-tap addition only by float rounding.

    Plain functions on caller-owned memory: no allocation, any thread.
*/
namespace korvalin::tapruns
{

/** run[j] = sum over k of h[k][j] * weights[k], for j < n. */
void sumWeighted (float* run, const float* const* h, const float* weights, int count, int n) noexcept;

/** run[j] = sum over k of h[k][j] * earlier[k] + h[k][j + 1] * later[k], for j < n: taps between
    two samples, each split into the weights of its two neighbours. */
void sumInterpolated (float* run, const float* const* h, const float* earlier, const float* later, int count, int n) noexcept;

} // namespace korvalin::tapruns

#pragma once

#include <vector>

namespace korvalin
{

/** Converts a stereo stream between two rates a whole run at a time, both channels in one pass.

    It follows the mono Resampler exactly: the same phase filters, the same per-phase input steps and
    the same phase and countdown state machine, so outputs fall on the same samples and the latency
    is the same 32 input samples. Several things make it cheaper: the left and right channels share
    each phase's coefficients (loaded once for both dot products); it works in float; it leaves out
    each phase's oldest tap, which sits at the end of the Blackman window (weight zero, within
    rounding of the double-precision design), so a phase is 64 taps, a whole number of vectors; and
    it takes the outputs of a pass in batches, adding up the products of a batch's dot products
    together, with 16-wide vectors on processors that have AVX-512.

    Threads: construction allocates every table (never while audio runs); process() and reset() run
    on the audio thread without allocating, locking or throwing.
*/
class StereoResampler
{
public:
    /** Taps per phase: the mono filter's newest 64. */
    static constexpr int phaseTaps = 64;

    /** Inputs converted per inner pass; a longer run is taken in passes of this size. */
    static constexpr int passLength = 512;

    /** Inputs the histories hold after their past: runs are appended until the next one would
        not fit, and only then is the past moved back to the front. */
    static constexpr int historyLength = 4096;

    /** Builds the converter for the pair; check isValid(). Allocates. */
    StereoResampler (int inputRate, int outputRate);

    StereoResampler (const StereoResampler&) = delete;
    StereoResampler& operator= (const StereoResampler&) = delete;

    /** False when the mono converter refuses the pair (rates out of range, tables too large). */
    bool isValid() const { return phaseCount > 0; }

    /** The most outputs one input can yield (see Resampler::maxOutputsPerPush). */
    int getMaxOutputsPerInput() const { return maxOutputs; }

    /** Converts n inputs per channel; writes the outputs to outLeft/outRight, which must hold
        n x getMaxOutputsPerInput() values, and returns their number (0 when invalid). Audio thread. */
    int process (const float* inLeft, const float* inRight, int n, float* outLeft, float* outRight) noexcept;

    /** Phase 0, countdown 0, history cleared, as a new converter. Audio thread. */
    void reset() noexcept;

private:
    int processPass (int n, float* outLeft, float* outRight) noexcept;

    std::vector<float> coefficients; // phaseCount x phaseTaps, oldest tap first
    std::vector<int> steps;
    // Linear histories: the inputs so far, the newest at written - 1, with at least phaseTaps
    // samples (zeros at first) before the newest pass.
    std::vector<float> historyLeft, historyRight;
    int written = phaseTaps;
    int phaseCount = 0;
    int phase = 0;
    int countdown = 0;
    int maxOutputs = 0;
    bool upsampling = false;
};

} // namespace korvalin

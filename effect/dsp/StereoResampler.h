#pragma once

#include <vector>

namespace korvalin
{

/** Converts a stereo stream between two rates a whole run at a time, both channels in one pass.

    It follows the mono Resampler exactly: the same phase filters, the same per-phase input steps and
    the same phase and countdown state machine, so outputs fall on the same samples and the latency
    is the same 32 input samples. Two things make it cheaper: the left and right channels share each
    phase's coefficients (loaded once for both dot products), and it works in float, with each phase
    padded to a whole number of vectors by zero taps on its oldest side.

    Threads: construction allocates every table (never while audio runs); process() and reset() run
    on the audio thread without allocating, locking or throwing.
*/
class StereoResampler
{
public:
    /** Taps per phase after padding; the padding taps are zero. */
    static constexpr int paddedTaps = 72;

    /** Inputs converted per inner pass; a longer run is taken in passes of this size. */
    static constexpr int passLength = 512;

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

    std::vector<float> coefficients; // phaseCount x paddedTaps, oldest tap first
    std::vector<int> steps;
    // Linear histories: paddedTaps samples carried over from the last pass, then the pass's inputs.
    std::vector<float> historyLeft, historyRight;
    int phaseCount = 0;
    int phase = 0;
    int countdown = 0;
    int maxOutputs = 0;
    bool upsampling = false;
};

} // namespace korvalin

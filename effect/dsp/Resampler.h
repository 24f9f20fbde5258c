#pragma once

#include "effect/dsp/FirDelayLine.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace korvalin
{

/** A sample-by-sample rational sample-rate converter.

    The ratio of the two rates is reduced by their greatest common divisor to M inputs per L outputs.
    Output j approximates the input at time j M / L - 32: it is computed right after input
    floor(j M / L) has been pushed, by a 65-tap windowed-sinc filter designed for its fractional position
    (one filter per output phase, L phases). Pushing one input yields zero or more outputs, so callers
    need no block structure and no look-ahead. Latency: 32 input samples.

    Phase filter (centre c = 32, fraction f, cutoff fc = min(out/in, 1) relative to the input Nyquist):
      h[j] = sin(pi fc t) / (pi t), t = j - c - f   (fc at t = 0)
      h[j] *= 0.42 - 0.5 cos(2 pi u) + 0.08 cos(4 pi u),  u = (j - f) / 64,  0 outside 0 <= u <= 1
    (Blackman window; A. V. Oppenheim and R. W. Schafer, "Discrete-Time Signal Processing", 7.5), without
    further normalisation: the sinc sum is close to 1 at DC.

    Rates from minimumRate to maximumRate are accepted; any other pair (0, negative, too high) leaves
    the resampler invalid, and an invalid resampler yields no output.

    Threads: construction allocates every table (prepare, never during rendering); process, skip and
    reset on the audio thread without allocation.
*/
class Resampler
{
public:
    static constexpr int minimumRate = 1;
    static constexpr int maximumRate = 768000;
    static constexpr int filterTaps = 65;
    /** Delay of one conversion, in input samples. */
    static constexpr int latencyInInputSamples = (filterTaps - 1) / 2;

    static bool isSupportedRate (int rate) { return rate >= minimumRate && rate <= maximumRate; }

    /** The most outputs one push can yield for this pair: 1 when downsampling, ceil(out/in) when
        upsampling; 0 for a refused pair. */
    static int maxOutputsPerPush (int inputRate, int outputRate);

    /** The converter proper: the phase table, the FIR history and the phase and countdown state. */
    class ResamplerCore
    {
    public:
        /** Builds every table (allocates). Rates outside the accepted range are clamped into it. */
        ResamplerCore (int inputRate, int outputRate);
        virtual ~ResamplerCore() = default;

        ResamplerCore (const ResamplerCore&) = delete;
        ResamplerCore& operator= (const ResamplerCore&) = delete;

        /** Pushes one input sample, writes the outputs it yields to out[0], out[1], ... (at most
            getMaxOutputsPerPush()) and returns their number. */
        virtual int process (double* out, double x) = 0;

        /** Advances phase and countdown as process would for one input, without pushing or computing;
            returns the count process would have returned. */
        virtual int skip() = 0;

        /** Phase 0, countdown 0, history cleared. */
        void reset();

        /** Fills dest[0 .. n-1] with the filter for an output at fraction frac behind the centre tap. */
        static void designPhase (double* dest, int n, double frac, double cutoff);

        int getOutputPhases() const { return outputPhases; }   // L
        int getInputSteps() const { return inputSteps; }       // M
        double getCutoff() const { return cutoff; }
        double getRatio() const { return ratio; }
        int getStep (int phaseIndex) const { return steps[(size_t) phaseIndex]; }
        const double* getPhaseCoefficients (int phaseIndex) const { return coefficients.data() + phaseIndex * filterTaps; }
        int getMaxOutputsPerPush() const { return maxOutputs; }

    protected:
        double filterCurrentPhase() const { return history.filter (getPhaseCoefficients (phase)); }
        void advancePhase()
        {
            if (++phase >= phaseCount)
                phase = 0;
            countdown = steps[(size_t) phase];
        }

        FirDelayLine history;
        std::vector<double> coefficients;
        std::vector<int> steps;
        int phase = 0;
        int countdown = 0;
        double cutoff = 1.0;
        double ratio = 1.0;
        int outputPhases = 1;
        int inputSteps = 1;
        int phaseCount = 1;
        int maxOutputs = 1;
    };

    /** Input rate below the output rate: every push yields one or more outputs. */
    class Upsampler final : public ResamplerCore
    {
    public:
        using ResamplerCore::ResamplerCore;
        int process (double* out, double x) override;
        int skip() override;
    };

    /** Input rate at or above the output rate: every push yields zero or one output. */
    class Downsampler final : public ResamplerCore
    {
    public:
        using ResamplerCore::ResamplerCore;
        int process (double* out, double x) override;
        int skip() override;
    };

    /** Builds the converter for the pair; check isValid(). Allocates. */
    Resampler (int inputRate, int outputRate);
    ~Resampler();

    Resampler (const Resampler&) = delete;
    Resampler& operator= (const Resampler&) = delete;

    /** False when the rates were refused (or the tables could not be allocated). */
    bool isValid() const { return core != nullptr; }

    /** Pushes one sample; the outputs land in out, which must hold getMaxOutputsPerPush() values.
        Returns their number (0 when invalid). Audio thread. */
    int process (double* out, double x) { return core != nullptr ? core->process (out, x) : 0; }

    /** Pushes one sample into the resampler's own output buffer (see getOutputs). Audio thread. */
    int process (double x) { return process (outputs.data(), x); }
    const double* getOutputs() const { return outputs.data(); }

    int skip() { return core != nullptr ? core->skip() : 0; }
    void reset();

    int getMaxOutputsPerPush() const { return core != nullptr ? core->getMaxOutputsPerPush() : 0; }
    int getInputRate() const { return inputRate; }
    int getOutputRate() const { return outputRate; }
    ResamplerCore* getCore() const { return core.get(); }

private:
    std::unique_ptr<ResamplerCore> core;
    std::vector<double> outputs;
    int inputRate;
    int outputRate;
};

} // namespace korvalin

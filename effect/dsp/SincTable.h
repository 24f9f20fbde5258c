#pragma once

#include <vector>

namespace korvalin
{

/** A polyphase table of a windowed-sinc interpolator.

    Prototype (n = phases * taps points, centre c = (n - 2) / 2, cutoff fc relative to the rate):
      h[c] = 2 fc,   h[i] = phases * sin(2 pi (fc / phases) (i - c)) / (pi (i - c)),   h[n - 1] = 0
    i.e. sinc((i - c) / phases) for fc = 0.5. With normalisation each value is divided by 2 fc. The
    prototype is then shaped by the 4-term Blackman-Harris window
      w[i] = 0.35875 - 0.48829 cos(2 pi i/e) + 0.14128 cos(4 pi i/e) - 0.01168 cos(6 pi i/e),  e = n - 1
    (F. J. Harris, "On the use of windows for harmonic analysis with the discrete Fourier transform",
    Proc. IEEE 66(1), 1978).

    Polyphase order: table[p * taps + j] = h[p + phases * (taps - 1 - j)], so each phase's taps run
    oldest-sample-first and a read is one contiguous dot product with the history.

    Built once (allocates); read-only afterwards, so any thread may read it.
*/
class SincTable
{
public:
    SincTable (int phases, int taps, double cutoff, bool normalise);

    int getPhases() const { return phases; }
    int getTaps() const { return taps; }

    /** The taps of one phase, oldest sample first. */
    const float* getPhase (int phase) const { return table.data() + phase * taps; }
    const float* getTable() const { return table.data(); }
    const std::vector<float>& getPrototype() const { return prototype; }

private:
    std::vector<float> prototype;
    std::vector<float> table;
    int taps;
    int phases;
};

} // namespace korvalin

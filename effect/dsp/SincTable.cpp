/*
 * Builds the whole table in the constructor: sinc prototype, optional scaling, window, then
 * reordering by phase.
 */
#include "effect/dsp/SincTable.h"

#include <cmath>

namespace korvalin
{

namespace
{
constexpr double pi = 3.14159265358979323846;

double blackmanHarris (int i, int n)
{
    const double e = (double) (n - 1);
    const double x = (double) i / e;
    return 0.35875 - 0.48829 * std::cos (2.0 * pi * x) + 0.14128 * std::cos (4.0 * pi * x)
           - 0.01168 * std::cos (6.0 * pi * x);
}
} // namespace

SincTable::SincTable (int phaseCount, int tapCount, double cutoff, bool normalise)
    : taps (tapCount < 1 ? 1 : tapCount), phases (phaseCount < 1 ? 1 : phaseCount)
{
    const int n = phases * taps;
    prototype.assign ((size_t) n, 0.0f);
    table.assign ((size_t) n, 0.0f);

    // The last point stays 0, so with an even n the others lie symmetrically about the centre: n =
    // 32 gives centre 15 and points 0 to 30.
    const int centre = (n - 2) / 2;
    for (int i = 0; i < n - 1; ++i)
    {
        const int offset = i - centre;
        // The centre takes the sinc's limit, as the formula would divide zero by zero there.
        const double value = offset == 0
                                 ? 2.0 * cutoff
                                 : phases * std::sin (2.0 * pi * (cutoff / phases) * offset) / (pi * offset);
        prototype[(size_t) i] = (float) value;
    }

    if (normalise && cutoff > 0.0)
        for (int i = 0; i < n - 1; ++i)
            prototype[(size_t) i] = (float) (prototype[(size_t) i] / (2.0 * cutoff));

    for (int i = 0; i < n; ++i)
        prototype[(size_t) i] *= (float) blackmanHarris (i, n);

    // With 4 phases and 8 taps, phase 1 reads prototype points 29, 25, down to 1.
    for (int p = 0; p < phases; ++p)
        for (int j = 0; j < taps; ++j)
            table[(size_t) (p * taps + j)] = prototype[(size_t) (p + phases * (taps - 1 - j))];
}

} // namespace korvalin

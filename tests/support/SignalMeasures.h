#pragma once

// Measures of rendered audio shared by the DSP, product and bundle tests. Plain C++, so the DSP
// tests can use them without the framework.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

/** The sum of squares of x over [from, to); samples outside x count as silence. */
inline double energy (const std::vector<float>& x, int from, int to)
{
    double sum = 0.0;
    for (int i = std::max (from, 0); i < to && i < (int) x.size(); ++i)
        sum += (double) x[(std::size_t) i] * x[(std::size_t) i];
    return sum;
}

/** The index of the first sample of largest magnitude; 0 for an empty signal. */
inline int peakPosition (const std::vector<float>& signal)
{
    int best = 0;
    for (int i = 1; i < (int) signal.size(); ++i)
        if (std::abs (signal[(std::size_t) i]) > std::abs (signal[(std::size_t) best]))
            best = i;
    return best;
}

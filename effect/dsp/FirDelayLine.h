#pragma once

#include <cstddef>
#include <vector>

namespace korvalin
{

/** The history of an FIR filter. Each sample is stored twice (at position and position + n), so the
    last n samples always lie contiguously from index position (oldest) to position + n - 1 (newest)
    and a filter is one dot product without a wrap test.

    Construction allocates; push, filter and reset do not. Audio thread after construction.
*/
class FirDelayLine
{
public:
    explicit FirDelayLine (int length);

    void push (double x)
    {
        history[(size_t) (position + length)] = x;
        history[(size_t) position] = x;
        if (++position >= length)
            position = 0;
    }

    /** Sum of history x coefficients over the last n samples: coefficient 0 meets the oldest sample,
        coefficient n - 1 the newest. */
    double filter (const double* coefficients) const
    {
        // Four independent sums let the compiler vectorise the dot product.
        const double* h = history.data() + position;
        double sums[4] = {};
        int i = 0;
        for (; i + 4 <= length; i += 4)
            for (int k = 0; k < 4; ++k)
                sums[k] += h[i + k] * coefficients[i + k];
        for (; i < length; ++i)
            sums[0] += h[i] * coefficients[i];
        return (sums[0] + sums[1]) + (sums[2] + sums[3]);
    }

    /** Zeroes the history and rewinds the position. */
    void reset();

    int size() const { return length; }

private:
    std::vector<double> history;
    int length;
    int position = 0;
};

} // namespace korvalin

#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>

#include <time.h>

/** CPU time this thread has used, in seconds: unlike the clock on the wall, it does not grow
    while other load on the machine keeps the thread waiting for a core. */
inline double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
}

/** Doubling the input of linear work stays below this ratio, with room for noise; quadratic work
    does not. */
constexpr double linearCostLimit = 3.0;

/** How the cost of some work grows with the size of its input, measured by doubling the input:
    the ratio is about 2 for linear cost and 4 or more for quadratic cost. The work is timed by the
    CPU time of the calling thread, so it must run on that thread. Each size runs a few times and
    the fastest run counts, the one least disturbed by other load on the machine (caches, memory).
    makeWork (n) prepares the input of size n (not timed) and returns the work to time.

    A burst of other load can slow every run of one size (a parallel test suite on two cores):
    a ratio over the limit is measured again, up to four times, the smaller size first each time.
    What counts is the smaller of the best try's ratio (its two sizes ran under the same load,
    however the load changed between tries) and the ratio of the fastest times of each size over
    all tries (the load came and went within tries). Work that really grows faster than linearly
    stays over the limit every time.

    Work that leaves state behind for the whole process (characters looked up once, for good)
    passes laterTriesMeetMoreState: its later tries run beside more of that state, where a cost
    growing with it shows less in their own ratio, so only the fastest times of each size count;
    those stay the first try's when the cost does grow. */
template <typename MakeWork>
double doublingCostRatio (int n, MakeWork&& makeWork, int runs = 5, bool laterTriesMeetMoreState = false)
{
    auto fastest = [&makeWork, runs] (int size)
    {
        auto work = makeWork (size);
        double best = 1.0e9;

        for (int i = 0; i < runs; ++i)
        {
            const auto start = threadCpuSeconds();
            work();
            best = std::min (best, threadCpuSeconds() - start);
        }

        return std::max (best, 1.0e-6);
    };

    double fastestSmall = 1.0e9, fastestLarge = 1.0e9, bestTry = 1.0e9, ratio = 1.0e9;

    for (int attempt = 0; attempt < 5 && ratio >= linearCostLimit; ++attempt)
    {
        const auto small = fastest (n);
        const auto large = fastest (2 * n);
        fastestSmall = std::min (fastestSmall, small);
        fastestLarge = std::min (fastestLarge, large);
        bestTry = std::min (bestTry, large / small);
        ratio = laterTriesMeetMoreState ? fastestLarge / fastestSmall : std::min (bestTry, fastestLarge / fastestSmall);
    }

    return ratio;
}

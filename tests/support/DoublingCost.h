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
    makeWork (n) prepares the input of size n (not timed) and returns the work to time. */
template <typename MakeWork>
double doublingCostRatio (int n, MakeWork&& makeWork, int runs = 5)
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

    // A burst of other load can slow every run of one size (a parallel test suite on two cores):
    // a ratio over the limit is measured again, up to four times, and the fastest time of each size
    // over all tries counts. Work that really grows faster than linearly stays over the limit
    // every time, also work that leaves state behind for the process (characters looked up
    // once): its later tries run beside more of that state and are slower at both sizes, so
    // the first try's times stay the fastest. The smaller size runs first, in every build.
    auto small = fastest (n);
    auto large = fastest (2 * n);

    for (int again = 0; again < 4 && large / small >= linearCostLimit; ++again)
    {
        small = std::min (small, fastest (n));
        large = std::min (large, fastest (2 * n));
    }

    return large / small;
}

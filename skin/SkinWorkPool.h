#pragma once

#include <functional>

/** The process's few threads for skin work away from the message thread: warming the skin an
    editor is about to open, and decoding one skin's images side by side. One set for the whole
    process, whatever the number of instances and editors, started on the first job. A job must
    hold (shared) whatever it uses: whoever posted it may be gone before it runs or while it runs.

    At the toolkit's shutdown the pool stops: jobs not yet started are dropped unrun, and the ones
    running are waited for (long ones look at isStopping between their steps). */
class SkinWorkPool
{
public:
    /** At most this many threads, and no more than the machine has cores. */
    static constexpr int maxThreads = 4;

    /** Queues a job for the next free thread. Any thread. */
    static void post (std::function<void()> job);

    /** Whether the pool is going away: a long job stops at its next step. Any thread. */
    static bool isStopping() noexcept;

    /** The threads a job may have beside the one that asks (the pool's size). Any thread. */
    static int getNumThreads() noexcept;

    /** Whether no job is queued or running, for tests and benchmarks. Any thread. */
    static bool isIdle();

    /** Jobs posted since the process started, for tests and benchmarks. Any thread. */
    static int getNumJobsPosted() noexcept;
};

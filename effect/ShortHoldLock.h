#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <thread>

#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__)
 #include <immintrin.h>
#endif

/** Holds a lock the way the core lock must be taken: every holder but the audio thread keeps it
    for microseconds (a parameter's new value, a finished room swapped in), and the audio thread
    for one stretch of a block.

    A thread that goes to sleep on a taken lock pays for the scheduler to wake it again, which on
    a busy machine takes far longer than the hold itself; and a thread just woken takes the lock
    at the moment the machine is likeliest to preempt it, holding everyone else up meanwhile. So
    this lock keeps trying, for at most spinMicroseconds, while the holder finishes on another
    core, and sleeps only when the holder takes far longer (a host's prepare).

    The audio thread, once it has spun, sleeps on the lock: the lock lends its priority to a
    holder that was preempted, and hands itself to the audio thread as the holder lets go. Every
    other thread polls instead (pollLock): a thread asleep on the lock is handed it the same way,
    and then holds it, not yet running, until the scheduler gets round to it, which on a busy
    machine keeps the audio thread waiting for a whole time slice. A poller sleeps on the lock
    after all once it has polled for pollMilliseconds, so that a host rendering back to back
    (offline) cannot starve it.

    Threads: any; the audio thread takes the core lock only this way. */
class ShortHoldLock
{
public:
    /** How long a taken lock is retried before the thread sleeps on it: a third of a 32-sample
        block at 96 kHz, and many times the usual hold of a parameter change or a room swap. */
    static constexpr double spinMicroseconds = 100.0;

    /** How a thread that still finds the lock taken after spinning goes on waiting. */
    enum Waiting
    {
        sleepOnLock, // the audio thread
        pollLock     // every other thread
    };

    /** Polling between the spin and the sleep: a retry every pollIntervalMicroseconds for at
        most pollMilliseconds, the length of many host blocks. */
    static constexpr int pollIntervalMicroseconds = 20;
    static constexpr double pollMilliseconds = 20.0;

    explicit ShortHoldLock (juce::CriticalSection& lockToHold, Waiting waiting = sleepOnLock) noexcept
        : lock (lockToHold)
    {
        if (lock.tryEnter())
            return;

        taken = true;
        if (spin (spinMicroseconds * 1.0e-6))
            return;

        if (waiting == pollLock)
        {
            const auto limit = juce::Time::getHighResolutionTicks()
                               + juce::Time::secondsToHighResolutionTicks (pollMilliseconds * 1.0e-3);
            do
            {
                std::this_thread::sleep_for (std::chrono::microseconds (pollIntervalMicroseconds));
                if (lock.tryEnter())
                    return;
            } while (juce::Time::getHighResolutionTicks() < limit);
        }
        lock.enter();
    }

    ~ShortHoldLock() { lock.exit(); }

    ShortHoldLock (const ShortHoldLock&) = delete;
    ShortHoldLock& operator= (const ShortHoldLock&) = delete;

    /** True when another thread held the lock as this one arrived. */
    bool foundTaken() const noexcept { return taken; }

private:
    /** Retries for the given time; true when the lock was taken. */
    bool spin (double seconds) noexcept
    {
        const auto limit = juce::Time::getHighResolutionTicks() + juce::Time::secondsToHighResolutionTicks (seconds);
        for (;;)
        {
            for (int i = 0; i < 64; ++i)
            {
                pause();
                if (lock.tryEnter())
                    return true;
            }
            if (juce::Time::getHighResolutionTicks() > limit)
                return false;
        }
    }

    static void pause() noexcept
    {
#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__)
        _mm_pause(); // lets the other hyperthread run and saves power while spinning
#endif
    }

    juce::CriticalSection& lock;
    bool taken = false;
};

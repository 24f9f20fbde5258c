#pragma once

#include <juce_core/juce_core.h>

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
    core, and sleeps only when the holder takes far longer (a host's prepare, a reverb model's
    memory being cleared).

    Threads: any; the audio thread takes the core lock only this way. */
class ShortHoldLock
{
public:
    /** How long a taken lock is retried before the thread sleeps on it: a third of a 32-sample
        block at 96 kHz, and many times the usual hold of a parameter change or a room swap. */
    static constexpr double spinMicroseconds = 100.0;

    explicit ShortHoldLock (juce::CriticalSection& lockToHold) noexcept
        : lock (lockToHold)
    {
        if (lock.tryEnter())
            return;

        taken = true;
        const auto limit = juce::Time::getHighResolutionTicks()
                           + juce::Time::secondsToHighResolutionTicks (spinMicroseconds * 1.0e-6);
        for (;;)
        {
            for (int i = 0; i < 64; ++i)
            {
                pause();
                if (lock.tryEnter())
                    return;
            }
            if (juce::Time::getHighResolutionTicks() > limit)
                break;
        }
        lock.enter();
    }

    ~ShortHoldLock() { lock.exit(); }

    ShortHoldLock (const ShortHoldLock&) = delete;
    ShortHoldLock& operator= (const ShortHoldLock&) = delete;

    /** True when another thread held the lock as this one arrived. */
    bool foundTaken() const noexcept { return taken; }

private:
    static void pause() noexcept
    {
#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__)
        _mm_pause(); // lets the other hyperthread run and saves power while spinning
#endif
    }

    juce::CriticalSection& lock;
    bool taken = false;
};

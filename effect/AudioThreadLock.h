#pragma once

#include <juce_core/juce_core.h>

#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__)
 #include <immintrin.h>
#endif

/** Holds a lock for the audio thread, the way the audio thread must wait for it.

    Every other holder of the core lock keeps it for a few microseconds: a parameter's new value,
    a finished room swapped in. A thread that goes to sleep on a taken lock pays for the scheduler
    to wake it again, which on a busy machine takes milliseconds, far longer than the hold itself.
    So the audio thread keeps trying, for at most spinMicroseconds, while the holder finishes on
    another core; only a holder that takes far longer (a host's prepare, which never overlaps
    processing) puts it to sleep.

    Threads: audio. */
class AudioThreadLock
{
public:
    /** How long the audio thread retries a taken lock before it sleeps on it: a third of a
        32-sample block at 96 kHz, and many times the longest hold of a parameter change or a
        room swap. */
    static constexpr double spinMicroseconds = 100.0;

    explicit AudioThreadLock (juce::CriticalSection& lockToHold) noexcept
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

    ~AudioThreadLock() { lock.exit(); }

    AudioThreadLock (const AudioThreadLock&) = delete;
    AudioThreadLock& operator= (const AudioThreadLock&) = delete;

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

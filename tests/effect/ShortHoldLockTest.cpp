#include "effect/ShortHoldLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

TEST (ShortHoldLock, aFreeLockIsTakenAtOnceAndATakenOneOnlyAfterItsHolderLetsGo)
{
    juce::CriticalSection lock;
    {
        const ShortHoldLock held (lock);
        EXPECT_FALSE (held.foundTaken());
    }

    // Held far past the audio thread's spin, so it ends up sleeping on the lock; either way it
    // must not get in before the holder has left.
    for (const auto holdFor : { std::chrono::microseconds (20), std::chrono::microseconds (20000) })
    {
        std::atomic<bool> holding { false }, released { false };
        std::thread holder ([&]
        {
            const juce::ScopedLock locked (lock);
            holding = true;
            std::this_thread::sleep_for (holdFor);
            released = true;
        });
        while (! holding.load())
            std::this_thread::yield();

        {
            const ShortHoldLock held (lock);
            EXPECT_TRUE (released.load());

            // A short hold can be over before this thread, preempted on a busy machine, even
            // arrives; a hold of 20 ms cannot.
            if (holdFor > std::chrono::milliseconds (1))
            {
                EXPECT_TRUE (held.foundTaken());
            }
        }
        holder.join();
    }
}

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

    // Held far past the spin, so the audio thread ends up sleeping on the lock and any other
    // thread polling it (past its polling too at 50 ms); either way it must not get in before the
    // holder has left.
    for (const auto waiting : { ShortHoldLock::sleepOnLock, ShortHoldLock::pollLock })
    {
        for (const auto holdFor : { std::chrono::microseconds (20), std::chrono::microseconds (20000), std::chrono::microseconds (50000) })
        {
            SCOPED_TRACE (waiting == ShortHoldLock::pollLock ? "polling" : "sleeping");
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
                // On a busy machine this thread can be kept waiting for a core longer than any
                // hold, so the holder may be gone before it even tries: the lock must be found
                // taken only when the holder had not let go just before the try.
                const bool heldJustBefore = ! released.load();
                const ShortHoldLock held (lock, waiting);
                EXPECT_TRUE (released.load());

                if (heldJustBefore && holdFor > std::chrono::milliseconds (1))
                {
                    EXPECT_TRUE (held.foundTaken());
                }
            }
            holder.join();
        }
    }
}

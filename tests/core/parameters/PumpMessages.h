#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// The Linux message queue's own dispatcher: lets a test deliver pending asynchronous messages on
// the test (message) thread without a modal loop.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

/** Delivers every message already waiting on the message queue, then returns. */
inline void pumpPendingMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

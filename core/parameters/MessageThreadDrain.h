#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <utility>
#include <vector>

/** Carries what the audio thread recorded to the message thread: the audio thread raises a flag
    (lock-free, no allocation, no toolkit message), and one timer on the message thread runs the
    registered steps, in the order of registration, once per tick that finds it raised.

    A timer rather than a message post: posting a toolkit message locks its queue and writes to a
    socket, which the audio thread must never do. */
class MessageThreadDrain : private juce::Timer
{
public:
    /** How often the message thread looks: well within a frame of the editor's display. */
    static constexpr int intervalMilliseconds = 10;

    /** Message thread (or a thread that constructs the plug-in): starts the timer when a message
        manager exists. */
    MessageThreadDrain();
    ~MessageThreadDrain() override;

    /** Any thread but an audio thread: a step that runs on the message thread at every drain,
        after those added before it; returns its number for removeStep. */
    int addStep (std::function<void()> step);
    /** Any thread but an audio thread: the step no longer runs once this returns (unless this is
        the message thread running it now). */
    void removeStep (int number);

    /** Any thread, lock-free: something waits for the message thread. */
    void raise() noexcept { raised.store (true, std::memory_order_release); }

    /** Message thread: runs the steps now when something was raised (a test, or a caller that
        needs the deliveries before it goes on). */
    void drainNow();

    /** Any thread, before what the steps use goes away: no step runs after this returns. */
    void stop();

private:
    void timerCallback() override { drainNow(); }

    // Taken by the message thread and by the threads that add or remove steps; an audio thread
    // only raises the flag.
    juce::CriticalSection stepsLock;
    std::vector<std::pair<int, std::function<void()>>> steps;
    int lastNumber = 0;
    std::atomic<bool> raised { false };
};

#pragma once

#include <juce_events/juce_events.h>

#include <semaphore.h>

#include <atomic>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

/** Carries what the audio thread recorded to the message thread: the audio thread raises a flag
    (lock-free, no allocation, no toolkit message), and the message thread then runs the
    registered steps, in the order of registration, once for what was raised.

    It runs only while there is something to carry. The first raise after a delivery wakes a
    thread of the drain's own through a semaphore (an atomic and, when the thread waits, one
    futex wake: no lock, no allocation); that thread posts the delivery to the message thread,
    which the audio thread must never do (a toolkit message post locks its queue and writes to a
    socket), and rests for intervalMilliseconds before it takes the next raise. An instance whose
    audio thread raises nothing, or that does not process at all, costs no wakeup. */
class MessageThreadDrain : private juce::AsyncUpdater
{
public:
    /** The least time between two deliveries while raises keep coming (an automated value every
        block): well within a frame of the editor's display. */
    static constexpr int intervalMilliseconds = 10;

    /** Message thread (or a thread that constructs the plug-in): starts the drain's waiting
        thread. */
    MessageThreadDrain();
    ~MessageThreadDrain() override;

    /** Any thread but an audio thread: a step that runs on the message thread at every drain,
        after those added before it; returns its number for removeStep. */
    int addStep (std::function<void()> step);
    /** Any thread but an audio thread: the step no longer runs once this returns (unless this is
        the message thread running it now). */
    void removeStep (int number);

    /** Any thread, lock-free: something waits for the message thread. */
    void raise() noexcept;

    /** Message thread: runs the steps now when something was raised (a test, or a caller that
        needs the deliveries before it goes on). */
    void drainNow();

    /** Any thread but the message thread's drain itself, before what the steps use goes away: no
        step runs after this returns, and nothing more is delivered. */
    void stop();

private:
    void handleAsyncUpdate() override { drainNow(); }
    void carryRaises();
    void runSteps();

    // Taken by the message thread and by the threads that add or remove steps; an audio thread
    // only raises the flag.
    juce::CriticalSection stepsLock;
    std::vector<std::pair<int, std::function<void()>>> steps;
    int lastNumber = 0;
    std::atomic<bool> raised { false };
    std::atomic<bool> stopped { false };
    std::atomic<bool> delivering { false };

    sem_t raisedSignal;
    std::thread carrier;
};

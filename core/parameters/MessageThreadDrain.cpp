#include "core/parameters/MessageThreadDrain.h"

#include "core/parameters/AudioThread.h"

#include <cerrno>
#include <chrono>

MessageThreadDrain::MessageThreadDrain()
{
    // The plug-in's process calls tell the message thread from the others by this look-up until
    // the first prepare looks again.
    AudioThread::forgetCurrent();

    ::sem_init (&raisedSignal, 0, 0);
    carrier = std::thread ([this] { carryRaises(); });
}

MessageThreadDrain::~MessageThreadDrain()
{
    stop();
    ::sem_destroy (&raisedSignal);
}

void MessageThreadDrain::carryRaises()
{
    for (;;)
    {
        while (::sem_wait (&raisedSignal) != 0 && errno == EINTR)
        {
        }
        if (stopped.load())
            return;
        triggerAsyncUpdate();
        // Raises that come meanwhile are delivered together, at most once per interval.
        std::this_thread::sleep_for (std::chrono::milliseconds (intervalMilliseconds));
    }
}

void MessageThreadDrain::raise() noexcept
{
    // Only the first raise after a delivery wakes the carrier; the others find the flag set.
    if (! raised.exchange (true, std::memory_order_acq_rel))
        ::sem_post (&raisedSignal);
}

void MessageThreadDrain::stop()
{
    if (stopped.exchange (true))
        return;
    ::sem_post (&raisedSignal);
    if (carrier.joinable())
        carrier.join();
    cancelPendingUpdate();

    // A delivery in progress runs on the message thread: another thread waits until it is over
    // (it sees `stopped` and runs no further step).
    if (delivering.load() && ! juce::MessageManager::existsAndIsCurrentThread())
        while (delivering.load())
            std::this_thread::yield();
}

int MessageThreadDrain::addStep (std::function<void()> step)
{
    const juce::ScopedLock lock (stepsLock);
    steps.emplace_back (++lastNumber, std::move (step));
    return lastNumber;
}

void MessageThreadDrain::removeStep (int number)
{
    const juce::ScopedLock lock (stepsLock);
    for (auto it = steps.begin(); it != steps.end(); ++it)
        if (it->first == number)
        {
            steps.erase (it);
            return;
        }
}

void MessageThreadDrain::drainNow()
{
    // Set before `stopped` is read, as stop() sets `stopped` before it reads this: one of the two
    // sees the other.
    delivering.store (true);
    if (! stopped.load() && raised.exchange (false, std::memory_order_acq_rel))
        runSteps();
    delivering.store (false);
}

void MessageThreadDrain::runSteps()
{
    const juce::ScopedLock lock (stepsLock);
    // By index: a step may remove itself or another one.
    for (size_t i = 0; i < steps.size() && ! stopped.load(); ++i)
    {
        const auto number = steps[i].first;
        auto step = steps[i].second;
        step();
        if (i < steps.size() && steps[i].first != number)
            --i;
    }
}

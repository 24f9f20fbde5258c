#include "core/parameters/MessageThreadDrain.h"

MessageThreadDrain::MessageThreadDrain()
{
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        startTimer (intervalMilliseconds);
}

MessageThreadDrain::~MessageThreadDrain()
{
    stop();
}

void MessageThreadDrain::stop()
{
    if (! isTimerRunning())
        return;

    // A tick in progress runs on the message thread: another thread waits until it is over.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->currentThreadHasLockedMessageManager())
    {
        stopTimer();
        return;
    }
    const juce::MessageManagerLock lock;
    stopTimer();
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
    if (! raised.exchange (false, std::memory_order_acq_rel))
        return;
    const juce::ScopedLock lock (stepsLock);
    // By index: a step may remove itself or another one.
    for (size_t i = 0; i < steps.size(); ++i)
    {
        const auto number = steps[i].first;
        auto step = steps[i].second;
        step();
        if (i < steps.size() && steps[i].first != number)
            --i;
    }
}

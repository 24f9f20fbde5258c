#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

/** Moves a change notice from any thread to the message thread: several posts before delivery give
    one call of the callback. */
class AsyncNotification : public juce::AsyncUpdater
{
public:
    AsyncNotification() = default;
    explicit AsyncNotification (std::function<void()> callbackToUse) : callback (std::move (callbackToUse)) {}
    ~AsyncNotification() override { cancelPendingUpdate(); }

    /** Any thread. */
    void post();

    /** Set before the first post; called on the message thread. */
    std::function<void()> callback;

protected:
    /** Message thread: runs the callback when a post is pending. */
    void handleAsyncUpdate() override;

    std::atomic<int> pending { 0 };
};

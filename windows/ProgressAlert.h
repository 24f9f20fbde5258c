#pragma once

#include <functional>
#include <memory>

#include "windows/AlertWindow.h"

namespace Zunt
{
/** Runs a long operation on a thread of its own ("Progress Window Operation Thread") behind a
    modal progress bar, and completes on the message thread when the work has ended: the
    completion function runs, then the caller hears 3 ("OK"), or 0 when the work was cancelled.
    The caller deletes the dialog there.

    The work reports progress (0 to 1) through the value it is given. It must return soon after
    juce::Thread::currentThreadShouldExit() turns true, and when it needs the message thread it
    takes juce::MessageManagerLock (juce::Thread::getCurrentThread()) and gives up when the lock
    was not gained: the dialog asks it to stop when it is cancelled or deleted (the editor closing)
    and waits for it, and this is what keeps that wait short. */
class ProgressAlert : public AlertWindow,
                      private juce::Timer
{
public:
    using Work = std::function<void (juce::Atomic<float>& progress)>;

    static constexpr int pollMs = 50;
    static constexpr int barWidth = 200;
    static constexpr int barHeight = 20;

    /** Starts the work at once and shows the dialog over parent (or the caller). */
    ProgressAlert (Work work, std::function<void()> completion, Caller* caller, const juce::String& title,
                   juce::Component* parent);

    /** Asks the work to stop and waits until it has returned. */
    ~ProgressAlert() override;

    /** Asks the work to stop; the dialog then completes with 0 at its next poll. */
    void cancel();
    bool wasCancelled() const noexcept { return cancelled; }

    bool isWorking() const;

    /** What the bar shows, 0 to 1. */
    float getShownProgress() const noexcept { return bar.progress; }

    /** One poll of the work (the timer's callback; tests call it instead of waiting). */
    void timerCallback() override;

    void getContentSize (int& width, int& height) override;
    void resized() override;

    /** The worker: runs the work once and ends. */
    class Operation : public juce::Thread
    {
    public:
        explicit Operation (Work workToRun);

        /** Signals the work to stop and waits for it, so that the thread never outlives the
            object it runs in. */
        ~Operation() override;

        void run() override;

        Work work;
        juce::Atomic<float> progress { 0.0f };
    };

    /** A plain bar: outlined, filled as far as the progress. */
    class ProgressBar : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override;

        float progress = 0.0f;
    };

private:
    std::unique_ptr<Operation> operation;
    std::function<void()> completion;
    ProgressBar bar;
    bool cancelled = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgressAlert)
};
} // namespace Zunt

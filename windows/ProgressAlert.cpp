/*
 * Runs the work on its own thread while a timer polls it, copies its progress to the bar and
 * finishes the dialog once the thread has ended. The atomic progress value and the thread's exit
 * flag link the two sides. Cancelling only raises that flag, so the result still comes from a
 * later poll.
 */
#include "windows/ProgressAlert.h"

#include <cmath>

namespace Zunt
{
ProgressAlert::Operation::Operation (Work workToRun)
    : juce::Thread ("Progress Window Operation Thread"), work (std::move (workToRun))
{
    // Started last, since run() may begin at once and needs work and progress constructed.
    startThread();
}

ProgressAlert::Operation::~Operation()
{
    // Stopped here, not in juce::Thread's destructor: by then this object's members would be
    // gone while the work may still use them.
    signalThreadShouldExit();
    // A negative timeout waits without limit, so the thread is never killed in mid-work.
    stopThread (-1);
}

void ProgressAlert::Operation::run()
{
    if (work != nullptr)
        work (progress);
}

//==================================================================================================
void ProgressAlert::ProgressBar::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xff000000));
    g.drawRect (area, 1.3f);
    g.fillRect (area.withWidth (juce::jmax (0.0f, area.getWidth() * progress)));
}

//==================================================================================================
ProgressAlert::ProgressAlert (Work work, std::function<void()> completionFunction, Caller* alertCaller,
                              const juce::String& title, juce::Component* parent)
    : AlertWindow (alertCaller, title, {}), completion (std::move (completionFunction))
{
    setCloseButtonVisible (false);
    getMessageLabel().setVisible (false);
    const auto shownOver = resolveParent (alertCaller, parent);
    operation = std::make_unique<Operation> (std::move (work));
    addAndMakeVisible (bar);
    sizeToContent();
    show (shownOver);
    startTimer (pollMs);
}

ProgressAlert::~ProgressAlert()
{
    stopTimer();
    // Waits while completion and bar still exist; member order would destroy them first.
    operation.reset();
}

void ProgressAlert::cancel()
{
    cancelled = true;

    if (operation != nullptr)
        operation->signalThreadShouldExit();
}

bool ProgressAlert::isWorking() const
{
    return operation != nullptr && operation->isThreadRunning();
}

void ProgressAlert::timerCallback()
{
    const auto progress = operation->progress.get();
    // NaN or infinity shows as an empty bar, 1.7 as a full one.
    bar.progress = std::isfinite (progress) ? juce::jlimit (0.0f, 1.0f, progress) : 0.0f;
    bar.repaint();

    if (isWorking())
        return;

    bar.progress = 1.0f;
    bar.repaint();
    // Stopped before the completion function, so that a message loop run in there cannot complete
    // a second time.
    stopTimer();

    if (completion != nullptr)
        completion();

    // Must stay last: the caller may delete this dialog inside the call.
    if (auto* alertCaller = getCaller())
        alertCaller->alertWindowClosed (this, cancelled ? cancelButton : okButton);
}

void ProgressAlert::getContentSize (int& width, int& height)
{
    width = barWidth;
    height = barHeight;
}

void ProgressAlert::resized()
{
    AlertWindow::resized();
    bar.setBounds (getContentBounds());
}
} // namespace Zunt

/*
 * Asks a question with a one-second timer behind it, rewriting the message on each tick and
 * answering cancelButton when the count runs out.
 */
#include "windows/TimeLimitedAlert.h"

namespace Zunt
{
TimeLimitedAlert::TimeLimitedAlert (Caller* alertCaller, const juce::String& title, const juce::String& messageText,
                                    int seconds, juce::Component* parent)
    : AlertWindow (alertCaller, title, {}), messageWithoutCountdown (messageText), secondsLeft (seconds)
{
    startTimer (tickMs);
    showCountdown();
    addButton (cancelButton, true, false);
    addButton (okButton, false, true);
    show (resolveParent (alertCaller, parent));
}

TimeLimitedAlert::~TimeLimitedAlert()
{
    stopTimer();
}

void TimeLimitedAlert::showCountdown()
{
    // The window keeps its size while the count changes.
    setMessage (messageWithoutCountdown + " " + juce::String (secondsLeft)
                    + (secondsLeft >= 2 ? " seconds." : " second."),
                false);
}

void TimeLimitedAlert::timerCallback()
{
    // Started with 10, the tenth tick reaches 0 and closes; a start of 0 or less closes on the
    // first tick.
    --secondsLeft;
    showCountdown();

    if (secondsLeft <= 0)
        closeWithResult (cancelButton);
}

void TimeLimitedAlert::windowClosing (int buttonId)
{
    // Stopped before the base class handles the closing, so that no later tick can answer again.
    stopTimer();
    AlertWindow::windowClosing (buttonId);
}
} // namespace Zunt

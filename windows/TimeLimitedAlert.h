#pragma once

#include "windows/AlertWindow.h"

namespace Zunt
{
/** A "Cancel" / "OK" question that answers 0 by itself when nobody answers within its countdown:
    the editor asks whether to keep a setting that may have made it unusable, and takes the
    setting back unless the user confirms. The message shows the seconds left. Message thread. */
class TimeLimitedAlert : public AlertWindow,
                         private juce::Timer
{
public:
    static constexpr int tickMs = 1000;

    TimeLimitedAlert (Caller* caller, const juce::String& title, const juce::String& message, int seconds,
                      juce::Component* parent);
    ~TimeLimitedAlert() override;

    int getSecondsLeft() const noexcept { return secondsLeft; }
    bool isCountingDown() const { return isTimerRunning(); }

    /** One tick of the countdown (the timer's callback; tests call it instead of waiting). */
    void timerCallback() override;

protected:
    void windowClosing (int buttonId) override;

private:
    void showCountdown();

    juce::String messageWithoutCountdown;
    int secondsLeft = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimeLimitedAlert)
};
} // namespace Zunt

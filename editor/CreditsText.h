#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Credits that scroll upwards through their area at 20 px a second and start again from below
    once the last line has left the top. Message thread only. */
class CreditsText : public juce::Component,
                    public juce::Timer
{
public:
    static constexpr int stepMs = 50;

    explicit CreditsText (const juce::String& text);

    /** Puts the text just below the visible area and starts scrolling. */
    void start();
    void stop();

    int getNumLines() const noexcept { return numLines; }
    const juce::Label& getLabel() const noexcept { return label; }

    void resized() override;
    /** One step up (the timer's callback; tests call it instead of waiting). */
    void timerCallback() override;

private:
    juce::Label label;
    int numLines = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CreditsText)
};

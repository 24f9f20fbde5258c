#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A label that wraps its text to its width and sizes its own height to it. Message thread. */
class MultiLineText : public juce::Label
{
public:
    explicit MultiLineText (const juce::String& text);

    /** At least 1; a change re-measures the height. */
    void setNumLines (int n);
    int getNumLines() const noexcept { return numLines; }

    /** Lays the text out wrapped to width (0: the current width; nothing when that is 0 too)
        and sets the height to the text's plus the label border. */
    void updateHeight (int width);

    void paint (juce::Graphics&) override;

protected:
    void lookAndFeelChanged() override;
    void textWasChanged() override;

private:
    juce::Font getLayoutFont();

    int numLines = 1;
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A label that wraps its text to its width and sizes its own height to it. With a maximum number
    of lines, a longer text shows its start and an ellipsis in that many lines and is whole in the
    label's tooltip. Message thread. */
class MultiLineText : public juce::Label
{
public:
    explicit MultiLineText (const juce::String& text);

    /** At least 1; a change re-measures the height. */
    void setNumLines (int n);
    int getNumLines() const noexcept { return numLines; }

    /** At most that many lines are shown (0, the default: no bound); a change re-measures. */
    void setMaximumLines (int maxLines);
    int getMaximumLines() const noexcept { return maximumLines; }

    /** The text as painted: the whole, or its start and an ellipsis. */
    const juce::String& getShownText() const noexcept { return shownText; }

    /** Lays the text out wrapped to width (0: the current width; nothing when that is 0 too)
        and sets the height to the text's plus the label border. */
    void updateHeight (int width);

    void paint (juce::Graphics&) override;

protected:
    void lookAndFeelChanged() override;
    void textWasChanged() override;

private:
    juce::Font getLayoutFont();
    /** The text wrapped to width: its height and number of lines. */
    juce::Rectangle<int> layOut (const juce::String& text, const juce::Font& layoutFont, int width, int& lines) const;

    int numLines = 1;
    int maximumLines = 0;
    juce::String shownText;
};

/*
 * Moves a label holding the whole text up one pixel per timer tick and puts it back below the
 * bottom edge once it has passed the top; a resize also sends it back there.
 */
#include "editor/CreditsText.h"

#include "skin/EmbeddedFonts.h"

CreditsText::CreditsText (const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::black);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setFont (EmbeddedFonts::makeFont (13.0f));
    label.setJustificationType (juce::Justification::centredTop);
    label.setInterceptsMouseClicks (false, false);
    setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);

    juce::StringArray lines;
    lines.addLines (text);
    numLines = lines.size();
}

void CreditsText::start()
{
    startTimer (stepMs);
    label.setTopLeftPosition (0, getHeight() + 5);
}

void CreditsText::stop()
{
    stopTimer();
}

void CreditsText::resized()
{
    // This height also decides when the scroll wraps: 40 lines at font height 13 give 520 px, so
    // the label goes back at y = -521.
    label.setBounds (0, getHeight() + 5, getWidth(), juce::jmax (0, (int) ((float) numLines * label.getFont().getHeight())));
}

void CreditsText::timerCallback()
{
    const auto y = label.getY() - 1;
    label.setTopLeftPosition (0, y);
    if (y + label.getHeight() < 0)
        label.setTopLeftPosition (0, getHeight() + 5);
}

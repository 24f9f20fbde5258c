/*
 * Fills the container with a child frame, whose painted bands also serve as insets.
 */
#include "skin/FrameContainer.h"

FrameContainer::FrameContainer (const juce::ValueTree& containerElement, juce::Component& widget)
    : Container (widget), frame (containerElement)
{
    addAndMakeVisible (frame);
}

void FrameContainer::resized()
{
    frame.setBounds (getLocalBounds());
}

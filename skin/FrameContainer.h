#pragma once

#include "skin/ContainedComponent.h"
#include "skin/FrameComponent.h"

/** The "Frame" decoration: a frame with an optional header drawn around one widget, its attributes
    those of FrameComponent read from the "Container" element. */
class FrameContainer : public ContainedComponent::Container
{
public:
    FrameContainer (const juce::ValueTree& containerElement, juce::Component& widget);

    juce::BorderSize<int> getInsets() const override { return frame.getInsets(); }
    void resized() override;

    FrameComponent& getFrame() noexcept { return frame; }

private:
    FrameComponent frame;
};

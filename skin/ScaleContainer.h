#pragma once

#include "skin/LabelContainer.h"

#include <array>

/** What the linear and circular scale decorations share: a pattern of up to 32 long and short
    ticks and the optional caption below everything, drawn with the label containers' look. */
class ScaleContainer : public ContainedComponent::Container
{
public:
    static constexpr int maxTicks = 32;

    ~ScaleContainer() override;

    /** One character per tick, at most 32; "-" is a long tick, anything else a short one. */
    virtual void setScale (const juce::String& pattern);
    float getLabelHeight() const;
    void updateDecorationVisibility() override;
    /** Lays the decoration out around the widget's current size and places the caption. */
    void updateLayout() final;

    int getTickCount() const noexcept { return tickCount; }
    juce::Label& getCaption() noexcept { return label; }

protected:
    explicit ScaleContainer (juce::Component& widget);

    /** Shows the caption (once its text and line count are set) in the given colour. */
    void installCaption (juce::Colour textColour);

    /** Computes the insets and the areas of ticks and texts around a widget of this size, and
        returns where the caption goes (relative to the container). */
    virtual juce::Rectangle<float> layOutAround (float width, float height) = 0;

    /** The union of two rectangles, where one without area takes no part. */
    static juce::Rectangle<float> unite (juce::Rectangle<float> a, juce::Rectangle<float> b);

    LabelContainer::LF lookAndFeel;
    std::array<bool, maxTicks> tickPattern {};
    int tickCount = 0;
    juce::Label label;
    int labelLineCount = 0;
};

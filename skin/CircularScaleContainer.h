#pragma once

#include "skin/ScaleContainer.h"

/** The "CircularScale" decoration: a ring of up to 32 radial ticks around a rotary widget, spread
    symmetrically about the top over a chosen angle, texts at its start ("min"), end ("max") and
    above it ("mid"), and an optional caption below everything. The ring reaches 8 pixels beyond
    the knob on every side. */
class CircularScaleContainer : public ScaleContainer
{
public:
    static constexpr float ringMargin = 8.0f;
    static constexpr float longTickThickness = 3.0f, shortTickThickness = 1.2f;

    /** Reads "min", "mid", "max", "txtCol", "scale" (default "-....-....-"), "angle" (default
        -150, clamped to -180..0) and "label" from the "Container" element. */
    CircularScaleContainer (const juce::ValueTree& containerElement, juce::Component& widget);

    juce::BorderSize<int> getInsets() const override { return insets; }
    void paintDecoration (juce::Graphics& g) override;

    float getStartAngle() const noexcept { return startAngle; }
    juce::Point<float> getRingCentre() const noexcept { return ringCentre; }
    juce::Rectangle<float> getMidArea() const noexcept { return midArea; }
    juce::Rectangle<float> getMinArea() const noexcept { return minArea; }
    juce::Rectangle<float> getMaxArea() const noexcept { return maxArea; }

private:
    juce::Rectangle<float> layOutAround (float width, float height) override;

    juce::BorderSize<int> insets;
    float knobDiameter = 0.0f;
    juce::Point<float> ringCentre;
    juce::String minText, midText, maxText;
    juce::Rectangle<float> midArea, minArea, maxArea;
    float startAngle = -150.0f;
    juce::Rectangle<float> labelArea;
    juce::Font valueFont;
    juce::Colour textColour { 0xff000000 };
};

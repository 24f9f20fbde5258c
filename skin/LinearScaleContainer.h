#pragma once

#include "skin/ScaleContainer.h"

/** The "LinearScale" decoration: up to 32 long or short ticks and a list of value texts spread
    along one side of a linear widget, an optional background behind the widget and an optional
    caption below everything. */
class LinearScaleContainer : public ScaleContainer
{
public:
    static constexpr int longTick = 12, shortTick = 9, tickThickness = 2;

    /** Reads "scale", "values", "txtCol", "position", "padding", "bkgInset", "bkgCol", "bkgState"
        and "label" from the "Container" element. */
    LinearScaleContainer (const juce::ValueTree& containerElement, juce::Component& widget);

    void setScale (const juce::String& pattern) override;
    /** The value texts, separated by ";". */
    void setValues (const juce::String& text);

    juce::BorderSize<int> getInsets() const override { return insets; }
    void paintDecoration (juce::Graphics& g) override;

    juce::Rectangle<float> getTicksArea() const noexcept { return ticksArea; }
    juce::Rectangle<float> getValuesArea() const noexcept { return valuesArea; }

private:
    juce::Rectangle<float> layOutAround (float width, float height) override;

    juce::BorderSize<int> insets;
    juce::Colour textColour { 0xff000000 };
    int scalePosition = juce::Justification::bottom;
    juce::BorderSize<int> scalePadding;
    juce::StringArray valueTexts;
    float valueTextWidth = 0.0f;
    juce::Rectangle<float> valuesArea;
    bool hasLongTicks = false;
    juce::Rectangle<float> ticksArea;
    juce::BorderSize<int> backgroundInset;
    bool showBackground = false;
    juce::Colour backgroundColour { 0x00000000 };
    float labelTextWidth = 0.0f;
    juce::Rectangle<float> labelArea;
    juce::Font valueFont;
};

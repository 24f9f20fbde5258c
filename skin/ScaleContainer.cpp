/*
 * Holds the tick pattern and caption shared by scale decorations and fits the caption to the
 * contained widget. updateLayout hands the widget's size to the subclass's layOutAround and rounds
 * the caption area it returns to whole pixels.
 */
#include "skin/ScaleContainer.h"

ScaleContainer::ScaleContainer (juce::Component& widget) : Container (widget) {}

ScaleContainer::~ScaleContainer()
{
    label.setLookAndFeel (nullptr);
}

void ScaleContainer::setScale (const juce::String& pattern)
{
    // Characters past the 32nd are ignored. "-.-" gives three ticks: long, short, long. Entries
    // from tickCount upwards keep their old values, so readers must stop at tickCount.
    tickCount = juce::jmin (pattern.length(), maxTicks);

    for (int i = 0; i < tickCount; ++i)
        tickPattern[(size_t) i] = pattern[i] == '-';
}

float ScaleContainer::getLabelHeight() const
{
    return lookAndFeel.font.getHeight() * (float) labelLineCount;
}

void ScaleContainer::updateDecorationVisibility()
{
    label.setVisible (label.getText().isNotEmpty());
}

void ScaleContainer::updateLayout()
{
    // Before the widget is attached there is nothing to lay out around.
    auto* widget = getContained();

    if (widget == nullptr)
        return;

    const auto caption = layOutAround ((float) widget->getWidth(), (float) widget->getHeight());
    label.setBounds (juce::roundToInt (caption.getX()), juce::roundToInt (caption.getY()),
                     juce::roundToInt (caption.getWidth()), juce::roundToInt (caption.getHeight()));
}

void ScaleContainer::installCaption (juce::Colour textColour)
{
    label.setLookAndFeel (&lookAndFeel);
    label.setColour (juce::Label::textColourId, textColour);
    label.setJustificationType (juce::Justification::centred);
    // Added hidden; the visibility update below shows it only if it already has text.
    addChildComponent (label);
    updateDecorationVisibility();
}

juce::Rectangle<float> ScaleContainer::unite (juce::Rectangle<float> a, juce::Rectangle<float> b)
{
    // getUnion would stretch to the position of an empty rectangle, so the other one is returned
    // unchanged.
    if (b.getWidth() <= 0.0f || b.getHeight() <= 0.0f)
        return a;
    if (a.getWidth() <= 0.0f || a.getHeight() <= 0.0f)
        return b;
    return a.getUnion (b);
}

#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/** A vector icon drawn in one colour: every part of the drawable that is pure black follows
    the icon's colour. The drawable is fitted centred into the icon. Message thread. */
class Icon : public juce::Component
{
public:
    Icon (std::unique_ptr<juce::Drawable> drawable, juce::Colour colour);

    void setColour (juce::Colour newColour);
    juce::Colour getColour() const noexcept { return colour; }

    /** Shows a copy of drawable (null: shows nothing; the colour stays). */
    void setDrawable (const juce::Drawable* drawable);
    juce::Drawable* getDrawable() const noexcept { return shown.get(); }

    void resized() override;

private:
    void show (std::unique_ptr<juce::Drawable> drawable);

    std::unique_ptr<juce::Drawable> shown;
    juce::Colour colour { juce::Colours::black };
};

#pragma once

#include "skin/ColourIds.h"
#include "skin/ContainedComponent.h"
#include "skin/ParameterController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class Skin;

/**
    The skins' one-line text field: a bound parameter's display text, or a text the editor sets,
    with a placeholder for an empty text, a "shadow" text drawn behind it (the unlit segments of
    a display font), a rounded background, and optionally a tooltip holding the whole text when it
    does not fit. Message thread.
*/
class TextDisplay : public juce::Component,
                    public ParameterController,
                    public juce::SettableTooltipClient,
                    public ContainedComponent
{
public:
    /** The colour ids of the text-drawing widgets: "bkgCol", "txtCol", "shdCol". */
    enum ColourIds
    {
        backgroundColourId = displayBackgroundColourId,
        textColourId = displayTextColourId,
        shadowColourId = displayShadowColourId,
    };

    /** Everything a "TextDisplay" element says, read once; what an attribute leaves out is empty. */
    struct Appearance
    {
        juce::String name;
        juce::Rectangle<int> bounds;
        juce::String placeholder;
        juce::String shadow;
        std::optional<int> justification;
        std::optional<juce::Font> font;
        std::optional<juce::Colour> textColour, backgroundColour, shadowColour;

        static Appearance read (const juce::ValueTree& element, Skin& skin);
    };

    /** The shadow text when the element gives none: a full row of the display font's "all
        segments" glyph. */
    static juce::String defaultShadow();

    /** Element "TextDisplay": see Appearance::read; binds "param" and builds its "Container". */
    TextDisplay (const juce::ValueTree& element, Skin& skin);
    TextDisplay (const juce::String& componentName, const juce::String& initialText);
    ~TextDisplay() override;

    /** Stores a different text, repaints and updates the overflow tooltip. */
    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    void setPlaceholder (const juce::String& newPlaceholder);
    void setFont (const juce::Font& newFont);
    const juce::Font& getFont() const noexcept { return font; }
    int getJustification() const noexcept { return justification; }
    const juce::String& getShadow() const noexcept { return shadow; }

    /** With the flag, the tooltip is the whole text whenever it is wider than the text area. */
    void setTooltipOnOverflow (bool shouldShow);
    void updateTooltip();

    /** Where the texts are drawn: the whole display here. */
    virtual juce::Rectangle<float> getTextArea();

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void colourChanged() override;

protected:
    /** Reads the element's appearance and leaves binding and container to the subclass. */
    enum DeferBinding { deferBinding };
    TextDisplay (const juce::ValueTree& element, Skin& skin, DeferBinding);

    void updateFromParameter (Parameter* parameter) override;

private:
    void apply (const Appearance& appearance);

    juce::String text;
    juce::String placeholder;
    juce::String shadow;
    bool tooltipOnOverflow = false;
    juce::Font font { "Tahoma", 13.0f, juce::Font::plain };
    int justification = juce::Justification::centredLeft;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextDisplay)
};

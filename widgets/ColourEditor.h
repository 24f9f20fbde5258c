#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

/**
    A small colour field: a one-line text field showing and taking a colour as eight hexadecimal
    ARGB digits, and a "#" button that opens the toolkit's colour selector in a call-out box inside
    the editor. Binds no parameter. Message thread.
*/
class ColourEditor : public juce::Component,
                     public juce::Button::Listener,
                     public juce::ChangeListener,
                     public juce::TextEditor::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void colourChanged (ColourEditor* editor) = 0;
    };

    /** Hexadecimal digits only, at most eight, in upper case. */
    class ValueFilter : public juce::TextEditor::LengthAndCharacterRestriction
    {
    public:
        ValueFilter() : juce::TextEditor::LengthAndCharacterRestriction (8, "0123456789abcdefABCDEF") {}
        juce::String filterNewText (juce::TextEditor& editor, const juce::String& newInput) override;
    };

    explicit ColourEditor (const juce::String& name);
    ~ColourEditor() override;

    /** Element "ColourEditor": "name", "x", "y"; the size stays 100 x 20. */
    static std::unique_ptr<juce::Component> createFromSkin (const juce::ValueTree& element, class Skin& skin);

    void setColour (juce::Colour newColour);
    juce::Colour getColour() const noexcept { return colour; }
    /** Empty for transparent black; otherwise eight upper-case hexadecimal ARGB digits. */
    juce::String getColourText() const;
    void updateText();
    void parseText();

    void addListener (Listener* l) { listeners.addIfNotAlreadyThere (l); }
    void removeListener (Listener* l) { listeners.removeFirstMatchingValue (l); }

    juce::TextEditor& getTextEditor() noexcept { return textEditor; }
    juce::TextButton& getSelectorButton() noexcept { return selectorButton; }

    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void textEditorTextChanged (juce::TextEditor&) override {}
    void textEditorReturnKeyPressed (juce::TextEditor&) override { parseText(); }
    void textEditorEscapeKeyPressed (juce::TextEditor&) override { updateText(); }
    void textEditorFocusLost (juce::TextEditor&) override { parseText(); }

private:
    juce::TextEditor textEditor;
    juce::TextButton selectorButton { "#" };
    juce::Colour colour { 0x00000000 };
    juce::Array<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColourEditor)
};

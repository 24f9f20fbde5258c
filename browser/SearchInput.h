#pragma once

#include "skin/GlobalGuiTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The browser's one-line search field with a clear button at its right end, shown while there is
    text. Owners use the three callbacks; the editor's own handlers belong to the class. Message
    thread. */
class SearchInput : public juce::TextEditor
{
public:
    explicit SearchInput (const juce::String& placeholder);
    ~SearchInput() override;

    /** The text changed (typing, Escape, the clear button). */
    std::function<void()> onTextChanged;
    /** Return, Down, Escape or the clear button: the user is done searching. */
    std::function<void()> onDone;
    /** The field lost the keyboard focus (the field's own handler has put the caret back at the
        start). Named apart from the toolkit's own onFocusLost, which the field uses itself. */
    std::function<void()> onSearchFocusLost;

    juce::DrawableButton& getClearButton() noexcept { return clearButton; }
    /** The grey text shown while the field is empty. */
    void setPlaceholder (const juce::String& text);
    const juce::String& getPlaceholder() const noexcept { return placeholderText; }

    void lookAndFeelChanged() override;
    void resized() override;
    /** Down goes on to the results, as Return does; a one-line field has nowhere down to go. */
    bool keyPressed (const juce::KeyPress& key) override;

private:
    void textWasChanged();
    void escapeWasPressed();

    juce::String placeholderText;
    juce::DrawableButton clearButton { {}, juce::DrawableButton::ImageFitted };
    juce::Colour clearIconColour { juce::Colours::black };
    juce::SharedResourcePointer<GlobalGuiTheme> theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SearchInput)
};

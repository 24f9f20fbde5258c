#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

/** A text editor's input filter that drops a set of forbidden characters (those a file or tag
    name may not hold) and tells its owner when any were typed, so that it can say which. */
class CharactersInputFilter : public juce::TextEditor::InputFilter
{
public:
    explicit CharactersInputFilter (const juce::String& forbidden = {}) : forbiddenCharacters (forbidden) {}

    /** The new input without the forbidden characters; runs onForbiddenCharacters first when it
        held any. Message thread. */
    juce::String filterNewText (juce::TextEditor& editor, const juce::String& newInput) override;

    std::function<void()> onForbiddenCharacters;
    juce::String forbiddenCharacters;
};

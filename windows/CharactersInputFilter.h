#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

/** A text editor's input filter that drops a set of forbidden characters (those a file or tag
    name may not hold) and tells its owner when any were typed, so that it can say which. With a
    byte limit it also keeps each name in the text (the parts between slashes) within that many
    bytes of UTF-8, so that a name typed for a file can become the file's name: input past the
    limit is dropped, as a field with a length limit drops it. */
class CharactersInputFilter : public juce::TextEditor::InputFilter
{
public:
    explicit CharactersInputFilter (const juce::String& forbidden = {}, int maxNameBytes = 0)
        : forbiddenCharacters (forbidden), maximumNameBytes (maxNameBytes) {}

    /** The new input without the forbidden characters, cut where a name would pass the byte
        limit; runs onForbiddenCharacters first when it held any. Message thread. */
    juce::String filterNewText (juce::TextEditor& editor, const juce::String& newInput) override;

    /** The new input as far as the names it makes stay within maxNameBytes (0: no limit), when it
        replaces the characters from start to end of text. Linear in the text's length. */
    static juce::String withinNameLimit (const juce::String& text, juce::Range<int> replaced,
                                         const juce::String& newInput, int maxNameBytes);

    /** The bytes a file's name may have on the file systems we write to. */
    static constexpr int fileNameBytes = 255;

    std::function<void()> onForbiddenCharacters;
    juce::String forbiddenCharacters;
    int maximumNameBytes = 0;
};

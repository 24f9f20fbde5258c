#pragma once

#include "skin/TextEditorEx.h"
#include "windows/AlertWindow.h"
#include "windows/CharactersInputFilter.h"

namespace Zunt
{
/** Asks for a name: a message, a one-line editor, a warning line and "Cancel" / "OK". It refuses
    empty names and names that already exist (the initial text is always allowed, so an item can
    keep its own name), and with a filter it drops forbidden characters and names them. The caller
    reads getText() in alertWindowClosed. Message thread only. */
class InputTextWindow : public AlertWindow,
                        public juce::TextEditor::Listener
{
public:
    static constexpr int editorHeight = 25;
    static constexpr int warningHeight = 16;

    /** The window owns filter (may be null). */
    InputTextWindow (Caller* caller, const juce::String& title, const juce::String& message,
                     const juce::String& initialText, const juce::StringArray& existingNames,
                     const juce::String& alreadyExistsText, bool caseSensitive,
                     CharactersInputFilter* filter);
    ~InputTextWindow() override;

    /** Builds the window and shows it over parent (or the caller, when parent is null). */
    static std::unique_ptr<InputTextWindow> show (Caller* caller, const juce::String& title,
                                                  const juce::String& message, const juce::String& initialText,
                                                  const juce::StringArray& existingNames,
                                                  const juce::String& alreadyExistsText, bool caseSensitive,
                                                  CharactersInputFilter* filter, juce::Component* parent);

    /** The typed name without white space at either end. */
    juce::String getText() const;

    /** Not empty, and either not taken or the initial text itself (in other letter case too, where
        names are compared ignoring case). */
    bool isNameValid() const;

    /** The one line under the editor: why the name is refused (hidden while it is fine). */
    const juce::Label& getWarningLabel() const noexcept { return warningLabel; }
    TextEditorEx& getEditor() noexcept { return editor; }

    void getContentSize (int& width, int& height) override;
    void resized() override;

    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override {}

    /** The editor: typing goes into the name. */
    juce::Component* getKeyTarget() override { return &editor; }

private:
    void showWarning (const juce::String& text);

    juce::StringArray existingNames;
    juce::String alreadyExistsText;
    bool caseSensitive = false;
    juce::String initialText;
    juce::Label warningLabel;
    std::unique_ptr<CharactersInputFilter> filter;
    bool forbiddenCharactersTyped = false;
    juce::String charactersNotAllowedText;
    TextEditorEx editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InputTextWindow)
};
} // namespace Zunt

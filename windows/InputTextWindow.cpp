/*
 * Runs a dialog that asks for a name and judges it on each edit. Every change to the editor ends
 * in textEditorTextChanged, which strips leading blanks, chooses the warning and enables the
 * default button according to isNameValid. The input filter reports forbidden characters through a
 * flag that the next change consumes. getContentSize and resized must agree on the same heights,
 * as one reserves the room that the other fills.
 */
#include "windows/InputTextWindow.h"

namespace Zunt
{
InputTextWindow::InputTextWindow (Caller* alertCaller, const juce::String& title, const juce::String& messageText,
                                  const juce::String& initial, const juce::StringArray& names,
                                  const juce::String& existsText, bool isCaseSensitive,
                                  CharactersInputFilter* inputFilter)
    : AlertWindow (alertCaller, title, messageText),
      existingNames (names),
      alreadyExistsText (existsText),
      caseSensitive (isCaseSensitive),
      initialText (initial),
      filter (inputFilter)
{
    warningLabel.setText (alreadyExistsText, juce::dontSendNotification);
    warningLabel.setColour (juce::Label::textColourId, getTheme().getColour (themeWarning));
    warningLabel.setJustificationType (juce::Justification::topLeft);
    warningLabel.setBorderSize ({ 0, 0, 0, 0 });

    addButton (cancelButton, true, false);
    addButton (okButton, false, true);

    addAndMakeVisible (editor);
    editor.setText (initialText, false);
    editor.addListener (this);
    editor.setSelectAllWhenFocused (true);
    editor.setIndents (3, 3);
    // With false the editor does not own the filter; the window's unique_ptr does.
    editor.setInputFilter (filter.get(), false);

    if (filter != nullptr)
    {
        // Every forbidden character is named, not only the one typed, so that the user learns
        // the rule at once.
        charactersNotAllowedText = "Characters not allowed:";

        // Steps by whole characters, not bytes. Forbidden characters / and : give "Characters not
        // allowed: / :".
        for (auto p = filter->forbiddenCharacters.getCharPointer(); ! p.isEmpty();)
            charactersNotAllowedText << " " << juce::String::charToString (p.getAndAdvance());

        // Only sets a flag; the text is shown by the next textEditorTextChanged. Capturing this is
        // sound because the window owns the filter.
        filter->onForbiddenCharacters = [this] { forbiddenCharactersTyped = true; };
    }

    addChildComponent (warningLabel);
    resized();
    // Called by hand, because setText with false sends no change. It needs the buttons in place,
    // as it sets the enabled state of the default one.
    textEditorTextChanged (editor);
    // The check above may have shown the label; the dialog opens without a warning.
    warningLabel.setVisible (false);
}

InputTextWindow::~InputTextWindow()
{
    editor.removeListener (this);
    // The editor lets go of the borrowed filter before the members are destroyed.
    editor.setInputFilter (nullptr, false);
}

std::unique_ptr<InputTextWindow> InputTextWindow::show (Caller* alertCaller, const juce::String& title,
                                                        const juce::String& messageText,
                                                        const juce::String& initial,
                                                        const juce::StringArray& names,
                                                        const juce::String& existsText, bool isCaseSensitive,
                                                        CharactersInputFilter* inputFilter, juce::Component* parent)
{
    auto window = std::make_unique<InputTextWindow> (alertCaller, title, messageText, initial, names, existsText,
                                                     isCaseSensitive, inputFilter);
    // Qualified, because the static show of this class hides the one in the base. The caller owns
    // the returned window.
    window->AlertWindow::show (resolveParent (alertCaller, parent));
    return window;
}

juce::String InputTextWindow::getText() const
{
    return editor.getText().trim();
}

// With the initial text "Lead", existing names "Lead" and "Bass" and case ignored, "LEAD" passes
// as the item's own name, "bass" is refused and "Pad" is accepted.
bool InputTextWindow::isNameValid() const
{
    const auto name = getText();

    if (name.isEmpty())
        return false;

    // The initial text names the thing being renamed, not another: a change of letter case only
    // is no clash where names are compared ignoring case.
    if (name == initialText || (! caseSensitive && name.equalsIgnoreCase (initialText)))
        return true;

    // The flag is negated because StringArray::contains asks whether to ignore case.
    return ! existingNames.contains (name, ! caseSensitive);
}

void InputTextWindow::showWarning (const juce::String& text)
{
    warningLabel.setText (text, juce::dontSendNotification);
    warningLabel.setVisible (true);
}

void InputTextWindow::textEditorTextChanged (juce::TextEditor&)
{
    // A name never starts with a blank.
    const auto text = editor.getText();
    // Only the start is trimmed here. A trailing blank must survive while typing, or "My Pad"
    // could not be entered; getText drops it from the result.
    const auto trimmed = text.trimStart();

    // false sends no change message, so this method does not trigger itself.
    if (trimmed != text)
        editor.setText (trimmed, false);

    // Takes precedence over the name checks for a single change; with the flag cleared, the next
    // edit goes back to them.
    if (forbiddenCharactersTyped)
    {
        showWarning (charactersNotAllowedText);
        forbiddenCharactersTyped = false;
    }
    else if (isNameValid())
    {
        warningLabel.setVisible (false);
    }
    else
    {
        // An empty name is refused without a reason: the line stays blank and the button is
        // disabled.
        showWarning (getText().isNotEmpty() ? alreadyExistsText : juce::String());
    }

    if (auto* ok = getDefaultButton())
        ok->setEnabled (isNameValid());
}

void InputTextWindow::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // Return reaches the editor without passing through the button, so its disabled state gives no
    // protection and the name is checked again.
    if (auto* ok = getDefaultButton(); ok != nullptr && isNameValid())
        buttonClicked (ok);
}

void InputTextWindow::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    if (auto* cancel = getEscapeButton())
        buttonClicked (cancel);
}

void InputTextWindow::getContentSize (int& width, int& height)
{
    AlertWindow::getContentSize (width, height);
    // Adds the gap, the editor and the warning line: with a top margin of 10 that is 25 + 10 + 16
    // = 51. The warning's room is reserved even while it is hidden, so the dialog does not change
    // size when it appears.
    height += editorHeight + getContentMargins().getTop() + warningHeight;
}

void InputTextWindow::resized()
{
    // The base goes first, since the editor is placed from the bottom edge of the message label.
    AlertWindow::resized();

    const auto content = getContentBounds();

    // The constructor calls this too, possibly before the window has a size.
    if (getWidth() <= 0 || getHeight() <= 0 || content.isEmpty())
        return;

    editor.setBounds (content.getX(), getMessageLabel().getBottom() + getContentMargins().getTop(),
                      content.getWidth(), editorHeight);
    warningLabel.setBounds (content.getX(), editor.getBottom(), content.getWidth(), warningHeight);
}
} // namespace Zunt

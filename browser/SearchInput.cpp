/*
 * Turns a plain text editor into a search field that reports to its owner through callbacks. The
 * constructor takes over the editor's own handlers, so typing reaches textWasChanged, which
 * updates the clear button before it tells the owner. Escape and the clear button share one path
 * that empties the field, reports the change and then reports that the user is done. Colours come
 * from the theme and are applied again on each look-and-feel change.
 */
#include "browser/SearchInput.h"

#include "browser/BrowserColours.h"
#include "skin/BuiltInIcons.h"

SearchInput::SearchInput (const juce::String& placeholder)
    : placeholderText (placeholder)
{
    setMultiLine (false);
    setPasswordCharacter (0);
    setTextToShowWhenEmpty (placeholderText, theme->getColour (themeSearchField));
    setSelectAllWhenFocused (true);

    onTextChange = [this] { textWasChanged(); };
    onReturnKey = [this]
    {
        if (onDone)
            onDone();
    };
    onEscapeKey = [this] { escapeWasPressed(); };
    juce::TextEditor::onFocusLost = [this]
    {
        setCaretPosition (0);

        if (onSearchFocusLost)
            onSearchFocusLost();
    };

    if (auto cross = createBuiltInIcon (0))
        clearButton.setImages (cross.get());

    clearButton.setWantsKeyboardFocus (false);
    clearButton.setClickingTogglesState (false);
    BrowserColours::makeBackgroundTransparent (clearButton);
    // The editor's own Escape, delivered as its asynchronous message like a key press.
    clearButton.onClick = [this] { escapePressed(); };
    addChildComponent (clearButton);

    lookAndFeelChanged();
}

SearchInput::~SearchInput() = default;

void SearchInput::textWasChanged()
{
    clearButton.setVisible (getText().isNotEmpty());

    if (onTextChanged)
        onTextChanged();
}

void SearchInput::escapeWasPressed()
{
    // False keeps the editor from sending its own change message, so textWasChanged is called by
    // hand and the owner hears of the change once, before onDone.
    setText ({}, false);
    textWasChanged();

    if (onDone)
        onDone();
}

bool SearchInput::keyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::downKey) && ! key.getModifiers().isAnyModifierKeyDown() && onDone)
    {
        onDone();
        return true;
    }

    return juce::TextEditor::keyPressed (key);
}

void SearchInput::setPlaceholder (const juce::String& text)
{
    placeholderText = text;
    setTextToShowWhenEmpty (placeholderText, theme->getColour (themeSearchField));
    repaint();
}

void SearchInput::lookAndFeelChanged()
{
    juce::TextEditor::lookAndFeelChanged();

    setTextToShowWhenEmpty (placeholderText, theme->getColour (themeSearchField));
    applyColourToAllText (theme->getColour (themeText), true);

    const auto accent = theme->getColour (themeAccent);

    // replaceColour finds only the colour the icon has now, so clearIconColour must hold the last
    // one applied, starting from black.
    if (auto* image = clearButton.getCurrentImage())
        image->replaceColour (clearIconColour, accent);

    clearIconColour = accent;
}

void SearchInput::resized()
{
    juce::TextEditor::resized();

    const auto h = getHeight();
    // At height 24 the button is 16 pixels square with a margin of 4, so the text keeps 20 pixels
    // clear on the right.
    const auto b = (int) ((float) h * 0.7f);
    const auto m = (h - b) / 2;
    clearButton.setBounds (getWidth() - b - m, m, b, b);

    const auto border = getBorder();

    // Setting the border lays the editor out again, which comes back here: only when it differs.
    if (border.getLeft() != m || border.getRight() != b + m)
        setBorder ({ border.getTop(), m, border.getBottom(), b + m });
}

/*
 * A JUCE text editor that takes its colours from the current look-and-feel and its font from the
 * embedded faces. The constructor sets the fixed behaviour, then applies text colour and
 * background once; after that each state change calls the matching helper again, since both copy
 * the theme's colours into the editor.
 */
#include "skin/TextEditorEx.h"

#include "skin/ColourIds.h"
#include "skin/EmbeddedFonts.h"

TextEditorEx::TextEditorEx()
{
    setPasswordCharacter (0);
    setSelectAllWhenFocused (true);
    setPopupMenuEnabled (false);
    setFont (EmbeddedFonts::defaultFont());
    applyFontToAllText (EmbeddedFonts::defaultFont());
    setBorder ({ 3, 5, 2, 5 });
    setIndents (0, 0);
    applyEnablementColour();
    updateBackground();
}

void TextEditorEx::setFontHeight (float height)
{
    const auto font = getFont().withHeight (height);
    applyFontToAllText (font);
    setFont (font);
}

void TextEditorEx::setReadOnlyStyle (bool shouldBeReadOnly)
{
    setReadOnly (shouldBeReadOnly);
    setCaretVisible (! shouldBeReadOnly);
    setWantsKeyboardFocus (! shouldBeReadOnly);
    setMouseCursor (shouldBeReadOnly ? juce::MouseCursor::NormalCursor : juce::MouseCursor::IBeamCursor);
    // The background is chosen from isReadOnly(), so this has to follow setReadOnly() above.
    updateBackground();
}

void TextEditorEx::updateBackground()
{
    setColour (juce::TextEditor::backgroundColourId,
               getLookAndFeel().findColour (isReadOnly() ? textEditorReadOnlyBackgroundColourId
                                                         : textEditorBackgroundColourId));
}

void TextEditorEx::applyEnablementColour()
{
    const auto colour = getLookAndFeel().findColour (textEditorTextColourId)
                            .withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f);
    // Existing text keeps its own colour per section; passing true makes text typed later use the
    // new colour as well.
    applyColourToAllText (colour, true);
}

void TextEditorEx::enablementChanged()
{
    applyEnablementColour();
    juce::TextEditor::enablementChanged();
}

void TextEditorEx::lookAndFeelChanged()
{
    juce::TextEditor::lookAndFeelChanged();
    applyEnablementColour();
    updateBackground();
}

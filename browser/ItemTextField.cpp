#include "browser/ItemTextField.h"

#include "skin/ColourIds.h"

#include <cmath>

void ItemTextField::setUnseenRest (const juce::String& rest)
{
    if (rest == unseenRest)
        return;

    unseenRest = rest;
    repaint();
}

void ItemTextField::pushIntoUnseenRest (const juce::String& overflow)
{
    setUnseenRest (overflow + unseenRest);
}

bool ItemTextField::keyPressed (const juce::KeyPress& key)
{
    selectionAtKey = getHighlightedRegion();
    const auto used = TextEditorEx::keyPressed (key);
    selectionAtKey.reset();
    return used;
}

void ItemTextField::insertTextAtCaret (const juce::String& text)
{
    // Every change the user makes (typing, a paste, a cut, Backspace, Delete) comes through here,
    // replacing the selection with the new text.
    const auto selected = selectionAtKey.value_or (getHighlightedRegion());
    const bool replacesRest = unseenRest.isNotEmpty() && ! isReadOnly() && ! selected.isEmpty()
                              && selected.getEnd() >= getTotalNumChars();

    TextEditorEx::insertTextAtCaret (text);

    if (replacesRest)
    {
        setUnseenRest ({});
        forgetHistory();
    }
}

void ItemTextField::forgetHistory()
{
    // Setting the text again is the toolkit's one way to clear the history; the field holds at
    // most its limit, so this costs no more than the change did.
    const auto text = getText();
    const auto caretAt = getCaretPosition();
    clear();
    setText (text, false);
    setCaretPosition (caretAt);
}

void ItemTextField::paintOverChildren (juce::Graphics& g)
{
    TextEditorEx::paintOverChildren (g);

    if (unseenRest.isEmpty())
        return;

    // The ellipsis stands just after the last character, where the rest would follow.
    const auto end = getCaretRectangleForCharIndex (getTotalNumChars());
    const auto font = getFont();
    const auto ellipsis = juce::String::charToString (0x2026);
    auto& looks = getLookAndFeel();
    g.reduceClipRegion (getBorder().subtractedFrom (getLocalBounds())
                            .withTrimmedRight (isMultiLine() ? looks.getDefaultScrollbarWidth() : 0));
    g.setFont (font);
    g.setColour (looks.findColour (textEditorTextColourId).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    g.drawText (ellipsis, end.getX() + 1, end.getY(), (int) std::ceil (font.getStringWidthFloat (ellipsis)) + 2,
                end.getHeight(), juce::Justification::centredLeft, false);
}

#include "browser/ItemTextField.h"

#include "skin/ColourIds.h"

#include <cmath>

namespace
{
    const juce::String ellipsis = juce::String::charToString (0x2026);

    int ellipsisWidth (const juce::Font& font)
    {
        return (int) std::ceil (font.getStringWidthFloat (ellipsis)) + 2;
    }
}

/** Cuts what is typed or pasted before the toolkit lays it out (a pasted megabyte without a space
    took minutes): to what fits beside the text that stays, or, in a field with an unseen rest, to
    the limit, as what goes past it then joins the rest. */
struct ItemTextField::Limit : juce::TextEditor::InputFilter
{
    juce::String filterNewText (juce::TextEditor& editor, const juce::String& text) override
    {
        auto& field = static_cast<ItemTextField&> (editor);
        const auto staying = field.getTotalNumChars() - field.getHighlightedRegion().getLength();
        const auto room = field.unseenRest.isEmpty() ? field.lengthLimit - staying : field.lengthLimit;
        return text.substring (0, juce::jmax (0, room));
    }
};

ItemTextField::ItemTextField()
    : plainBorder (getBorder())
{
    // An edit starts with the caret at the text's start. A field that gets the focus back (after
    // another window or a knob took it, the edit staying open) keeps its caret and selection, or
    // takes the caret where the click put it, rather than selecting all for the next key to
    // replace.
    setSelectAllWhenFocused (false);
}

void ItemTextField::setLengthLimit (int maxLength)
{
    lengthLimit = maxLength;
    setInputFilter (new Limit(), true);
}

void ItemTextField::beginEdit (const juce::String& whole)
{
    setUnseenRest (whole.substring (lengthLimit));
    setText (whole.substring (0, lengthLimit), false);
    setCaretPosition (0);
}

void ItemTextField::setUnseenRest (const juce::String& rest)
{
    if (rest == unseenRest)
        return;

    unseenRest = rest;
    updateEllipsisRoom();
    repaint();
}

juce::String ItemTextField::getWholeText() const
{
    return getText() + unseenRest;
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
    const auto restLength = unseenRest.length();

    if (restLength > 0 && ! isReadOnly() && ! selected.isEmpty() && selected == juce::Range<int> (0, getTotalNumChars()))
        setUnseenRest ({});

    TextEditorEx::insertTextAtCaret (text);

    // Only a field with a rest took more than fits. What lies past the limit joins the rest, but
    // never what lies before the caret: typing on at the field's end would otherwise put each new
    // character in front of the ones pushed out before it.
    const auto cutAt = juce::jmax (lengthLimit, getCaretPosition());

    if (unseenRest.isNotEmpty() && getTotalNumChars() > cutAt)
    {
        const auto caretAt = getCaretPosition();
        const auto overflow = getText().substring (cutAt);
        setHighlightedRegion ({ cutAt, getTotalNumChars() });
        TextEditorEx::insertTextAtCaret ({});
        setUnseenRest (overflow + unseenRest);
        setCaretPosition (caretAt);
    }

    if (unseenRest.length() != restLength)
        forgetHistory();
}

void ItemTextField::forgetHistory()
{
    // Setting the text again is the toolkit's one way to clear the history; the field holds about
    // its limit, so this costs no more than the change did.
    const auto text = getText();
    const auto caretAt = getCaretPosition();
    clear();
    setText (text, false);
    setCaretPosition (caretAt);
}

void ItemTextField::updateEllipsisRoom()
{
    auto border = plainBorder;

    if (! isMultiLine() && unseenRest.isNotEmpty())
        border.setRight (border.getRight() + ellipsisWidth (getFont()));

    if (border != getBorder())
        setBorder (border);
}

void ItemTextField::paintOverChildren (juce::Graphics& g)
{
    TextEditorEx::paintOverChildren (g);

    if (unseenRest.isEmpty())
        return;

    // The ellipsis stands just after the last character, where the rest would follow; a single
    // line keeps room for it at its right (updateEllipsisRoom).
    const auto end = getCaretRectangleForCharIndex (getTotalNumChars());
    const auto font = getFont();
    auto& looks = getLookAndFeel();
    g.reduceClipRegion (plainBorder.subtractedFrom (getLocalBounds())
                            .withTrimmedRight (isMultiLine() ? looks.getDefaultScrollbarWidth() : 0));
    g.setFont (font);
    g.setColour (looks.findColour (textEditorTextColourId).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    g.drawText (ellipsis, end.getX() + 1, end.getY(), ellipsisWidth (font), end.getHeight(),
                juce::Justification::centredLeft, false);
}

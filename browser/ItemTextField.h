#pragma once

#include "skin/TextEditorEx.h"

#include <optional>

/**
    The item pane's author or description field, holding at most its length limit. A stored text
    longer than the limit (only a file from elsewhere has one) is edited in its start, which is all
    the field lays out cheaply; the rest waits here unseen, and an ellipsis after the field's text
    shows that it follows.

    Nothing the user did not select is removed. Only a selection of the field's whole text (a
    select-all, or from its first to its last character) stands for the whole text, so replacing or
    deleting it replaces the unseen rest too; every other change keeps the rest exactly. An
    insertion into a field without a rest takes only as many characters as fit; in a field with
    one, what the insertion pushes past the limit goes before the rest.

    Message thread only.
*/
class ItemTextField : public TextEditorEx
{
public:
    ItemTextField();

    /** The most characters the field holds; set once, before the first edit. */
    void setLengthLimit (int maxLength);

    /** Starts an edit of this text: the field takes its first limit characters with the caret at
        the start, the rest waits unseen. */
    void beginEdit (const juce::String& whole);

    /** What follows the field's text unseen; empty for a text that the field holds whole. */
    void setUnseenRest (const juce::String& rest);
    const juce::String& getUnseenRest() const noexcept { return unseenRest; }

    /** The field's text followed by its unseen rest: what an edit confirmed stores. */
    juce::String getWholeText() const;

    void insertTextAtCaret (const juce::String& text) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void paintOverChildren (juce::Graphics& g) override;

private:
    /** The toolkit's history knows the field's text only, so undoing a change that moved text
        into or out of the rest would lose or double it; the history starts again whenever the
        rest changes (Cancel still brings the whole text back). */
    void forgetHistory();
    /** A single-line field keeps room at its right for the ellipsis, so it shows when the
        field's end is scrolled into view. */
    void updateEllipsisRoom();

    struct Limit;

    int lengthLimit = 0;
    juce::String unseenRest;
    juce::BorderSize<int> plainBorder;
    /** The selection when the key being handled was pressed: a Backspace or Delete selects the
        character it removes on its own, which is no selection of the user's. */
    std::optional<juce::Range<int>> selectionAtKey;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ItemTextField)
};

#pragma once

#include "skin/TextEditorEx.h"

#include <optional>

/**
    The item pane's author or description field. A stored text longer than the field's limit (only
    a file from elsewhere has one) is edited in its start, which is all the field lays out cheaply;
    the rest waits here unseen, and an ellipsis after the field's text shows that it follows.

    What the user replaces is replaced: a change that replaces or deletes a selection reaching the
    field's end (a select-all and typing, Ctrl+Shift+End and Delete) replaces the unseen rest too,
    as it would in a field holding the whole text. Typing, pasting or a single Backspace or Delete
    anywhere else keeps the rest where it was. Message thread.
*/
class ItemTextField : public TextEditorEx
{
public:
    ItemTextField() = default;

    /** What follows the field's text unseen; empty for a text that the field holds whole. */
    void setUnseenRest (const juce::String& rest);
    const juce::String& getUnseenRest() const noexcept { return unseenRest; }

    /** Text pushed past the field's limit by typing goes before the unseen rest. */
    void pushIntoUnseenRest (const juce::String& overflow);

    void insertTextAtCaret (const juce::String& text) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void paintOverChildren (juce::Graphics& g) override;

private:
    /** The toolkit's undo would bring the replaced start back without the rest, so the field's
        history starts again once the rest is gone (Cancel still brings the whole text back). */
    void forgetHistory();

    juce::String unseenRest;
    /** The selection when the key being handled was pressed: a Backspace or Delete selects the
        character it removes on its own, which is no selection of the user's. */
    std::optional<juce::Range<int>> selectionAtKey;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ItemTextField)
};

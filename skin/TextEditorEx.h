#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A text field in the program's font and theme colours; selects all when focused, shows no
    popup menu, and draws its text at half alpha when disabled. Message thread. */
class TextEditorEx : public juce::TextEditor
{
public:
    TextEditorEx();

    /** The current font at that height, applied to all text. */
    void setFontHeight (float height);

    /** Read-only also hides the caret and refuses keyboard focus. */
    void setReadOnlyStyle (bool shouldBeReadOnly);

    /** The theme's background for an editable or a read-only field. */
    void updateBackground();

protected:
    void enablementChanged() override;
    void lookAndFeelChanged() override;

private:
    void applyEnablementColour();
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Keeps the keyboard focus on the text field a mouse click gave it to.

    Inside a host's window the editor's native window loses and regains the X input focus around
    a click (the window manager and the host hand it about). When the window gets the focus back,
    the toolkit gives it to the component that held it when the window lost it, without telling
    the one the click had just focused: the results list then took the keys typed into the search
    box. A text field that got the focus by a click and has not lost it since, yet no longer holds
    it, was overruled in this way, and gets it back.

    Watches the presses of the whole tree below its owner. Message thread.
*/
class ClickFocusKeeper : private juce::MouseListener,
                         private juce::FocusChangeListener,
                         private juce::TextEditor::Listener
{
public:
    explicit ClickFocusKeeper (juce::Component& owner);
    ~ClickFocusKeeper() override;

    /** The text field the last click focused, while it has not lost the focus; null otherwise. */
    juce::TextEditor* getClickedField() const noexcept { return clicked.getComponent(); }

private:
    void mouseDown (const juce::MouseEvent& event) override;
    void globalFocusChanged (juce::Component* focused) override;
    void restoreClickedField();
    void textEditorFocusLost (juce::TextEditor& field) override;
    void release();

    juce::Component& owner;
    juce::Component::SafePointer<juce::TextEditor> clicked;
    bool listening = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ClickFocusKeeper)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickFocusKeeper)
};

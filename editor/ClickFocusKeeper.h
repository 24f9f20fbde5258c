#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Keeps the keyboard focus on the component a mouse click gave it to.

    Inside a host's window the editor's native window loses and regains the X input focus around
    a click (the window manager and the host hand it about). When the window gets the focus back,
    the toolkit gives it to the component that held it when the window lost it, without telling
    the one the click had just focused: the results list then took the keys typed into the search
    box, and the search box those meant for the list. The component the last click gave the keys
    to, when the window's focus return hands them to that earlier holder, gets them back.

    It lets go of the component when the user moves on: a key it takes (Tab, Return, an arrow), a
    text field losing the focus in the ordinary way, the next click, a dialog opening over it.
    Watches the presses of the whole tree below its owner. Message thread.
*/
class ClickFocusKeeper : private juce::MouseListener,
                         private juce::FocusChangeListener,
                         private juce::KeyListener,
                         private juce::TextEditor::Listener
{
public:
    explicit ClickFocusKeeper (juce::Component& owner);
    ~ClickFocusKeeper() override;

    /** The component the last click gave the keys to, while it is held; null otherwise. */
    juce::Component* getClickedComponent() const noexcept { return clicked.getComponent(); }

private:
    void mouseDown (const juce::MouseEvent& event) override;
    void globalFocusChanged (juce::Component* focused) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    void textEditorFocusLost (juce::TextEditor& field) override;

    /** Where the keys go for a press on pressed: the component that has them now, or when the
        window could not take them yet, the first one up from pressed that takes keys. */
    juce::Component* keyTargetOf (juce::Component* pressed) const;
    void restoreClickedComponent();
    void hold (juce::Component* component);
    void release();

    juce::Component& owner;
    juce::Component::SafePointer<juce::Component> clicked;
    bool listening = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ClickFocusKeeper)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickFocusKeeper)
};

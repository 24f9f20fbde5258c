// The text field a click focused keeps the keys when the editor's window gets the X input focus
// back and the toolkit hands it to the component that held it before (as it does in a host's
// window under a window manager).
#include <gtest/gtest.h>

#include "editor/ClickFocusKeeper.h"
#include "tests/support/HeadlessDesktop.h"
#include "tests/support/MessagePump.h"

namespace
{
struct Typed : juce::Component
{
    Typed() { setWantsKeyboardFocus (true); }
    bool keyPressed (const juce::KeyPress&) override { ++keys; return true; }
    int keys = 0;
};

struct Owner : juce::Component
{
    Owner()
    {
        addAndMakeVisible (list);
        addAndMakeVisible (field);
        // The headless window has no X window to show a text cursor in.
        field.setMouseCursor (juce::MouseCursor::NormalCursor);
        list.setBounds (0, 0, 200, 100);
        field.setBounds (0, 110, 200, 24);
        setSize (200, 140);
    }

    Typed list;
    juce::TextEditor field;
    ClickFocusKeeper keeper { *this };
};
} // namespace

TEST (ClickFocusKeeper, AFieldFocusedByAClickGetsTheKeysBackFromTheWindowsFocusReturn)
{
    Owner owner;
    HeadlessDesktopWindow window (owner);
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    owner.list.grabKeyboardFocus();

    // The window loses the X focus while the list holds the keys, the user clicks into the field,
    // and the window's focus comes back: the toolkit gives it to the list without telling the field.
    peer->handleFocusLoss();
    window.clickOn (owner.field);
    EXPECT_TRUE (owner.field.hasKeyboardFocus (false));
    peer->handleFocusGain();
    ASSERT_TRUE (owner.list.hasKeyboardFocus (false)) << "the toolkit's own behaviour this guards against";
    pumpPendingMessages();
    EXPECT_TRUE (owner.field.hasKeyboardFocus (false));
    window.pressKey (juce::KeyPress ('h', 0, 'h'));
    EXPECT_EQ (owner.field.getText(), "h");
    EXPECT_EQ (owner.list.keys, 0) << "the list took a key typed into the field";
    EXPECT_EQ (owner.keeper.getClickedComponent(), nullptr) << "typing ends the click's claim";

    // Moving on in the ordinary way (Return, Tab, a program's choice) is not undone.
    window.clickOn (owner.field);
    ASSERT_EQ (owner.keeper.getClickedComponent(), &owner.field);
    owner.list.grabKeyboardFocus();
    pumpPendingMessages();
    EXPECT_TRUE (owner.list.hasKeyboardFocus (false));
    EXPECT_EQ (owner.keeper.getClickedComponent(), nullptr);
}

// The other way round: the field held the keys when the window lost the focus, and the click went
// to the list. The field keeps nothing the click did not give it.
TEST (ClickFocusKeeper, AListFocusedByAClickGetsTheKeysBackFromTheFieldThatHeldThemBefore)
{
    Owner owner;
    HeadlessDesktopWindow window (owner);
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    window.clickOn (owner.field);
    window.pressKey (juce::KeyPress ('h', 0, 'h'));
    ASSERT_EQ (owner.field.getText(), "h");

    peer->handleFocusLoss();
    window.clickOn (owner.list);
    EXPECT_EQ (owner.keeper.getClickedComponent(), &owner.list);
    peer->handleFocusGain();
    ASSERT_TRUE (owner.field.hasKeyboardFocus (false)) << "the toolkit's own behaviour this guards against";
    pumpPendingMessages();
    EXPECT_TRUE (owner.list.hasKeyboardFocus (false));
    window.pressKey (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (owner.list.keys, 1);
    EXPECT_EQ (owner.field.getText(), "h") << "the field took a key meant for the list";
}

/*
 * Drives a search field in a headless window and checks what it reports and where its clear button
 * lies. Recorded turns the field's three callbacks into one ordered list of words, so an
 * expectation covers the order and number of calls. Posted messages are pumped after an insertion
 * or a button click, before the results are read.
 */
#include "browser/SearchInput.h"
#include "tests/support/HeadlessDesktop.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
    struct Recorded
    {
        explicit Recorded (SearchInput& input)
        {
            input.onTextChanged = [this] { calls.add ("changed"); };
            input.onDone = [this] { calls.add ("done"); };
            input.onSearchFocusLost = [this] { calls.add ("focus lost"); };
        }

        juce::StringArray calls;
    };
}

TEST (SearchInput, EscapeAndTheClearButtonEmptyTheFieldAndReportTheChangeThenDone)
{
    SearchInput input ("Search");
    input.setSize (200, 20);
    Recorded recorded (input);
    // Declared last, so it goes first, while the callbacks still have their Recorded to write to.
    HeadlessDesktopWindow window (input);
    input.grabKeyboardFocus();

    input.insertTextAtCaret ("hall");
    pumpPendingMessages();
    EXPECT_TRUE (input.getClearButton().isVisible());
    EXPECT_EQ (recorded.calls, juce::StringArray ({ "changed" }));

    window.pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (input.getText(), "");
    EXPECT_FALSE (input.getClearButton().isVisible());
    EXPECT_EQ (recorded.calls, juce::StringArray ({ "changed", "changed", "done" }));

    // In an empty field too.
    window.pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (recorded.calls, juce::StringArray ({ "changed", "changed", "done", "changed", "done" }));

    // The clear button does what Escape does; Return is done alone.
    recorded.calls.clear();
    input.insertTextAtCaret ("room");
    pumpPendingMessages();
    input.getClearButton().triggerClick();
    pumpPendingMessages();
    EXPECT_EQ (input.getText(), "");
    window.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (recorded.calls, juce::StringArray ({ "changed", "changed", "done", "done" }));
}

TEST (SearchInput, TheClearButtonSitsAtTheRightEndAndTheTextKeepsClearOfIt)
{
    SearchInput input ("Search");
    input.setSize (200, 20);
    // In a field of 200 by 20 the button ends at 183 + 14 = 197, three pixels from the edge; the
    // right border of 14 + 3 = 17 ends the text at 183.
    EXPECT_EQ (input.getClearButton().getBounds(), juce::Rectangle<int> (183, 3, 14, 14));
    EXPECT_EQ (input.getBorder().getRight(), 17);
    EXPECT_EQ (input.getBorder().getLeft(), 3);
}

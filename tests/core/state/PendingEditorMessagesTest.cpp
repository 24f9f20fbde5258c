/*
 * Checks a store that holds titled messages until they are taken. add() drops repeats and, once
 * the store is full, the oldest entry; takeAll() hands over the list and empties the store;
 * combine() then merges such a list into one title and one text.
 */
#include "core/state/PendingEditorMessages.h"

#include <gtest/gtest.h>

TEST (PendingEditorMessages, KeepsEachMessageOnceUntilTakenAndTheNewestWhenMany)
{
    PendingEditorMessages pending;
    EXPECT_TRUE (pending.isEmpty());

    pending.add ("State not restored", "Too deep.");
    pending.add ("State not restored", "Too deep.");
    pending.add ("State not restored", "Too large.");
    auto taken = pending.takeAll();
    ASSERT_EQ (taken.size(), 2u);
    EXPECT_TRUE (pending.isEmpty()) << "each is handed out once";
    EXPECT_EQ (PendingEditorMessages::combine (taken).title, "State not restored");
    EXPECT_EQ (PendingEditorMessages::combine (taken).text, "Too deep.\n\nToo large.");

    // Adds "0" up to capacity + 2, so "0", "1" and "2" are pushed out and "3" is first.
    for (int i = 0; i < (int) PendingEditorMessages::capacity + 3; ++i)
        pending.add ("T", juce::String (i));
    taken = pending.takeAll();
    ASSERT_EQ (taken.size(), PendingEditorMessages::capacity);
    EXPECT_EQ (taken.front().text, "3") << "the oldest went";

    // With differing titles the first one heads the whole and each text gets its own title as a
    // heading. With one shared title, as above, the texts stand alone.
    const auto mixed = PendingEditorMessages::combine ({ { "State not restored", "A." }, { "Model missing", "B." } });
    EXPECT_EQ (mixed.title, "State not restored");
    EXPECT_EQ (mixed.text, "State not restored:\nA.\n\nModel missing:\nB.");
    EXPECT_EQ (PendingEditorMessages::combine ({}).text, "");
}

TEST (PendingEditorMessages, AWithdrawnTitleIsNoLongerHandedOutAndTheOthersStay)
{
    PendingEditorMessages pending;
    pending.add ("Reverb model missing", "Gone.");
    pending.add ("State not restored", "Too deep.");
    pending.add ("Reverb model missing", "Lost.");
    // Matches by title alone: "Gone." and "Lost." both go.
    pending.withdraw ("Reverb model missing");
    const auto taken = pending.takeAll();
    ASSERT_EQ (taken.size(), 1u);
    EXPECT_EQ (taken.front().title, "State not restored");

    pending.withdraw ("Reverb model missing");
    EXPECT_TRUE (pending.isEmpty());
}

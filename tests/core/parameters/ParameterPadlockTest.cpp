/*
 * Exercises ParameterPadlockRange built from a single index: which indexes and parameters it
 * covers, which states make it lock, and how its listeners are told. A new state counts for
 * isLocking at once, while padlockChanged arrives later through the message queue, so the listener
 * tests pump messages between a change and its check. The listener stores a call count and the
 * state it read last, which makes coalesced and dropped deliveries visible.
 */
#include "core/parameters/ParameterPadlockRange.h"
#include "core/parameters/FloatParameter.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
struct CountingPadlockListener : ParameterPadlock::Listener
{
    void padlockChanged (ParameterPadlock& padlock) override
    {
        ++calls;
        lastState = padlock.getLockedState();
        // Removal runs inside the callback, so the padlock has to cope with its listener list
        // shrinking during a delivery.
        if (removeSelfFrom != nullptr)
            removeSelfFrom->removeListener (this);
    }

    int calls = 0;
    // No listener test sets -1, so this value means that no call has arrived yet.
    int lastState = -1;
    ParameterPadlock* removeSelfFrom = nullptr;
};
} // namespace

TEST (ParameterPadlock, negativeIndexIsRaisedToZeroAndCoversOnlyThatIndex)
{
    ParameterPadlockRange padlock (-5);
    EXPECT_TRUE (padlock.appliesTo (0));
    EXPECT_FALSE (padlock.appliesTo (-5));
    EXPECT_FALSE (padlock.appliesTo (1));
}

TEST (ParameterPadlock, locksItsIndexOnlyWhileClosedWithStateExactlyOne)
{
    ParameterPadlockRange padlock (14);
    struct Case { int state; bool locks14; };
    // The closing 1 comes after 2 and -1 to show that such states leave nothing behind: the
    // padlock locks index 14 again.
    for (auto c : { Case { 0, false }, Case { 1, true }, Case { 2, false }, Case { -1, false }, Case { 1, true } })
    {
        padlock.setLocked (c.state);
        EXPECT_EQ (padlock.isLocking (14), c.locks14) << "state " << c.state;
        EXPECT_FALSE (padlock.isLocking (13));
        EXPECT_FALSE (padlock.isLocking (15));
    }
}

TEST (ParameterPadlock, coversParametersByTheirIndexAndNeverANullParameter)
{
    ParameterPadlockRange padlock (14);
    FloatParameter fx (14, "FX", 0.0f, 100.0f, 50.0f);
    FloatParameter other (13, "Other", 0.0f, 1.0f, 0.0f);
    EXPECT_TRUE (padlock.appliesTo (&fx));
    EXPECT_FALSE (padlock.appliesTo (&other));
    EXPECT_FALSE (padlock.appliesTo (static_cast<const Parameter*> (nullptr)));
}

TEST (ParameterPadlock, listenersHearOfChangesOnceOnTheMessageThreadAndMayRemoveThemselves)
{
    ParameterPadlockRange padlock (14);
    CountingPadlockListener stays, leaves;
    leaves.removeSelfFrom = &padlock;
    padlock.addListener (&stays);
    padlock.addListener (&leaves);
    padlock.addListener (&stays); // a duplicate is ignored
    padlock.addListener (nullptr);

    padlock.setLocked (1);
    padlock.setLocked (1); // no change: no second request
    EXPECT_EQ (stays.calls, 0) << "delivery is asynchronous";
    pumpPendingMessages();
    EXPECT_EQ (stays.calls, 1);
    EXPECT_EQ (leaves.calls, 1);
    EXPECT_EQ (stays.lastState, 1);

    // Closed then opened before delivery: one coalesced call that reads the final state.
    padlock.setLocked (0);
    padlock.setLocked (1);
    padlock.setLocked (0);
    pumpPendingMessages();
    EXPECT_EQ (stays.calls, 2);
    EXPECT_EQ (stays.lastState, 0);
    EXPECT_EQ (leaves.calls, 1) << "removed itself during the first delivery";
}

TEST (ParameterPadlock, pendingDeliveryIsDroppedWhenThePadlockGoes)
{
    // Declared outside the inner block so that it outlives the padlock and can still count a call
    // that arrives too late.
    CountingPadlockListener listener;
    {
        ParameterPadlockRange padlock (3);
        padlock.addListener (&listener);
        padlock.setLocked (1);
    }
    pumpPendingMessages();
    EXPECT_EQ (listener.calls, 0);
}

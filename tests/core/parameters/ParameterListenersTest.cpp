/*
 * Checks who hears of a parameter's changes and gestures, when, and how often. Synchronous
 * listeners are called inside the setter, while asynchronous ones hear once the message loop runs,
 * so the tests pump messages between a change and the check of its asynchronous effect. Recording
 * listeners keep the order of events and the value seen during the callback. The last test makes
 * its changes on a separate thread that counts as an audio thread and waits for the manager to
 * pass them on.
 */
#include "core/parameters/AudioThread.h"
#include "core/parameters/BoolParameter.h"
#include "core/parameters/FloatParameter.h"
#include "core/parameters/ParameterManager.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    struct RecordingListener : Parameter::Listener
    {
        void parameterChanged (Parameter& p) override
        {
            events.add ("changed");
            // Read during the callback, so it shows what the parameter held at delivery, not at
            // the time of the change.
            lastSeenValue = p.getValue();
            // The hook is optional and runs after the event is recorded, so a hook that removes
            // this listener still leaves the call counted.
            if (onChange)
                onChange (p);
        }
        void parameterGestureBegin (Parameter&) override { events.add ("begin"); }
        void parameterGestureEnd (Parameter&) override { events.add ("end"); }

        int count (const juce::String& event) const
        {
            int n = 0;
            for (auto& e : events)
                n += (e == event) ? 1 : 0;
            return n;
        }

        juce::StringArray events;
        // -1 lies outside the ranges used in these tests, so it marks that no change was seen.
        float lastSeenValue = -1.0f;
        std::function<void (Parameter&)> onChange;
    };

    struct ListenerFixture : ::testing::Test
    {
        ListenerFixture()
        {
            parameter.addListener (&sync);
            parameter.addAsyncListener (&async);
        }

        // Members are destroyed in reverse order, the listeners before the parameter, so pending
        // messages are delivered while both still exist.
        void TearDown() override { pumpPendingMessages(); }

        FloatParameter parameter { 7, "Gain", 0.0f, 100.0f, 0.0f };
        RecordingListener sync, async;
    };
}

TEST_F (ListenerFixture, a_change_reaches_sync_listeners_at_once_and_async_listeners_on_the_message_thread)
{
    parameter.setValue (10.0f, true);
    EXPECT_EQ (sync.events, juce::StringArray ("changed"));
    EXPECT_TRUE (async.events.isEmpty());

    pumpPendingMessages();
    EXPECT_EQ (async.events, juce::StringArray ("changed"));
}

TEST_F (ListenerFixture, setting_the_current_value_or_setting_without_notify_announces_nothing)
{
    // The parameter already holds 0, so this is no change; the next call does change the value but
    // asks for silence.
    parameter.setValue (0.0f, true);
    parameter.setValue (42.0f, false);
    pumpPendingMessages();

    EXPECT_FLOAT_EQ (parameter.getValue(), 42.0f);
    EXPECT_TRUE (sync.events.isEmpty());
    EXPECT_TRUE (async.events.isEmpty());
    EXPECT_FALSE (parameter.isUpdatePending());
}

TEST_F (ListenerFixture, a_burst_of_changes_reaches_async_listeners_once_with_the_latest_value)
{
    for (int i = 1; i <= 10; ++i)
        parameter.setValue ((float) i, true);

    // Each of the ten values differs from the one before, starting from 0, so each reaches the
    // synchronous listener.
    EXPECT_EQ (sync.count ("changed"), 10);
    pumpPendingMessages();
    EXPECT_EQ (async.count ("changed"), 1);
    EXPECT_FLOAT_EQ (async.lastSeenValue, 10.0f);
}

TEST_F (ListenerFixture, a_gesture_is_announced_once_and_arrives_after_the_value_change)
{
    // Gestures nest: the inner begin and end add no events, and only the outer pair is announced.
    parameter.beginGesture();
    parameter.beginGesture();
    parameter.setValue (5.0f, true);
    parameter.endGesture();
    parameter.endGesture();

    EXPECT_EQ (sync.events, juce::StringArray ({ "begin", "changed", "end" }));
    pumpPendingMessages();
    // Asynchronous listeners get the pending value change ahead of the gesture events, unlike the
    // synchronous order "begin", "changed", "end".
    EXPECT_EQ (async.events, juce::StringArray ({ "changed", "begin", "end" }));
}

TEST (ParameterListeners, without_async_listeners_a_change_posts_nothing_but_a_gesture_still_posts)
{
    BoolParameter parameter (1, "Switch", false);
    parameter.setBoolValue (true, true);
    EXPECT_FALSE (parameter.isUpdatePending());

    // A gesture posts an update even with nobody registered for it, whereas the value change above
    // left nothing pending.
    parameter.beginGesture();
    EXPECT_TRUE (parameter.isUpdatePending());
    pumpPendingMessages();
    EXPECT_FALSE (parameter.isUpdatePending());
}

TEST (ParameterListeners, a_listener_that_removes_itself_does_not_disturb_the_others)
{
    FloatParameter parameter (1, "Gain", 0.0f, 1.0f, 0.0f);
    RecordingListener first, selfRemoving, last;
    // Removes two entries while the list is being walked: the listener now running and one already
    // visited. "first" is still to come and must be neither skipped nor called twice.
    selfRemoving.onChange = [&] (Parameter& p) { p.removeListener (&selfRemoving); p.removeListener (&last); };
    parameter.addListener (&first);
    parameter.addListener (&selfRemoving);
    parameter.addListener (&last);

    parameter.setValue (0.5f, true);

    // Walked last to first: "last" ran before it was removed; the others once each.
    EXPECT_EQ (last.count ("changed"), 1);
    EXPECT_EQ (selfRemoving.count ("changed"), 1);
    EXPECT_EQ (first.count ("changed"), 1);

    parameter.setValue (0.7f, true);
    EXPECT_EQ (first.count ("changed"), 2);
    EXPECT_EQ (selfRemoving.count ("changed"), 1);
}

TEST (ParameterListeners, null_and_duplicate_registrations_are_ignored)
{
    FloatParameter parameter (1, "Gain", 0.0f, 1.0f, 0.0f);
    RecordingListener listener;
    parameter.addListener (nullptr);
    parameter.addAsyncListener (nullptr);
    parameter.addListener (&listener);
    // A second entry for the same listener would make the count below 2.
    parameter.addListener (&listener);
    parameter.removeListener (nullptr);

    parameter.setValue (0.5f, true);
    EXPECT_EQ (listener.count ("changed"), 1);
}

TEST (ParameterListeners, a_destroyed_parameter_never_reaches_its_async_listeners)
{
    RecordingListener async;
    {
        // The parameter dies at the end of this block with its update still pending, so the pump
        // afterwards must find nothing to deliver.
        FloatParameter parameter (1, "Gain", 0.0f, 1.0f, 0.0f);
        parameter.addAsyncListener (&async);
        parameter.setValue (0.5f, true);
    }
    pumpPendingMessages();
    EXPECT_TRUE (async.events.isEmpty());
}

TEST (ParameterListeners, a_clone_keeps_the_configuration_and_value_but_no_listeners)
{
    FloatParameter source (3, "Mix", 0.0f, 100.0f, 25.0f);
    source.unit = "%";
    source.valueFormat = valueFormatDecimal1;
    source.isAutomatable = true;
    source.isMeta = true;
    source.affectsLatency = true;
    RecordingListener listener;
    source.addListener (&listener);

    // The clone takes a new index and name, and the caller owns the returned object.
    std::unique_ptr<Parameter> copy (source.clone (40, "Mix Copy"));
    ASSERT_NE (dynamic_cast<FloatParameter*> (copy.get()), nullptr);
    EXPECT_EQ (copy->index, 40);
    EXPECT_EQ (copy->name, "Mix Copy");
    EXPECT_EQ (copy->unit, "%");
    EXPECT_EQ (copy->valueFormat, valueFormatDecimal1);
    EXPECT_TRUE (copy->isAutomatable && copy->isMeta && copy->affectsLatency);
    EXPECT_FLOAT_EQ (copy->getValue(), 25.0f);

    // A changed value announced on the copy would show in the source's listener if registrations
    // had been copied too.
    copy->setValue (50.0f, true);
    EXPECT_TRUE (listener.events.isEmpty());
}

TEST (ParameterListenersOfAnAudioThread, itsChangesPostNothingThereAndAreHeardFromTheMessageThread)
{
    // An audio thread's changes and gestures are recorded there without a heap call, a lock or a
    // message post; the manager's drain then tells the message-thread listeners of each parameter,
    // with the value it holds.
    ParameterManager manager (nullptr, 0);
    // The manager takes these over once addParameter returns true, so the test does not delete
    // them.
    auto* gain = new FloatParameter (7, "Gain", 0.0f, 100.0f, 0.0f);
    auto* enabled = new BoolParameter (8, "On", false);
    ASSERT_TRUE (manager.addParameter (gain));
    ASSERT_TRUE (manager.addParameter (enabled));
    RecordingListener heardGain, heardEnabled;
    gain->addAsyncListener (&heardGain);
    enabled->addAsyncListener (&heardEnabled);
    // Delivers whatever the set-up posted, so that the events recorded later come from the audio
    // thread.
    pumpPendingMessages();

    // Starting at 1 means that a 0 afterwards was written by the thread and is not just the
    // initial value.
    std::size_t heapCalls = 1, locks = 1, writes = 1;
    std::thread audio ([&]
    {
        const AudioThread::ProcessCall processCall;
        // Created after the process call, so only the parameter calls and the readings below fall
        // within its count.
        const ScopedAllocationCounter counter;
        gain->beginGesture();
        gain->setValue (10.0f, true);
        gain->setValue (20.0f, true);
        gain->endGesture();
        enabled->setBoolValue (true, true);
        heapCalls = counter.getHeapCalls();
        locks = counter.getLocks();
        writes = counter.getWrites();
    });
    // Joining makes the three counts visible to this thread; reading them earlier would be a data
    // race.
    audio.join();
    EXPECT_EQ (heapCalls, 0u);
    EXPECT_EQ (locks, 0u);
    EXPECT_EQ (writes, 0u);

    // The test does not control when the manager drains, so it pumps until the last expected event
    // of each listener has arrived. By then two changes have become one, carrying 20.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return heardGain.count ("end") == 1 && heardEnabled.count ("changed") == 1; }));
    EXPECT_EQ (heardGain.events, juce::StringArray ({ "changed", "begin", "end" }));
    EXPECT_FLOAT_EQ (heardGain.lastSeenValue, 20.0f);
    EXPECT_EQ (heardEnabled.events, juce::StringArray ("changed"));

    // The listeners are destroyed before the manager that holds the parameters, so they are
    // unregistered while both exist.
    gain->removeAsyncListener (&heardGain);
    enabled->removeAsyncListener (&heardEnabled);
}

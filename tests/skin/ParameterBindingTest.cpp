// Binding widgets to parameters: which bindings are refused, which parameter a write reaches,
// following values set on other threads, gestures, and listeners of user edits.

#include <gtest/gtest.h>

#include "core/parameters/BoolParameter.h"
#include "core/parameters/FloatParameter.h"
#include "core/parameters/ParameterManager.h"
#include "skin/ParameterController.h"
#include "tests/support/MessagePump.h"

#include <thread>

namespace
{
    // Two float parameters and one bool, so a test can have a widget refuse one kind and accept
    // the other.
    struct Manager : ParameterManager
    {
        Manager() : ParameterManager (nullptr, 0)
        {
            addParameter (new FloatParameter (0, "Gain", 0.0f, 1.0f, 0.25f));
            addParameter (new FloatParameter (1, "Mix", 0.0f, 1.0f, 0.5f));
            addParameter (new BoolParameter (2, "Active", false));
        }

        // Dereferences the lookup directly, so the name must be one of those added above. Tests
        // for unknown names go through the binding functions instead.
        Parameter& operator[] (const char* name) { return *findByName (name); }
    };

    /** A widget that records what the controller tells it; it can refuse float parameters. */
    struct RecordingWidget : ParameterController
    {
        bool refuseFloats = false;
        juce::StringArray events;
        // Starts outside the parameters' range of 0 to 1, so a widget that was never updated
        // cannot be taken for one showing a real value.
        float shownValue = -1.0f;
        // Runs inside updateFromParameter, so whatever a test puts here happens while the
        // controller is still delivering a value.
        std::function<void (Parameter*)> onUpdate;

        using ParameterController::isUpdatingFromParameter;

        bool canControl (Parameter* p) override
        {
            return ! (refuseFloats && dynamic_cast<FloatParameter*> (p) != nullptr);
        }

        void updateFromParameter (Parameter* p) override
        {
            // The suffix makes an update on the wrong thread show up as a mismatch wherever the
            // event text is compared.
            events.add ("update " + p->name + (juce::MessageManager::existsAndIsCurrentThread() ? "" : " off-thread"));
            shownValue = p->getValue();

            if (onUpdate)
                onUpdate (p);
        }

        void parameterAdded (Parameter* p) override { events.add ("added " + p->name); }
        // The pointer is null when the name matched no parameter, so it must be checked before its
        // name is read.
        void parameterRejected (Parameter* p) override { events.add ("rejected " + (p != nullptr ? p->name : "null")); }
    };

    // A null argument leaves the attribute out altogether, which is a different case from naming
    // an unknown parameter.
    juce::ValueTree element (const char* param)
    {
        juce::ValueTree tree ("ImgKnob");
        if (param != nullptr)
            tree.setProperty ("param", param, nullptr);
        return tree;
    }

    struct GestureCounter : Parameter::Listener
    {
        juce::StringArray events;
        // Two decimals keep the text stable for comparison, so 0.75 is always logged as "value
        // 0.75".
        void parameterChanged (Parameter& p) override { events.add ("value " + juce::String (p.getValue(), 2)); }
        void parameterGestureBegin (Parameter&) override { events.add ("begin"); }
        void parameterGestureEnd (Parameter&) override { events.add ("end"); }
    };
}

TEST (ParameterBinding, BindingIsRefusedForMissingNamesDuplicatesAndKindsTheWidgetCannotShow)
{
    Manager manager;

    struct Case { const char* param; bool refuseFloats; int bindTwice; bool result; const char* events; };
    // An element without the attribute is passed over silently, while an unknown name is reported
    // as a rejection with null. A successful binding also shows the current value at once. The
    // fourth case binds the same name twice: the second call returns false but the first binding
    // stays.
    const Case cases[] = {
        { nullptr, false, 1, false, "" },
        { "Nope", false, 1, false, "rejected null" },
        { "Gain", false, 1, true, "added Gain|update Gain" },
        { "Gain", false, 2, false, "added Gain|update Gain|rejected Gain" },
        { "Gain", true, 1, false, "rejected Gain" },
        { "Active", true, 1, true, "added Active|update Active" },
    };

    for (const auto& c : cases)
    {
        RecordingWidget widget;
        widget.refuseFloats = c.refuseFloats;
        bool result = false;

        // bindTwice is the number of calls, and only the last call's result is kept for the check.
        for (int i = 0; i < c.bindTwice; ++i)
            result = widget.bindFromXml (element (c.param), &manager);

        SCOPED_TRACE (c.param != nullptr ? c.param : "(no param)");
        EXPECT_EQ (result, c.result);
        EXPECT_EQ (widget.events.joinIntoString ("|"), c.events);
        EXPECT_EQ (widget.getNumParameters(), c.result || c.bindTwice == 2 ? 1 : 0);
    }
}

TEST (ParameterBinding, ListBindingTakesParamChildrenInOrderAndSkipsRefusedOnes)
{
    Manager manager;
    RecordingWidget widget;
    // Of the five children, "other" has the wrong element name, "Missing" is unknown and the
    // second "Mix" is a duplicate. That leaves Mix and Active, in document order.
    auto list = juce::ValueTree::fromXml (R"(<parameters><param name="Mix"/><other name="Gain"/>
        <param name="Missing"/><param name="Mix"/><param name="Active"/></parameters>)");

    widget.bindListFromXml (list, &manager);
    // The list element is called "params" here instead of "parameters", so nothing in it is bound,
    // not even the valid Gain.
    widget.bindListFromXml (juce::ValueTree::fromXml ("<params><param name=\"Gain\"/></params>"), &manager);

    ASSERT_EQ (widget.getNumParameters(), 2);
    EXPECT_EQ (widget.getParameter (0), &manager["Mix"]);
    EXPECT_EQ (widget.getParameter (1), &manager["Active"]);
    // Indices outside the list, on either side, give null.
    EXPECT_EQ (widget.getParameter (-1), nullptr);
    EXPECT_EQ (widget.getParameter (2), nullptr);
    EXPECT_TRUE (widget.isControlling (&manager["Active"]));
    EXPECT_FALSE (widget.isControlling (&manager["Gain"]));
    EXPECT_FALSE (widget.isControlling (nullptr));
}

TEST (ParameterBinding, WritesReachTheNamedBoundParameterElseTheFirstInsideAGesture)
{
    Manager manager;
    RecordingWidget unbound, widget;
    widget.addParameter (&manager["Gain"]);
    widget.addParameter (&manager["Mix"]);

    GestureCounter gain, mix;
    manager["Gain"].addListener (&gain);
    manager["Mix"].addListener (&mix);

    widget.beginGesture (&manager["Mix"]);
    widget.setValue (0.75f, &manager["Mix"]);
    widget.endGesture (&manager["Mix"]);
    widget.setValue (0.5f, &manager["Active"]); // not bound here: the first bound one takes it
    unbound.setValue (0.9f);                    // nothing bound: nothing written
    EXPECT_EQ (mix.events.joinIntoString ("|"), "begin|value 0.75|end");
    // One value and no begin or end: the gesture on Mix did not spill over to the first bound
    // parameter.
    EXPECT_EQ (gain.events.joinIntoString ("|"), "value 0.50");

    // Passing true replaces the existing bindings instead of adding to them, so the count drops
    // from 2 to 1.
    widget.addParameter (&manager["Active"], true);
    EXPECT_EQ (widget.getNumParameters(), 1);
    widget.setBoolValue (true);
    EXPECT_TRUE (manager["Active"].getBoolValue());
    widget.setIntValue (0, &manager["Gain"]); // no longer bound: reaches "Active"
    EXPECT_FALSE (manager["Active"].getBoolValue());
    EXPECT_EQ (gain.events.size(), 1);

    // The listeners are declared after the manager and so are destroyed before it. Removing them
    // keeps the parameters from holding pointers to dead objects.
    manager["Gain"].removeListener (&gain);
    manager["Mix"].removeListener (&mix);
}

TEST (ParameterBinding, ValuesSetOnAnyThreadReachTheWidgetOnTheMessageThread)
{
    Manager manager;
    RecordingWidget widget;
    widget.bindFromXml (element ("Gain"), &manager);
    // Drops the events of the binding itself, so that what follows can only come from the other
    // thread's write.
    widget.events.clear();

    std::thread host ([&] { manager["Gain"].setValue (0.8f, true); });
    // After the join the value is certainly set, yet no messages have been pumped, so an update
    // seen now would have been made on the host's thread.
    host.join();

    EXPECT_TRUE (widget.events.isEmpty()); // delivered later, not on the host's thread
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! widget.events.isEmpty(); }));
    EXPECT_EQ (widget.events.joinIntoString ("|"), "update Gain");
    EXPECT_FLOAT_EQ (widget.shownValue, 0.8f);

    // Unbound (here by destruction with a delivery pending): nothing is delivered to it any more.
    auto gone = std::make_unique<RecordingWidget>();
    gone->addParameter (&manager["Gain"]);
    manager["Gain"].setValue (0.1f, true);
    gone.reset();
    pumpPendingMessages();
    // The surviving widget did get 0.1, which shows that messages were delivered in this pump and
    // not merely that nothing ran.
    EXPECT_FLOAT_EQ (widget.shownValue, 0.1f);
}

TEST (ParameterBinding, ShowingAValueNeverWritesItBackNorReportsAnEdit)
{
    Manager manager;
    RecordingWidget widget;
    GestureCounter writes;
    manager["Gain"].addListener (&writes);

    struct Edits : ParameterController::Listener
    {
        int count = 0;
        void controllerChanged (ParameterController*) override { ++count; }
    } edits;
    widget.addListener (&edits);

    // A widget whose display code goes through its own edit path, as a slider's change callback does.
    widget.onUpdate = [&] (Parameter* p)
    {
        EXPECT_TRUE (widget.isUpdatingFromParameter());
        widget.beginGesture (p);
        // Writes a different value on purpose. If it got through, 0.6 would become 0.7 and the
        // checks below would notice.
        widget.setValue (p->getValue() + 0.1f, p);
        widget.endGesture (p);
        widget.notifyListeners();
    };
    widget.addParameter (&manager["Gain"]);
    manager["Gain"].setValue (0.6f, true);
    // Removes what the write of 0.6 logged itself, so any event left after pumping would have come
    // from the widget.
    writes.events.clear();
    pumpPendingMessages();

    EXPECT_FLOAT_EQ (widget.shownValue, 0.6f);
    EXPECT_FLOAT_EQ (manager["Gain"].getValue(), 0.6f);
    EXPECT_TRUE (writes.events.isEmpty());
    EXPECT_EQ (edits.count, 0);

    widget.onUpdate = nullptr;
    // The same edit path outside an update does report, so the zero above is due to the update in
    // progress and not to a listener that is never called.
    widget.setValue (0.3f);
    widget.notifyListeners();
    EXPECT_EQ (edits.count, 1);
    manager["Gain"].removeListener (&writes);
}

TEST (ParameterBinding, ListenersAreToldLastFirstAndMayRemoveThemselvesOrOthers)
{
    RecordingWidget widget;
    juce::StringArray told;

    struct Named : ParameterController::Listener
    {
        Named (juce::String n, juce::StringArray& t) : name (n), told (t) {}
        juce::String name;
        // A reference, so all the listeners write into one list and the order between them can be
        // read from it.
        juce::StringArray& told;
        std::function<void (ParameterController*)> then;
        void controllerChanged (ParameterController* c) override
        {
            told.add (name);
            if (then)
                then (c);
        }
    };

    Named a ("a", told), b ("b", told), c ("c", told);
    widget.addListener (&a);
    widget.addListener (&b);
    // The second registration of b must have no effect, or its name would appear twice in each
    // round.
    widget.addListener (&b);
    widget.addListener (&c);
    // c removes itself and a, which has not been told yet.
    c.then = [&] (ParameterController* controller) { controller->removeListener (&c); controller->removeListener (&a); };

    widget.notifyListeners();
    // Going from last to first, c is told, then b. By then a has been removed, so it is skipped
    // even though it was registered when the round began.
    EXPECT_EQ (told.joinIntoString (""), "cb");

    told.clear();
    widget.notifyListeners();
    // The removals last: in the second round only b remains.
    EXPECT_EQ (told.joinIntoString (""), "b");
}

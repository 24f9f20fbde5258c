/*
 * Checks that a PresetChangeDetector notices value changes in one slot and puts a "*" in front of
 * the slot's preset name. The fixture joins a parameter manager, a slot and a detector, and counts
 * asynchronous notifications of the name parameter. A change raises the detector's modified flag
 * at once, but the name is rewritten on the message thread, so tests pump messages before they
 * look at it. A load is played in a fixed order: suspend, apply values, set the name, reset.
 */
#include "core/content/PresetChangeDetector.h"
#include "core/parameters/ParameterManager.h"
#include "tests/core/content/ProductParameters.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace
{
// A manager whose padlock holds chosen indices, as the product's FX padlock would.
class PadlockedParameters : public ParameterManager
{
public:
    PadlockedParameters()
        : ParameterManager (KorvalinResources::KorvalinParameters_xml, KorvalinResources::KorvalinParameters_xmlSize)
    {
        load();
    }

    bool isParameterLocked (int index) override { return locked.count (index) != 0; }

    std::set<int> locked;
};

struct NameChangeCounter : Parameter::Listener
{
    void parameterChanged (Parameter&) override { ++count; }
    int count = 0;
};

constexpr int fx = 14;
constexpr int reverbModel = 16;
constexpr int roomWidth = 17;

class PresetChangeDetection : public ::testing::Test
{
protected:
    PresetChangeDetection()
    {
        slot.presetNameParameterId = ParameterManager::presetNameIndex;
        // A juce::Range leaves out its end, so the slot holds indices 0 to 16: fx (14) and
        // reverbModel (16) are inside, roomWidth (17) is just outside.
        slot.parameters.addRange ({ 0, 17 });
        setName ("Hall");
        detector = std::make_unique<PresetChangeDetector> (slot, manager);
        nameParameter().addAsyncListener (&nameChanges);
        // Pumping before the count is zeroed uses up the notifications that the setup itself
        // queued, so a test counts just its own.
        pumpPendingMessages();
        nameChanges.count = 0;
    }

    // This body runs before the members are destroyed, so the listener is removed while the
    // parameter and the counter both still exist.
    ~PresetChangeDetection() override { nameParameter().removeAsyncListener (&nameChanges); }

    Parameter& nameParameter() { return *manager.getParameter (ParameterManager::presetNameIndex); }
    juce::String name() { return nameParameter().getText(); }
    void setName (const juce::String& text) { manager.setParameterText (ParameterManager::presetNameIndex, text); }
    void change (int index, float value) { manager.getParameter (index)->setValue (value, true); }

    // What the plug-in object does around every load into the slot.
    void load (const juce::String& presetName, float fxValue)
    {
        // suspend() has to come before the values, or they would count as edits; reset() comes
        // last, clears the flag and ends the suspension.
        detector->suspend();
        manager.applyParameterValues ({ ParameterValue (fx, juce::String (fxValue)) }, slot.parameters);
        setName (presetName);
        detector->reset();
    }

    // Members are destroyed from the last to the first, so the detector goes before the slot and
    // the manager it was built with.
    PadlockedParameters manager;
    PresetSlot slot;
    NameChangeCounter nameChanges;
    std::unique_ptr<PresetChangeDetector> detector;
};
} // namespace

TEST_F (PresetChangeDetection, manyChangesMarkTheNameOnceOnTheMessageThread)
{
    for (int i = 1; i <= 10; ++i)
        change (fx, (float) i);

    EXPECT_TRUE (detector->isModified());
    EXPECT_EQ (name(), "Hall") << "the name only changes on the message thread";

    pumpPendingMessages();
    EXPECT_EQ (name(), "*Hall");
    EXPECT_EQ (nameChanges.count, 1);

    // The name already carries its marker here, so a further change must not write it again and
    // the count stays at 1.
    change (fx, 50.0f);
    pumpPendingMessages();
    EXPECT_EQ (name(), "*Hall");
    EXPECT_EQ (nameChanges.count, 1);
}

TEST_F (PresetChangeDetection, aNameThatAlreadyStartsWithTheMarkerGetsNoSecondOne)
{
    setName ("*Odd");
    change (fx, 3.0f);
    pumpPendingMessages();

    EXPECT_EQ (name(), "*Odd");
    EXPECT_TRUE (detector->isModified());
}

TEST_F (PresetChangeDetection, onlyUnlockedParametersOfTheSlotCount)
{
    manager.locked.insert (fx);

    struct Case
    {
        int index;
        float value;
        bool marks;
    };

    const Case cases[] = {
        { fx, 10.0f, false },         // held by a padlock
        { roomWidth, 20.0f, false },  // belongs to the reverb-model slot
        { 0, 0.0f, false },           // setting the current value is no change
        { reverbModel, 1.0f, true },  // a model load elsewhere still changes this slot's values
        { 2, 30.0f, true },
    };

    for (const auto& c : cases)
    {
        // Loading afresh before each case clears the flag and the marker, so a case that marks
        // cannot make the next one look marked.
        load ("Hall", 50.0f);
        pumpPendingMessages();

        change (c.index, c.value);
        pumpPendingMessages();

        EXPECT_EQ (detector->isModified(), c.marks) << c.index;
        EXPECT_EQ (name(), c.marks ? "*Hall" : "Hall") << c.index;
    }
}

TEST_F (PresetChangeDetection, aLoadNeverMarksAndLeavesTheSlotClean)
{
    change (fx, 10.0f);
    pumpPendingMessages();
    ASSERT_EQ (name(), "*Hall");

    load ("Room", 70.0f);
    pumpPendingMessages();

    EXPECT_EQ (name(), "Room");
    EXPECT_FALSE (detector->isModified());
    EXPECT_FALSE (detector->isSuspended());

    change (fx, 20.0f);
    pumpPendingMessages();
    EXPECT_EQ (name(), "*Room") << "changes count again after the load";
}

TEST_F (PresetChangeDetection, aMarkPostedBeforeALoadDoesNotLandOnTheLoadedPreset)
{
    change (fx, 10.0f); // the mark is now on its way to the message thread
    load ("Fresh", 40.0f);
    pumpPendingMessages();

    EXPECT_EQ (name(), "Fresh");
    EXPECT_FALSE (detector->isModified());

    // The same holds while a load is still applying its values when the mark arrives.
    change (fx, 11.0f);
    // This time the mark arrives between suspend() and reset(). The last pump comes after reset(),
    // so a mark that was merely put off would show up as "*Loading".
    detector->suspend();
    pumpPendingMessages();
    setName ("Loading");
    detector->reset();
    pumpPendingMessages();

    EXPECT_EQ (name(), "Loading");
}

TEST_F (PresetChangeDetection, changesFromOtherThreadsMarkOnce)
{
    std::vector<std::thread> writers;

    // Each thread writes its own parameter, 0 to 3, all inside the slot. The joins come before the
    // pump, so all 800 writes are done before the name is looked at.
    for (int t = 0; t < 4; ++t)
        writers.emplace_back ([this, t] {
            for (int i = 0; i < 200; ++i)
                manager.getParameter (t)->setNormalisedValue ((float) (i % 100) / 100.0f, true);
        });

    for (auto& writer : writers)
        writer.join();

    pumpPendingMessages();
    EXPECT_EQ (name(), "*Hall");
    EXPECT_EQ (nameChanges.count, 1);
}

TEST_F (PresetChangeDetection, aSlotWithoutAStringNameOnlyTracksTheFlag)
{
    // -1 names no parameter, and fx names one that holds a number rather than text, so neither
    // gives the detector a name to mark.
    for (int nameId : { -1, fx })
    {
        PresetSlot unnamed;
        unnamed.presetNameParameterId = nameId;
        unnamed.parameters.addRange ({ 20, 30 });
        PresetChangeDetector other (unnamed, manager);

        // Adding nameId makes the two passes write different values, 49 and 64. The same value
        // twice would be no change, and the second detector would see nothing.
        change (26, 50.0f + (float) nameId);
        pumpPendingMessages();

        EXPECT_TRUE (other.isModified());
        EXPECT_EQ (name(), "Hall");
    }

    change (26, 1.0f); // the destroyed detectors are no longer listening
    EXPECT_FALSE (detector->isModified());
}

TEST_F (PresetChangeDetection, destroyingTheDetectorDropsAMarkOnItsWay)
{
    change (fx, 10.0f);
    // This is the unique_ptr's reset(), which destroys the detector, not detector->reset(), which
    // ends a load.
    detector.reset();
    pumpPendingMessages();

    EXPECT_EQ (name(), "Hall");
    // No expectation follows: the write itself is the check that a change still works once the
    // detector is gone.
    change (fx, 20.0f);
}

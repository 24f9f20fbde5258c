// Preset slots: capture, apply, the content-change bracket, skipping, init values and notices.
#include "core/content/PresetChangeDetector.h"
#include "tests/support/MessagePump.h"
#include "tests/core/state/StateTestPlugin.h"

#include <gtest/gtest.h>

using statetest::Plugin;

namespace
{
// Gives each test a plug-in in its start state, with the start-up messages already handled so that
// they do not mix with those the test causes.
class PresetSlotsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plugin = statetest::startPlugin();
        pumpPendingMessages();
    }

    void TearDown() override
    {
        plugin.reset();
        pumpPendingMessages();
    }

    // The path is the given prefix plus the name, so two presets can share a name and still come
    // from different sources.
    Preset makePreset (const juce::String& name, std::initializer_list<ParameterValue> values,
                       const juce::String& path = "User/" )
    {
        Preset preset;
        preset.name = name;
        preset.info.path = path + name;
        preset.info.tags = { "Bright" };
        for (const auto& value : values)
            preset.addValue (value);
        return preset;
    }

    std::unique_ptr<Plugin> plugin;
};
} // namespace

TEST_F (PresetSlotsTest, CapturingASlotTakesItsValuesInIdOrderWithNameVersionAndInfo)
{
    plugin->set (1, "80");
    Preset captured;
    // Parameter 4 is in no slot, so this entry must be gone after the capture: capturing replaces
    // the contents and does not add to them.
    captured.addValue ({ 4, "stale" });
    plugin->capturePreset (&captured, 1);

    ASSERT_EQ (captured.getNumValues(), 1);
    EXPECT_EQ (captured.getValue (0)->index, 3);
    EXPECT_EQ (captured.version, "2.0");
    EXPECT_TRUE (captured.name.isEmpty()); // slot 1 has no name parameter

    plugin->capturePreset (&captured, 0);
    // Slot 0 covers ids 0 to 2 in ascending order, so position 1 holds parameter 1 with its "80".
    // The same object was used for slot 1 before, and nothing of that remains.
    ASSERT_EQ (captured.getNumValues(), 3);
    EXPECT_EQ (captured.getValue (1)->text, "80");
    EXPECT_EQ (captured.name, "Start");
    EXPECT_EQ (captured.info.tags, juce::StringArray ({ "Warm", "Small" }));

    Preset undefinedSlot;
    plugin->capturePreset (&undefinedSlot, 7);
    EXPECT_EQ (undefinedSlot.getNumValues(), 0);
    EXPECT_TRUE (undefinedSlot.name.isEmpty());
}

TEST_F (PresetSlotsTest, ALoadSetsOnlyTheSlotsUnlockedParametersInsideTheCoresBracket)
{
    plugin->manager().locked.insert (2);
    // Cleared so that the first event below belongs to this load.
    plugin->recordingCore().events.clear();
    plugin->recordingCore().recordValues = true;

    // Each entry tests one rule: 0 is taken, 2 is locked, 3 belongs to slot 1 and 4 to no slot.
    auto preset = makePreset ("Bright Hall", { { 0, "3" }, { 2, "On" }, { 3, "99" }, { 4, "0.5" } });
    plugin->loadPreset (&preset, 0, true, false);

    EXPECT_EQ (plugin->text (0).getFloatValue(), 3.0f);
    EXPECT_EQ (plugin->text (2), "Off");                  // padlocked
    EXPECT_EQ (plugin->text (3).getFloatValue(), 10.0f);  // another slot's parameter
    EXPECT_EQ (plugin->text (4).getFloatValue(), 0.0f);   // in no slot
    EXPECT_EQ (plugin->getPresetSlotName (0), "Bright Hall");
    EXPECT_EQ (plugin->getPresetSlotInfo (0).path, "User/Bright Hall");

    const auto& events = plugin->recordingCore().events;
    // A lower bound, because further values may be logged between the first one and the end. What
    // matters is that the bracket encloses them.
    ASSERT_GE (events.size(), 3u);
    EXPECT_EQ (events.front(), "begin 0");
    EXPECT_EQ (events[1], "value 0");
    EXPECT_EQ (events.back(), "end 0");

    // The slot's init preset is what was loaded.
    auto* init = plugin->getInitPreset (0);
    ASSERT_NE (init, nullptr);
    EXPECT_EQ (init->name, "Bright Hall");
    EXPECT_EQ (init->findValueByIndex (0).text.getFloatValue(), 3.0f);
}

TEST_F (PresetSlotsTest, ALoadedPresetIsNeverMarkedModifiedButALaterEditIs)
{
    auto preset = makePreset ("Clean", { { 0, "-3" }, { 1, "10" } });
    plugin->loadPreset (&preset, 0, true, false);
    // A mark queued by the load's own value changes would land here, so the checks only mean
    // something after this.
    pumpPendingMessages();
    EXPECT_EQ (plugin->getPresetSlotName (0), "Clean");
    EXPECT_FALSE (plugin->detector()->isModified());

    // Edits made from another thread while no load runs mark the name once.
    std::thread editor ([this] { for (int i = 0; i < 10; ++i) plugin->set (1, juce::String (20 + i)); });
    editor.join();
    // The marks from the other thread take effect here. Ten edits must give one "*", not ten.
    pumpPendingMessages();
    EXPECT_EQ (plugin->getPresetSlotName (0), "*Clean");

    // Reloading clears the mark.
    plugin->loadPreset (&preset, 0, true, false);
    pumpPendingMessages();
    EXPECT_EQ (plugin->getPresetSlotName (0), "Clean");

    // An edit whose mark is still on its way when the next load runs leaves no marker behind.
    plugin->set (0, "1");
    plugin->loadPreset (&preset, 0, true, false);
    pumpPendingMessages();
    EXPECT_EQ (plugin->getPresetSlotName (0), "Clean");
    EXPECT_FALSE (plugin->detector()->isModified());
}

TEST_F (PresetSlotsTest, SkippingALoadHappensOnlyForTheSameCleanItem)
{
    auto preset = makePreset ("Room A", { { 0, "-1" } });
    // The last argument permits skipping. Nothing comparable is loaded yet, so this call goes
    // through.
    plugin->loadPreset (&preset, 0, true, true);

    // Counts loads of slot 0 by their opening event, which shows whether a load ran even when the
    // values would be the same.
    auto countLoads = [this]
    {
        const auto& events = plugin->recordingCore().events;
        return std::count (events.begin(), events.end(), std::string ("begin 0"));
    };
    const auto loadsBefore = countLoads();

    plugin->loadPreset (&preset, 0, true, true);
    EXPECT_EQ (countLoads(), loadsBefore) << "same name and path, unmodified";

    // The name matches but the path is "Factory/Room A", so comparing names alone would wrongly
    // skip it.
    auto samePathElsewhere = makePreset ("Room A", { { 0, "-2" } }, "Factory/");
    plugin->loadPreset (&samePathElsewhere, 0, true, true);
    EXPECT_EQ (countLoads(), loadsBefore + 1) << "same name from another source";

    // No messages are handled between the edit and the load, so the skip has to notice the edit
    // before the name carries its "*".
    plugin->set (0, "5");
    plugin->loadPreset (&samePathElsewhere, 0, true, true);
    EXPECT_EQ (countLoads(), loadsBefore + 2) << "the slot was modified";
    EXPECT_EQ (plugin->text (0).getFloatValue(), -2.0f);
}

TEST_F (PresetSlotsTest, ResettingAParameterReturnsItToTheInitValueUnlessPadlocked)
{
    auto preset = makePreset ("Base", { { 0, "-12" }, { 1, "70" } });
    plugin->loadPreset (&preset, 0, true, false);
    plugin->set (0, "6");
    plugin->set (1, "5");
    // Locked only after the edit, so it is the reset alone that has to respect the padlock.
    plugin->manager().locked.insert (1);

    plugin->resetParameterToInit (0);
    plugin->resetParameterToInit (1);
    plugin->resetParameterToInit (3); // no slot with an init preset: nothing happens

    // -12 comes from the preset loaded last, not from the start value of -6.
    EXPECT_EQ (plugin->text (0).getFloatValue(), -12.0f);
    EXPECT_EQ (plugin->text (1).getFloatValue(), 5.0f);
    EXPECT_EQ (plugin->text (3).getFloatValue(), 10.0f);
}

TEST_F (PresetSlotsTest, ResetsOnTheMessageThreadRunSafelyWhileAHostThreadLoadsStates)
{
    // Taken from the untouched start state, so the host's loads, the resets and the init preset
    // aim at the same values. That makes the result below certain however the threads interleave.
    juce::MemoryBlock chunk;
    plugin->getStateInformation (chunk);

    std::atomic<bool> stop { false };
    std::thread host ([&]
    {
        while (! stop.load())
            plugin->setStateInformation (chunk.getData(), (int) chunk.getSize());
    });
    const int setsBefore = plugin->getSetStateCount();
    // Runs at least 2000 rounds and goes on until the host has set 300 more states, so the two
    // threads really overlap even if the host thread starts late.
    for (int i = 0; i < 2000 || plugin->getSetStateCount() < setsBefore + 300; ++i)
    {
        // Cycles through ids 0 to 2, the parameters of slot 0, which the host is loading at the
        // same time.
        plugin->resetParameterToInit (i % 3);
        if (i % 100 == 0)
            plugin->loadInitPreset (0);
    }
    stop.store (true);
    // The host thread uses chunk and stop by reference, so it must end before they go out of
    // scope.
    host.join();
    pumpPendingMessages();

    EXPECT_EQ (plugin->text (0).getFloatValue(), -6.0f);
    EXPECT_EQ (plugin->getPresetSlotName (0), "Start");
}

TEST_F (PresetSlotsTest, ChangeNoticesArriveOnTheMessageThreadOncePerSlot)
{
    std::vector<int> notified;
    // The vector has no lock. That works because notices arrive on the message thread, which is
    // the one running this test.
    plugin->contentChangedCallback = [&notified] (int slot) { notified.push_back (slot); };

    auto first = makePreset ("One", { { 0, "1" } });
    auto second = makePreset ("Two", { { 0, "2" } });
    Preset room;
    room.addValue ({ 3, "50" });

    std::thread host ([&] { plugin->loadPreset (&first, 0, true, false); });
    host.join();
    plugin->loadPreset (&second, 0, true, false);
    plugin->loadPreset (&room, 1, true, false);
    plugin->loadPreset (&room, 32, true, false); // no such slot: no notice
    // Loading on this thread does not notify at once either; notices wait for the message loop.
    EXPECT_TRUE (notified.empty());

    pumpPendingMessages();
    // Both loads of slot 0 merge into one notice although they came from different threads. Slot 1
    // has its own, and 32 adds none.
    EXPECT_EQ (notified, (std::vector<int> { 0, 1 }));
    EXPECT_EQ (plugin->text (3).getFloatValue(), 50.0f);
}

TEST_F (PresetSlotsTest, ContentFoldersExistOnlyForTypesWithAFolder)
{
    EXPECT_EQ (plugin->getContentFolder (0), plugin->getFolder ("UserPresets"));
    EXPECT_EQ (plugin->getContentSettingsFolder (0), plugin->getFolder ("UserPresets").getChildFile ("settings"));
    // A type without a folder gives an empty File, not a "settings" folder below an empty path.
    EXPECT_EQ (plugin->getContentSettingsFolder (1), juce::File());
}

/*
 * Drives the host automation slots of a test plug-in in both modes: a fixed assignment present
 * after start-up, and a 512-slot map that the caller fills. Each test starts its own plug-in
 * through startedPlugin, so no assignment carries over. Values and assignments go in through the
 * slot calls and are read back by slot, by parameter or by parameter id, which have to agree.
 * Slots count from 0 in code but from 1 in the saved map. The last test also depends on which
 * thread makes a call.
 */
#include "core/parameters/ParameterManager.h"
#include "tests/core/state/TestPlugin.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// The setting has to be in place before construction, and startUp() runs before the first slot
// call. The tests then find 2 slots with false and 512 with true.
std::unique_ptr<TestPlugin> startedPlugin (bool userAssignableMap)
{
    TestPlugin::Settings settings;
    settings.userAssignableMap = userAssignableMap;
    auto plugin = std::make_unique<TestPlugin> (settings);
    plugin->startUp();
    return plugin;
}

// Builds a map that the plug-in accepts as its own; a test for a foreign map overwrites "name"
// afterwards. Indices are passed as text and count from 1, so "2" means slot 1 and "512" means
// slot 511.
juce::ValueTree mapWithSlots (std::initializer_list<std::pair<const char*, const char*>> slots)
{
    juce::ValueTree tree ("HostAutomationMap");
    tree.setProperty ("name", "TestPlugin", nullptr);
    tree.setProperty ("ver", "9", nullptr);
    for (auto [index, name] : slots)
    {
        juce::ValueTree slot ("Slot");
        slot.setProperty ("index", index, nullptr);
        slot.setProperty ("param", name, nullptr);
        tree.appendChild (slot, nullptr);
    }
    return tree;
}
} // namespace

TEST (HostSlots, aFixedAssignmentTakesTheAutomatableParametersOfTheFirstPresetSlotInIdOrder)
{
    auto plugin = startedPlugin (false);

    // Ids 0..2 are the preset parameters; 2 is not automatable and 3 lies outside.
    ASSERT_EQ (plugin->getHostSlotCount(), 2);
    // Slots are packed in id order: id 0 takes slot 0 and id 1 takes slot 1. Ids 2 and 3 get no
    // slot, and a lookup by id answers -1 for them.
    EXPECT_EQ (plugin->getHostSlotName (0), "Gain");
    EXPECT_EQ (plugin->getHostSlotName (1), "Mode");
    EXPECT_EQ (plugin->getHostSlotOfId (2), -1);
    EXPECT_EQ (plugin->getHostSlotOfId (3), -1);

    EXPECT_NEAR (plugin->getHostSlotValue (0), 0.5f, 1.0e-6f);
    EXPECT_NEAR (plugin->getHostSlotDefaultValue (0), 0.5f, 1.0e-6f);

    // Out-of-range slots answer empty and zero, negative ones included.
    for (int slot : { -1, 2, 511, 512 })
    {
        // Slot 2 is the first one past the count of this fixed assignment. 511 and 512 are the
        // last index of a full table and the one after it, so the limit tested is the slots in
        // use, not the table size.
        EXPECT_EQ (plugin->getHostSlotName (slot), "");
        EXPECT_EQ (plugin->getHostSlotText (slot), "");
        EXPECT_EQ (plugin->getHostSlotValue (slot), 0.0f);
        EXPECT_EQ (plugin->getHostSlotParameter (slot), nullptr);
        plugin->setHostSlotValue (slot, 0.9f); // ignored without a crash
    }
}

TEST (HostSlots, hostValuesReachTheParameterClampedAndNonNumbersAreIgnored)
{
    auto plugin = startedPlugin (false);
    // The order matters, because an ignored value leaves the result of the case before it. -3
    // clamps to 0, and infinity must then still read 0; had it been clamped like 1.5, it would
    // read 1.
    const struct { float sent; float expected; } cases[] = {
        { 0.25f, 0.25f }, { 1.5f, 1.0f }, { -3.0f, 0.0f }, { std::numeric_limits<float>::quiet_NaN(), 0.0f },
        { std::numeric_limits<float>::infinity(), 0.0f },
    };
    for (auto [sent, expected] : cases)
    {
        plugin->setHostSlotValue (0, sent);
        EXPECT_NEAR (plugin->parameter (0).getNormalisedValue(), expected, 1.0e-6f) << sent;
    }
}

TEST (HostSlots, anEmptySlotOfAUserAssignableMapKeepsWhatTheHostSet)
{
    auto plugin = startedPlugin (true);
    ASSERT_EQ (plugin->getHostSlotCount(), 512);

    // No parameter stands behind slot 6, so the slot itself has to remember the value. 0.125 is
    // exact in binary, which allows the comparison without a tolerance.
    plugin->setHostSlotValue (6, 0.125f);
    // The placeholder name counts from 1, so slot 6 is called "Parameter 7".
    EXPECT_EQ (plugin->getHostSlotName (6), "Parameter 7");
    EXPECT_EQ (plugin->getHostSlotValue (6), 0.125f);
    EXPECT_EQ (plugin->getHostSlotText (6), "0.12500000");
    EXPECT_EQ (plugin->getHostSlotDefaultValue (6), 0.0f);
    EXPECT_FALSE (plugin->isHostSlotMetaParameter (6));
}

TEST (HostSlots, assignmentsRefuseTakenSlotsMappedParametersAndNonAutomatableOnes)
{
    auto plugin = startedPlugin (true);
    auto* gain = &plugin->parameter (0);
    auto* spare = &plugin->parameter (3);

    // Only this first assignment may succeed. Each refused call below must leave both the slot and
    // the parameter as they were, so gain stays on 4 and spare stays free for the later
    // assignment.
    plugin->assignHostSlot (4, gain, false);
    plugin->assignHostSlot (5, gain, false);        // already mapped
    plugin->assignHostSlot (4, spare, false);       // slot taken
    plugin->assignHostSlot (7, &plugin->parameter (2), false); // not automatable
    plugin->assignHostSlot (-1, spare, false);

    EXPECT_EQ (plugin->getHostSlotOfParameter (gain), 4);
    EXPECT_EQ (plugin->getHostSlotParameter (5), nullptr);
    EXPECT_FALSE (plugin->isParameterIdHostMapped (2));
    EXPECT_FALSE (plugin->isParameterHostMapped (spare));

    // The search starts at slot 0, which is still empty because the refused calls took nothing.
    // The flag passed as true is what isHostSlotMetaParameter reports afterwards.
    plugin->assignFirstFreeHostSlot (spare, true);
    EXPECT_EQ (plugin->getHostSlotOfParameter (spare), 0);
    EXPECT_TRUE (plugin->isHostSlotMetaParameter (0));

    // Removal goes by parameter and has to empty both directions: slot 4 no longer gives gain, and
    // gain no longer counts as mapped.
    plugin->removeParameterFromHostSlots (gain);
    EXPECT_EQ (plugin->getHostSlotParameter (4), nullptr);
    EXPECT_FALSE (plugin->isParameterHostMapped (gain));
}

TEST (HostSlots, loadingAMapSkipsBadIndicesUnknownNamesAndRepeatedParameters)
{
    auto plugin = startedPlugin (true);
    plugin->assignHostSlot (9, &plugin->parameter (1), false); // cleared by the load

    // Index 0 would be slot -1 and 513 would be slot 512, so both fall outside. "Nope" matches no
    // parameter. Gain then lands on slot 1 through index 2, and its repeat at index 5 is dropped,
    // which leaves slot 4 empty. Spare takes the last slot, 511. A bad entry is skipped by itself
    // and does not stop the ones after it.
    plugin->loadHostAutomationMap (mapWithSlots ({ { "0", "Gain" }, { "513", "Gain" }, { "3", "Nope" },
                                                   { "2", "Gain" }, { "5", "Gain" }, { "512", "Spare" } }));

    EXPECT_EQ (plugin->getHostSlotOfId (0), 1);
    EXPECT_EQ (plugin->getHostSlotOfId (3), 511);
    // Mode sat on slot 9 before the load and is not in the map, so a load replaces the old
    // assignments and does not merge with them.
    EXPECT_EQ (plugin->getHostSlotOfId (1), -1);
    EXPECT_EQ (plugin->getHostSlotParameter (4), nullptr);

    // Writing turns slots back into indices from 1, in slot order: slot 1 gives "2" and slot 511
    // gives "512". Empty slots are left out.
    const auto written = plugin->createHostAutomationMapTree();
    ASSERT_EQ (written.getNumChildren(), 2);
    EXPECT_EQ (written.getChild (0).getProperty ("index").toString(), "2");
    EXPECT_EQ (written.getChild (0).getProperty ("param").toString(), "Gain");
    EXPECT_EQ (written.getChild (1).getProperty ("index").toString(), "512");
}

TEST (HostSlots, aMapOfAnotherPlugInOrTypeChangesNothing)
{
    auto plugin = startedPlugin (true);
    plugin->assignHostSlot (3, &plugin->parameter (0), false);

    auto foreign = mapWithSlots ({ { "1", "Mode" } });
    // Differs from the plug-in's name in case only, so the comparison has to be case-sensitive. If
    // this map were accepted, Mode would sit on slot 0 and Gain would lose slot 3.
    foreign.setProperty ("name", "testplugin", nullptr);
    plugin->loadHostAutomationMap (foreign);
    plugin->loadHostAutomationMap (juce::ValueTree ("Other"));

    EXPECT_EQ (plugin->getHostSlotOfId (0), 3);
    EXPECT_EQ (plugin->getHostSlotOfId (1), -1);
}

TEST (HostSlots, templatesRoundTripAndAnEmptyMapIsWrittenWithoutSlots)
{
    auto plugin = startedPlugin (true);
    const auto file = juce::File::createTempFile (".xxautomap");

    ASSERT_TRUE (plugin->saveHostAutomationTemplate (file));
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.contains ("\r\n"));
    auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("HostAutomationMap"));
    EXPECT_EQ (xml->getStringAttribute ("name"), "TestPlugin");
    EXPECT_TRUE (xml->hasAttribute ("ver"));
    EXPECT_EQ (xml->getNumChildElements(), 0);

    plugin->assignHostSlot (8, &plugin->parameter (1), false);
    ASSERT_TRUE (plugin->saveHostAutomationTemplate (file));
    // Clearing first makes sure that the assignment found after the load comes from the file and
    // not from memory.
    plugin->clearHostAutomationMap();
    EXPECT_EQ (plugin->getHostSlotOfId (1), -1);

    EXPECT_TRUE (plugin->loadHostAutomationTemplate (file));
    EXPECT_EQ (plugin->getHostSlotOfId (1), 8);

    // A file that cannot be parsed has to be refused before the current map is cleared, so Mode
    // keeps slot 8.
    file.replaceWithText ("not xml");
    EXPECT_FALSE (plugin->loadHostAutomationTemplate (file));
    EXPECT_EQ (plugin->getHostSlotOfId (1), 8);
    file.deleteFile();
}

TEST (HostSlots, aHostThatWantsEditsOnItsOwnThreadIsToldAStepOnlyThere)
{
    // Told at once on the host's thread; a step written on another thread (the audio thread) is
    // told by the message thread where that is the host's, or else at the host's next call.
    struct HostThreadTeller : HostValueTeller
    {
        bool isHostThread() const override { return std::this_thread::get_id() == hostThread; }
        bool tellHost (int slot, float value) override
        {
            told.push_back ({ slot, value });
            elsewhere += isHostThread() ? 0 : 1;
            return true;
        }
        // Taken when the object is built, so the teller must be created on the thread that plays
        // the host. The list needs no lock as long as calls arrive on that thread only; elsewhere
        // counts those that do not.
        const std::thread::id hostThread = std::this_thread::get_id();
        std::vector<std::pair<int, float>> told;
        int elsewhere = 0;
    };
    using Told = std::vector<std::pair<int, float>>;

    auto plugin = startedPlugin (false);
    ASSERT_EQ (plugin->getHostSlotNumSteps (1), 2);
    HostThreadTeller host;
    plugin->setHostValueTeller (&host);

    // Slot 1 has two steps, so 0.7 snaps to 1 and the host is told the snapped value, not the one
    // it sent.
    plugin->setHostSlotValue (1, 0.7f);
    EXPECT_EQ (host.told, (Told { { 1, 1.0f } }));

    // The join ensures that the write is finished, yet nothing may have been told so far. The step
    // to 0 arrives only once messages are pumped on this thread.
    std::thread ([&] { plugin->setHostSlotValue (1, 0.2f); }).join();
    EXPECT_EQ (host.told.size(), 1u);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return host.told.size() == 2; }));

    std::thread ([&] { plugin->setHostSlotValue (1, 0.9f); }).join();
    // No messages are pumped here, so this call itself has to deliver the waiting step of slot 1.
    // The write to slot 0 adds no entry of its own.
    plugin->setHostSlotValue (0, 0.25f);
    EXPECT_EQ (host.told, (Told { { 1, 1.0f }, { 1, 0.0f }, { 1, 1.0f } }));
    EXPECT_EQ (host.elsewhere, 0);

    // The teller is declared after the plug-in and is destroyed before it, so the plug-in must let
    // go of the pointer first.
    plugin->setHostValueTeller (nullptr);
}

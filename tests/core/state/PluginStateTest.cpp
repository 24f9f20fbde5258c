// The "PluginState" document: writing, reading, refusing bad input, default state files, threads.
#include "core/content/PresetChangeDetector.h"
#include "core/parameters/FloatParameter.h"
#include "core/parameters/NumberText.h"
#include "tests/core/state/StateTestPlugin.h"
#include "tests/support/MessagePump.h"
#include "tests/support/StateDocument.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using statetest::Plugin;

namespace
{
// Gives each test a started plug-in and removes the user's default state file, which a starting
// instance reads. Otherwise a test that saves one would change the start values of later
// instances.
class PluginStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plugin = statetest::startPlugin();
        pumpPendingMessages();
        plugin->getDefaultStateFile().deleteFile();
    }

    void TearDown() override
    {
        // The path comes from the plug-in, so the file has to go before the instance does.
        plugin->getDefaultStateFile().deleteFile();
        plugin.reset();
        // Lets messages that were still queued run out here instead of in the next test.
        pumpPendingMessages();
    }

    // Builds a state whose slot 0 preset is named "Loaded". The values are pasted in as they are,
    // so they must be well-formed "param" elements. Another application name makes the document
    // foreign.
    static juce::String stateWith (const juce::String& presetValues, const juce::String& application = "StateTestPlugin")
    {
        return "<PluginState application=\"" + application + "\"><ParametersState><Preset name=\"Loaded\"><Parameters>"
               + presetValues + "</Parameters></Preset></ParametersState></PluginState>";
    }

    // Takes a snapshot to compare before and after. Only the ids listed here are covered; a change
    // to another parameter would go unnoticed.
    std::vector<juce::String> allTexts()
    {
        std::vector<juce::String> texts;
        for (int index : { 0, 1, 2, 3, 4, 5, 100000, 100009, 100010 })
            texts.push_back (plugin->text (index));
        return texts;
    }

    std::unique_ptr<Plugin> plugin;
};
} // namespace

TEST_F (PluginStateTest, TheDocumentHoldsItsElementsInOrderAndRestoresEveryValue)
{
    plugin->set (0, "-20");
    plugin->set (2, "On");
    plugin->set (3, "42");
    plugin->getMidiControlMap().assign (plugin->manager().getParameter (1), 7);
    plugin->set (BasePlugin::offlineQualityId, "Best");
    // The "*" in front of the preset name is set on the message thread, so without this the state
    // would still say "Start".
    pumpPendingMessages();

    auto state = plugin->createStateXml (false);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("application"), "StateTestPlugin");

    juce::StringArray tags;
    for (auto* child : state->getChildIterator())
        tags.add (child->getTagName());
    // Comparing the whole list catches an extra, lost or moved element. A plug-in with a host
    // automation map writes one more.
    EXPECT_EQ (tags, juce::StringArray ({ "ProcessingQuality", "ParametersState", "NotPresetableParams", "HostPositions", "MidiControlMap", "Editor" }));

    auto* preset = state->getChildByName ("ParametersState")->getChildByName ("Preset");
    ASSERT_NE (preset, nullptr);
    EXPECT_EQ (preset->getStringAttribute ("name"), "*Start");
    EXPECT_EQ (preset->getStringAttribute ("tags"), "Warm|Small");

    // Slot 29 holds nothing here: an empty "Preset" that changes nothing when read back.
    auto* notPresetable = state->getChildByName ("NotPresetableParams")->getChildByName ("Preset");
    ASSERT_NE (notPresetable, nullptr);
    EXPECT_EQ (notPresetable->getChildByName ("Parameters")->getNumChildElements(), 0);

    juce::MemoryBlock chunk;
    plugin->getStateInformation (chunk);

    // A second instance begins with its own start values, so what it shows below can only have
    // come through the chunk.
    auto restored = statetest::startPlugin();
    pumpPendingMessages();
    restored->setStateInformation (chunk.getData(), (int) chunk.getSize());
    pumpPendingMessages();

    EXPECT_EQ (restored->text (0).getFloatValue(), -20.0f);
    EXPECT_EQ (restored->text (2), "On");
    EXPECT_EQ (restored->text (3).getFloatValue(), 10.0f) << "slot 1 does not travel in the state";
    EXPECT_EQ (restored->getPresetSlotName (0), "*Start");
    // The name came back with its "*", yet the detector reports no edit: the marker travels as
    // part of the name and does not raise the modified state.
    EXPECT_FALSE (restored->detector()->isModified());
    EXPECT_EQ (restored->getPresetSlotInfo (0).tags, juce::StringArray ({ "Warm", "Small" }));
    EXPECT_EQ (restored->getMidiControlMap().getControllerOf (restored->manager().getParameter (1)), 7);
    EXPECT_EQ (restored->text (BasePlugin::offlineQualityId), "Best");
    // Left untouched above, so "Normal" shows that restoring the offline mode does not spill into
    // the real-time mode.
    EXPECT_EQ (restored->text (BasePlugin::realtimeQualityId), "Normal");
}

TEST_F (PluginStateTest, TheQualityElementSetsOnlyTheTwoQualityModes)
{
    // Gain and the live "Processing Quality" do not belong in this element. Gain must keep its
    // start value of -6, not take the 5, and the live quality must end at "Draft", not at "Best".
    plugin->setStateXml (*juce::parseXML (R"(<PluginState application="StateTestPlugin"><ProcessingQuality>
        <Preset><Parameters><param name="Real-time Processing Quality" value="Draft"/>
        <param name="Gain" value="5"/><param name="Processing Quality" value="Best"/></Parameters></Preset>
        </ProcessingQuality></PluginState>)"));

    EXPECT_EQ (plugin->text (BasePlugin::realtimeQualityId), "Draft");
    EXPECT_EQ (plugin->text (0).getFloatValue(), -6.0f);
    EXPECT_EQ (plugin->text (5), "Draft") << "the live quality follows the real-time mode, not the document";
}

TEST_F (PluginStateTest, BadChunksChangeNothingAndStillCountAsSet)
{
    // -9 differs from the start value -6 and from the 3 in the bad chunks, so both a reset and a
    // partial load would show.
    plugin->set (0, "-9");
    pumpPendingMessages();
    const auto before = allTexts();

    // Deep enough to overflow a host thread's stack in a recursive parser.
    const auto deeplyNested = juce::String::repeatedString ("<a>", 100000);

    const juce::MemoryBlock valid = chunkOfText (stateWith ("<param name=\"Gain\" value=\"3\"/>"));
    juce::MemoryBlock wrongLength (valid);
    // The second 32-bit word holds the text length. The new value is -16 as a signed int and close
    // to 4 GB as an unsigned one, while the text itself stays whole.
    reinterpret_cast<juce::uint32*> (wrongLength.getData())[1] = 0xfffffff0u;

    // The first two are shorter than the two header words. The next two fail on their contents,
    // and the last three parse well but have the wrong application name or root element.
    std::vector<juce::MemoryBlock> chunks = {
        juce::MemoryBlock (1, true),
        juce::MemoryBlock ("x", 1),
        juce::MemoryBlock ("not a chunk at all", 18),
        juce::MemoryBlock (valid.getData(), valid.getSize() / 2),                             // truncated
        chunkOfText (stateWith ("<param name=\"Gain\" value=\"3\"/>", "statetestplugin")),        // letter case
        chunkOfText (stateWith ("<param name=\"Gain\" value=\"3\"/>", "Other")),                  // foreign
        chunkOfText ("<Preset application=\"StateTestPlugin\"/>"),                                 // wrong root
    };
    {
        // Written by hand in the chunk layout: a leading word, the text length in bytes, the text
        // and a closing zero. The header is therefore valid, and the nesting alone must cause the
        // refusal.
        juce::MemoryBlock nested;
        juce::MemoryOutputStream out (nested, false);
        out.writeInt ((int) 0x21324356);
        out.writeInt ((int) deeplyNested.getNumBytesAsUTF8());
        out << deeplyNested;
        out.writeByte (0);
        chunks.push_back (nested);
    }

    int sets = plugin->getSetStateCount();
    for (const auto& chunk : chunks)
    {
        plugin->setStateInformation (chunk.getData(), (int) chunk.getSize());
        // The count rises even for a refused chunk. EXPECT_EQ evaluates its arguments once, so
        // ++sets advances by one per chunk.
        EXPECT_EQ (plugin->getSetStateCount(), ++sets);
    }
    plugin->setStateInformation (nullptr, 0);
    // Anything a refused chunk had posted would arrive here, before the comparison.
    pumpPendingMessages();
    EXPECT_EQ (allTexts(), before);

    // A length field larger than the chunk is read as far as the chunk goes.
    plugin->setStateInformation (wrongLength.getData(), (int) wrongLength.getSize());
    // Unlike the truncated chunk, whose text breaks off, this one carries the complete document,
    // so Gain becomes 3.
    EXPECT_EQ (plugin->text (0).getFloatValue(), 3.0f);
}

TEST_F (PluginStateTest, AbsurdValuesAreClampedOrIgnoredAndNeverReachTheAudioPathAsNaN)
{
    plugin->set (2, "On");
    // One bad value does not spoil the rest of the preset. 1e300 is beyond a float and ends at
    // Mix's maximum of 100. Parameters 3 and 4 keep 10 and 0, since neither belongs to slot 0. The
    // name is still taken over as "Loaded".
    const auto chunk = chunkOfText (stateWith ("<param name=\"Gain\" value=\"nan\"/>"
                                           "<param name=\"Mix\" value=\"1e300\"/>"
                                           "<param name=\"Mode\" value=\"banana\"/>"
                                           "<param name=\"Room\" value=\"-inf\"/>"
                                           "<param name=\"No Such\" value=\"1\"/>"
                                           "<param value=\"7\"/>"
                                           "<param name=\"Meter\" value=\"1\"/>"));
    plugin->setStateInformation (chunk.getData(), (int) chunk.getSize());

    for (int index = 0; index < 5; ++index)
    {
        const float value = plugin->manager().getParameter (index)->getNormalisedValue();
        // The range test alone already fails for NaN, because comparisons with NaN are false;
        // isfinite() states the rule outright.
        EXPECT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f) << index;
    }
    EXPECT_EQ (plugin->text (1).getFloatValue(), 100.0f);
    EXPECT_EQ (plugin->text (3).getFloatValue(), 10.0f);
    EXPECT_EQ (plugin->text (4).getFloatValue(), 0.0f);
    EXPECT_EQ (plugin->getPresetSlotName (0), "Loaded");
}

TEST_F (PluginStateTest, MissingElementsLeaveTheirPartOfTheStateAlone)
{
    plugin->set (0, "-30");
    plugin->getMidiControlMap().assign (plugin->manager().getParameter (0), 3);

    // "ParametersState" is there but holds no preset, so slot 0 keeps -30, and the absent
    // "MidiControlMap" leaves controller 3 assigned.
    plugin->setStateXml (*juce::parseXML ("<PluginState application=\"StateTestPlugin\"><ParametersState/></PluginState>"));
    EXPECT_EQ (plugin->text (0).getFloatValue(), -30.0f);
    EXPECT_EQ (plugin->getMidiControlMap().getParameterOn (3), plugin->manager().getParameter (0));

    // Here the element is present but empty, which counts as a map without assignments and clears
    // controller 3.
    plugin->setStateXml (*juce::parseXML ("<PluginState application=\"StateTestPlugin\">"
                                          "<MidiControlMap name=\"StateTestPlugin\"/></PluginState>"));
    EXPECT_EQ (plugin->getMidiControlMap().getParameterOn (3), nullptr);
}

TEST_F (PluginStateTest, TheEditorElementIsAppliedOnTheMessageThreadWhenAHostThreadSetsTheState)
{
    auto* editor = plugin->recordingEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->scale.load(), 1.5); // from the built-in default state
    // Starting up has already restored the editor from the default state, so the test counts from
    // here rather than from zero.
    const int restoresBefore = editor->restoreCount.load();

    const auto chunk = chunkOfText ("<PluginState application=\"StateTestPlugin\"><Editor systemScale=\"3\"/></PluginState>");
    std::thread host ([&] { plugin->setStateInformation (chunk.getData(), (int) chunk.getSize()); });
    // After the join the state has been set completely, but this thread has not yet handled
    // messages, so the editor must still be untouched.
    host.join();

    EXPECT_EQ (editor->restoreCount.load(), restoresBefore);
    // Until the message thread gets to it, a saved state already carries the new element.
    auto pending = plugin->createStateXml (false);
    // The editor still has 1.5 at this point, so 3 can only come from the element that is waiting
    // for it. A save in this gap would otherwise lose the new setting.
    EXPECT_EQ (pending->getChildByName ("Editor")->getDoubleAttribute ("systemScale"), 3.0);

    pumpPendingMessages();
    // Exactly one more: the waiting element is applied once and then done with.
    EXPECT_EQ (editor->restoreCount.load(), restoresBefore + 1);
    EXPECT_EQ (editor->scale.load(), 3.0);
    EXPECT_TRUE (editor->restoredOnMessageThread.load());
}

TEST_F (PluginStateTest, TheUserDefaultStateIsAWellFormedFileUsedByTheNextInstanceUntilRestored)
{
    plugin->set (1, "77");
    ASSERT_TRUE (plugin->saveDefaultState());

    const auto file = plugin->getDefaultStateFile();
    EXPECT_EQ (file.getFileName(), "StateTestPlugin.ini");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto text = bytes.toString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    // Once the "\r\n" pairs are gone, any "\n" left over would be a bare line ending.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    auto next = statetest::startPlugin();
    EXPECT_EQ (next->text (1).getFloatValue(), 77.0f);
    // The saved state also becomes the parameter's default: it matches 77, not the built-in 25.
    EXPECT_EQ (next->manager().getDefaultNormalisedValue (1), next->manager().getParameter (1)->getNormalisedValue());

    // Acts on the running instance as well as on the file: the value falls back to 25 at once,
    // without a restart.
    next->restoreDefaultState();
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (next->text (1).getFloatValue(), 25.0f);
    next.reset();

    auto fresh = statetest::startPlugin();
    EXPECT_EQ (fresh->text (1).getFloatValue(), 25.0f);
    EXPECT_EQ (fresh->getPresetSlotName (0), "Start");

    // A broken default state file is ignored.
    file.replaceWithText ("<PluginState application=\"StateTestPlugin\"><Param");
    auto withBrokenFile = statetest::startPlugin();
    EXPECT_EQ (withBrokenFile->text (1).getFloatValue(), 25.0f);
}

TEST_F (PluginStateTest, TheDumpFileRoundTripsTheState)
{
    plugin->set (0, "-4");
    ASSERT_TRUE (plugin->saveStateDump());
    EXPECT_EQ (plugin->getStateDumpFile().getFileName(), "StateTestPlugin.dump");

    // Moves Gain away from the dumped value, so the -4 below must come from the file.
    plugin->set (0, "0");
    plugin->loadStateDump();
    EXPECT_EQ (plugin->text (0).getFloatValue(), -4.0f);
    // The fixture removes only the default state file, so the dump has to be cleared here.
    plugin->getStateDumpFile().deleteFile();
}

TEST_F (PluginStateTest, APlugInWithAHostAutomationMapKeepsItInTheState)
{
    // The override is reached through a virtual call, so the instance is built as this type first
    // and started afterwards.
    struct MappedPlugin : Plugin
    {
        bool supportsHostAutomationMap() override { return true; }
    };
    MappedPlugin mapped;
    mapped.start();
    ASSERT_NE (mapped.getHostSlotParameter (0), nullptr);
    auto* firstMapped = mapped.getHostSlotParameter (0);

    auto state = mapped.createStateXml (false);
    juce::StringArray tags;
    for (auto* child : state->getChildIterator())
        tags.add (child->getTagName());
    // If "HostAutomationMap" were missing, indexOf() would give -1, which no index plus one can
    // equal.
    EXPECT_EQ (tags.indexOf ("HostAutomationMap"), tags.indexOf ("MidiControlMap") + 1);

    // Emptied first, so the same parameter in slot 0 afterwards proves that the state brought it
    // back.
    mapped.clearHostAutomationMap();
    ASSERT_EQ (mapped.getHostSlotParameter (0), nullptr);
    mapped.setStateXml (*state);
    EXPECT_EQ (mapped.getHostSlotParameter (0), firstMapped);
    // The instance is local, so its pending messages are delivered while it still exists.
    pumpPendingMessages();
}

TEST_F (PluginStateTest, AHostWriteWhileItsPositionIsRestoredLeavesAPositionThatGivesTheValue)
{
    // Every position from 0.5 up gives the top of the range, so a state keeps the one the host
    // left there. The host writes the parameter on a thread of its own just while the restore
    // checks the saved position against the value: the position must then follow the host's
    // write, never stay paired with the value the host wrote over.
    struct HostWritesMidCheck : FloatParameter
    {
        // The range ends at 10 while a position n maps to 20 * n, so 0.5 and 0.95 both give 10.
        // Going back from 10 yields only 0.5, which is why the position has to be saved beside the
        // value.
        HostWritesMidCheck() : FloatParameter (6, "Clipped", 0.0f, 10.0f, 10.0f) { isAutomatable = true; }
        float fromNormalised (float n) const override
        {
            // exchange() lets the write happen once, so a conversion made by the write itself does
            // not start another thread. The join holds the restore in mid-check until the write is
            // complete; it would hang if the check held a lock that the write needs.
            if (hostWritesNow.exchange (false))
                std::thread ([this] { const_cast<HostWritesMidCheck*> (this)->setNormalisedValue (0.2f, false); }).join();
            return 20.0f * n;
        }
        float toNormalised (float v) const override { return v / 20.0f; }
        mutable std::atomic<bool> hostWritesNow { false };
    };
    auto* clipped = new HostWritesMidCheck();
    ASSERT_TRUE (plugin->manager().addParameter (clipped));

    // exactFloat() is used because the position is compared below with EXPECT_EQ, so the text must
    // read back as the very same float.
    const auto chunk = chunkOfText (R"(<PluginState application="StateTestPlugin"><HostPositions>)"
                                    R"(<Position name="Clipped" value=")" + NumberText::exactFloat (0.95f) + R"("/>)"
                                    R"(</HostPositions></PluginState>)");
    plugin->setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (clipped->getNormalisedValue(), 0.95f) << "the saved position holds the value";

    // 0.7 maps to 14 and is clipped to 10, the same value that the saved 0.95 gives, so the
    // restore has reason to put 0.95 back. The host then writes 0.2 in the middle of that.
    clipped->setNormalisedValue (0.7f, false);
    clipped->hostWritesNow.store (true);
    plugin->setStateInformation (chunk.getData(), (int) chunk.getSize());
    // If the flag were still set, fromNormalised() was not called during the restore and the
    // checks below would prove nothing.
    EXPECT_FALSE (clipped->hostWritesNow.load()) << "the host's write never came";
    // 20 * 0.2 gives 4. A restore acting on its outdated check would pair this value with position
    // 0.95.
    EXPECT_EQ (clipped->getValue(), 4.0f);
    EXPECT_EQ (clipped->getNormalisedValue(), 0.2f);
}

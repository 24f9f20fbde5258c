// The room the user shapes over a reverb model (a microphone or speaker moved in the room view):
// the model's name shows it, and the host's state and a saved preset give it back.
#include "core/content/ContentSource.h"
#include "core/content/PresetChangeDetector.h"
#include "core/parameters/ParameterManager.h"
#include "effect/Korvalin.h"
#include "tests/support/DoublingCost.h"
#include "tests/support/KorvalinInstance.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestDataFolders.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Index = KorvalinParameterIndex;

// The name as the model slot shows it for an unedited room. An edited room shows it with "*" in
// front, which the tests add to this string themselves.
const char* const defaultModel = "Session Room - S1 M2 L-R";
const char* const otherModel = "Cathedral - S1 M2 L-R";

// Captures what the parameters hold at this moment, so a call before and one after a step show
// what the step did to the room.
Preset roomOf (Korvalin& plugin)
{
    Preset room;
    plugin.capturePreset (&room, Korvalin::reverbModelSlot);
    return room;
}

// Writes the room as one line of index=text pairs, for example "5=12.34 6=56.78", so that a failed
// comparison prints both rooms whole. The preset's name is left out: a marked and an unmarked room
// with the same values are equal here.
juce::String textsOf (const Preset& room)
{
    juce::StringArray texts;
    for (const auto& value : room.getValues())
        texts.add (juce::String (value.index) + "=" + value.text);
    return texts.joinIntoString (" ");
}

/** The main preset of a state document, as the host stores it. */
const juce::XmlElement* mainPreset (const juce::XmlElement& state)
{
    // Looks at direct children only, so the room's own Preset element, which lies deeper under
    // ExtraData, is not mistaken for the main one. The result is null when a level is absent, and
    // it points into the document passed in, which has to outlive it.
    const auto* parametersState = state.getChildByName ("ParametersState");
    return parametersState != nullptr ? parametersState->getChildByName ("Preset") : nullptr;
}

// Each test starts from an unedited default model, with the texts of its room at hand to tell an
// edited room from the model's own.
class KorvalinRoomEditsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useTemporaryDataFolders();
        useFactoryContentAsAppData();
        plugin = startKorvalin();
        // Taken right after the start, before a test can move anything. It is plain text, so it
        // stays valid when a test replaces the plug-in.
        modelsRoom = textsOf (roomOf (*plugin));
    }

    void TearDown() override
    {
        stop();
        useTemporaryDataFolders();
    }

    // Apart from TearDown, a test calls this halfway through to go on with a new instance. The
    // plug-in pointer is null afterwards, so another start has to follow before any of the helpers
    // below is used.
    void stop()
    {
        plugin->deleteEditor();
        plugin.reset();
        pumpPendingMessages();
    }

    // The reference belongs to the current instance and must not be kept across stop().
    Parameter& parameter (int index) { return *plugin->getParameterManager().getParameter (index); }

    /** What the room view writes when the user lets go of M1: x, then y, each with notification. */
    void moveMicrophone (float x, float y)
    {
        parameter (Index::mic1X).setValue (x, true);
        parameter (Index::mic1Y).setValue (y, true);
        // The names and marks are read only after this, once whatever the two changes queued has
        // run.
        pumpPendingMessages();
    }

    // Includes the "*" of an edited room, so comparing with the bare name also checks that the
    // mark is absent.
    juce::String modelName() { return plugin->getPresetSlotName (Korvalin::reverbModelSlot); }

    std::unique_ptr<juce::XmlElement> state() { return plugin->createStateXml (false); }

    // The text has to be well-formed XML, since the parser's result is dereferenced without a test
    // for null.
    void restore (const juce::String& xml) { plugin->setStateXml (*juce::parseXML (xml)); }

    std::unique_ptr<Korvalin> plugin;
    juce::String modelsRoom; // the default model's room as loaded
};
} // namespace

TEST_F (KorvalinRoomEditsTest, AMovedMicrophoneMarksTheModelUntilItIsBackWhereTheModelHasIt)
{
    // Kept before the move, so that the very same values can be written back later.
    const auto x = parameter (Index::mic1X).getValue(), y = parameter (Index::mic1Y).getValue();
    ASSERT_EQ (modelName(), defaultModel);

    moveMicrophone (12.34f, 56.78f);
    EXPECT_EQ (modelName(), juce::String ("*") + defaultModel);
    EXPECT_TRUE (plugin->getPresetChangeDetector (Korvalin::reverbModelSlot)->isModified());
    EXPECT_EQ (plugin->getPresetSlotName (0), "*Clean Stage") << "the preset's sound changed with its room";

    // The mark comes from comparing values and not from remembering that something moved: with
    // both coordinates equal to the model's again, it disappears.
    moveMicrophone (x, y);
    EXPECT_EQ (modelName(), defaultModel);
    EXPECT_FALSE (plugin->getPresetChangeDetector (Korvalin::reverbModelSlot)->isModified());
}

TEST_F (KorvalinRoomEditsTest, TheHostsStateKeepsTheMovedRoomAndAFreshInstanceRestoresItMarked)
{
    moveMicrophone (12.34f, 56.78f);
    const auto moved = textsOf (roomOf (*plugin));
    // If the move had changed nothing, the comparisons after the restart would pass without any
    // room having been restored.
    ASSERT_NE (moved, modelsRoom);

    juce::MemoryBlock chunk;
    // Goes through the binary chunk that a host stores, so the packing and unpacking of the XML
    // are covered too.
    plugin->getStateInformation (chunk);
    const auto saved = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    ASSERT_NE (saved, nullptr);
    const auto* preset = mainPreset (*saved);
    ASSERT_NE (preset, nullptr);
    EXPECT_TRUE (preset->toString().contains ("<param name=\"Reverb Model\" value=\"Session Room - S1 M2 L-R\"/>"))
        << "any build finds the model by this name";
    // The edited room is a second Preset inside the main preset's ExtraData. Both pointers lead
    // into the saved document, which stays alive until the end of the test.
    const auto* kept = preset->getChildByName ("ExtraData") != nullptr ? preset->getChildByName ("ExtraData")->getChildByName ("Preset") : nullptr;
    ASSERT_NE (kept, nullptr);
    EXPECT_EQ (kept->getStringAttribute ("name"), defaultModel);
    EXPECT_TRUE (kept->toString().contains ("<param name=\"Mic 1 X\" value=\"12.34\"/>")) << kept->toString();

    // A fresh instance that loaded another model meanwhile.
    stop();
    plugin = startKorvalin();
    // Loads a different model first, so that the room and name found afterwards can only come from
    // the restored state.
    plugin->loadPresetByName (otherModel, Korvalin::reverbModelSlot);
    plugin->setStateInformation (chunk.getData(), (int) chunk.getSize());
    pumpPendingMessages();

    EXPECT_EQ (textsOf (roomOf (*plugin)), moved);
    EXPECT_EQ (modelName(), juce::String ("*") + defaultModel);
    EXPECT_EQ (plugin->getPresetSlotInfo (Korvalin::reverbModelSlot).path, juce::String ("Factory/") + defaultModel);

    // Saved again unchanged, the state is the same; the model loaded again is the model's room.
    EXPECT_EQ (state()->toString(), saved->toString());
    // Asking for the model that is already named still loads it: the edit is dropped, the mark
    // goes, and the next state carries no ExtraData.
    plugin->loadPresetByName (defaultModel, Korvalin::reverbModelSlot);
    pumpPendingMessages();
    EXPECT_EQ (textsOf (roomOf (*plugin)), modelsRoom);
    EXPECT_EQ (modelName(), defaultModel);
    EXPECT_EQ (mainPreset (*state())->getChildByName ("ExtraData"), nullptr) << "an unedited room is the model's";
}

TEST_F (KorvalinRoomEditsTest, StatesWithoutTheRoomOrWithOneThatDoesNotFitLoadAsBefore)
{
    // The extra data follows the parameters inside the main preset. The volume of -3 is there to
    // show that no room data can change the mix.
    const auto stateWith = [] (const juce::String& extraData) {
        return "<PluginState application=\"Korvalin\"><ParametersState><Preset name=\"Named\"><Parameters>"
               "<param name=\"Output Volume\" value=\"-3\"/>"
               "<param name=\"Reverb Model\" value=\"Session Room - S1 M2 L-R\"/></Parameters>"
               + extraData + "</Preset></ParametersState></PluginState>";
    };
    // The flag says whether the extra data counts as an edit of the named model. Where it is
    // false, the model's own room is expected.
    struct Case
    {
        const char* what;
        juce::String extraData;
        bool marked;
    };
    // Only the last room carries the name of the model the state asks for, so only that one is
    // taken up. The one named after the cathedral would put Mic 1 X at 1, but it is ignored
    // because the names differ.
    const Case cases[] = {
        { "an older state", "", false },
        { "an empty element", "<ExtraData/>", false },
        { "another program's data", "<ExtraData><Notes text=\"x\"/></ExtraData>", false },
        { "a room of another model", "<ExtraData><Preset name=\"Cathedral - S1 M2 L-R\"><Parameters>"
                                     "<param name=\"Mic 1 X\" value=\"1\"/></Parameters></Preset></ExtraData>", false },
        { "values beyond the room and its ranges",
          "<ExtraData><Preset name=\"Session Room - S1 M2 L-R\"><Parameters><param name=\"Output Volume\" value=\"-60\"/>"
          "<param name=\"Mic 1 X\" value=\"1e30\"/><param name=\"Mic 1 Y\" value=\"NaN\"/><param name=\"No Such\" value=\"1\"/>"
          "</Parameters><ExtraData><Preset name=\"Session Room - S1 M2 L-R\"><Parameters><param name=\"Mic 2 X\" value=\"3\"/>"
          "</Parameters></Preset></ExtraData></Preset></ExtraData>", true },
    };

    // Read while the default model's room is untouched. The nested preset in the last case tries
    // to set this parameter to 3.
    const auto mic2X = parameter (Index::mic2X).getText();
    for (const auto& test : cases)
    {
        SCOPED_TRACE (test.what);
        // The first restore names the cathedral and carries no extra data, which also clears away
        // the room of the case before.
        restore (stateWith ({}).replace ("Session Room", "Cathedral")); // so that the model loads again
        restore (stateWith (test.extraData));
        pumpPendingMessages();

        EXPECT_EQ (modelName(), (test.marked ? "*" : "") + juce::String (defaultModel));
        EXPECT_FLOAT_EQ (parameter (Index::outputVolume).getValue(), -3.0f) << "the room never sets the mix";
        EXPECT_EQ (parameter (Index::mic2X).getText(), mic2X) << "a room's own nested data is not read";
        // The last case gives "NaN" for this coordinate, and such a value must not reach the
        // parameter.
        EXPECT_TRUE (std::isfinite (parameter (Index::mic1Y).getValue()));
        // Traced for the last case: 1e30 lies far above the range and ends at its upper limit of
        // 100, which differs from the model's value and so sets the mark.
        if (test.marked)
            EXPECT_FLOAT_EQ (parameter (Index::mic1X).getValue(), 100.0f) << "clamped to the room's range";
        else
            EXPECT_EQ (textsOf (roomOf (*plugin)), modelsRoom);
    }
}

TEST_F (KorvalinRoomEditsTest, AUserPresetSavedAfterAMoveBringsTheRoomBackAndOtherLoadsReplaceIt)
{
    moveMicrophone (12.34f, 56.78f);
    const auto moved = textsOf (roomOf (*plugin));
    auto* user = plugin->getUserContent (0);
    ASSERT_NE (user, nullptr);
    // Saves the current settings, and with them the moved room, since the model is marked as
    // edited at this point.
    ASSERT_TRUE (user->saveItem ("Moved Room"));
    const auto file = plugin->getContentFolder (0).getChildFile ("Moved Room.kvprs");
    EXPECT_TRUE (file.loadFileAsString().contains ("value=\"Session Room - S1 M2 L-R\"")) << "the model's name unmarked";
    EXPECT_TRUE (file.loadFileAsString().contains ("<ExtraData>"));

    // Another preset, then another model: each replaces the room with its model's.
    plugin->loadPresetByName ("Concert Hall Balcony", 0);
    pumpPendingMessages();
    // The preset's own model is not spelled out here; it is enough that its name has no mark and
    // that the moved room is gone.
    const auto balconyModel = modelName();
    EXPECT_FALSE (balconyModel.startsWith ("*"));
    EXPECT_NE (textsOf (roomOf (*plugin)), moved);

    // The saved room returns as an edit of its model, so the model's name is marked. The preset's
    // name is not, because the moved room is part of what was saved.
    user->loadItem ("Moved Room");
    pumpPendingMessages();
    EXPECT_EQ (textsOf (roomOf (*plugin)), moved);
    EXPECT_EQ (modelName(), juce::String ("*") + defaultModel);
    EXPECT_EQ (plugin->getPresetSlotName (0), "Moved Room") << "a preset just loaded is not modified";

    plugin->loadPresetByName (otherModel, Korvalin::reverbModelSlot);
    pumpPendingMessages();
    EXPECT_EQ (modelName(), otherModel);

    // The same preset again, though its name and path are the loaded ones: the room had changed.
    user->loadItem ("Moved Room");
    pumpPendingMessages();
    EXPECT_EQ (textsOf (roomOf (*plugin)), moved);
    // Naming the model that is already in the slot drops the room the preset brought.
    plugin->loadPresetByName (defaultModel, Korvalin::reverbModelSlot);
    pumpPendingMessages();
    EXPECT_EQ (textsOf (roomOf (*plugin)), modelsRoom) << "the same model loaded again is the model's room";
    EXPECT_EQ (modelName(), defaultModel);
}

TEST_F (KorvalinRoomEditsTest, TheInitPresetAndTheModelSnapshotKeepTheMovedRoom)
{
    moveMicrophone (12.34f, 56.78f);
    const auto moved = textsOf (roomOf (*plugin));
    // The snapshot has to hold the edited values and not just the model's name, since the name
    // alone would bring back the unedited room.
    const auto snapshot = plugin->captureReverbModel();

    // The other model replaces both room and name before the snapshot is put back, so neither can
    // simply have been left over.
    plugin->loadPresetByName (otherModel, Korvalin::reverbModelSlot);
    plugin->restoreReverbModel (snapshot);
    pumpPendingMessages();
    EXPECT_EQ (textsOf (roomOf (*plugin)), moved);
    EXPECT_EQ (modelName(), juce::String ("*") + defaultModel);

    // A preset loaded with the room keeps it as the values that "Init" returns to.
    ASSERT_TRUE (plugin->getUserContent (0)->saveItem ("Init Room"));
    plugin->getUserContent (0)->loadItem ("Init Room");
    // Moves away from the room the preset was loaded with. Init has to return to 12.34 and 56.78,
    // not to the position the model gives the microphone.
    moveMicrophone (70.0f, 70.0f);
    plugin->loadInitPreset (0);
    pumpPendingMessages();
    EXPECT_EQ (textsOf (roomOf (*plugin)), moved);
    EXPECT_EQ (modelName(), juce::String ("*") + defaultModel);
}

TEST_F (KorvalinRoomEditsTest, AStatesRoomCostsLinearlyInItsSize)
{
    // Builds a room that sets the same parameter over and over, with values running from 0 to 99
    // and starting again: entry 250 has the value 50. The list may be as long as wanted while the
    // room keeps its few parameters.
    const auto stateWithRoom = [] (int values) {
        juce::MemoryOutputStream room; // a String grown by appending copies itself each time
        for (int i = 0; i < values; ++i)
            room << "<param name=\"Mic 1 X\" value=\"" << juce::String (i % 100) << "\"/>";
        return juce::parseXML ("<PluginState application=\"Korvalin\"><ParametersState><Preset name=\"Big\"><Parameters>"
                               "<param name=\"Reverb Model\" value=\"Session Room - S1 M2 L-R\"/></Parameters><ExtraData>"
                               "<Preset name=\"Session Room - S1 M2 L-R\"><Parameters>" + room.toString()
                               + "</Parameters></Preset></ExtraData></Preset></ParametersState></PluginState>");
    };

    // The document is parsed before the inner function is returned, so that function does nothing
    // but apply the state. It holds the document through a shared pointer, which keeps the
    // function copyable.
    const auto ratio = doublingCostRatio (20000, [&] (int values) {
        return [this, state = std::shared_ptr<juce::XmlElement> (stateWithRoom (values))] {
            plugin->setStateXml (*state);
        };
    }, 3);
    RecordProperty ("doublingRatio", juce::String (ratio, 2).toStdString());
    // Twice the values should take about twice the time, whereas a load that went through the
    // whole list again for each value would come near four times.
    EXPECT_LT (ratio, linearCostLimit);
    // Shows that the large rooms were really applied and not skipped, which would have been fast
    // as well.
    EXPECT_EQ (modelName(), juce::String ("*") + defaultModel);
}

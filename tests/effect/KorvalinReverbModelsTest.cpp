// Reverb models and presets from the factory packages and the user's folder, as the plug-in object
// finds and loads them.
#include "core/content/ContentSource.h"
#include "core/content/PresetChangeDetector.h"
#include "core/parameters/ParameterManager.h"
#include "core/state/ShownName.h"
#include "effect/Korvalin.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/KorvalinInstance.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestDataFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <utility>

namespace
{
// A fresh instance already plays the first model, so a test that must see a change loads the
// second. The log message about a missing model quotes the first as the one that plays in its
// place.
const char* const defaultModel = "Session Room - S1 M2 L-R";
const char* const otherModel = "Cathedral - S1 M2 L-R";

// Takes the owning pointer by reference and leaves it null. The editor goes before the plug-in it
// belongs to, and messages still queued at that point run here instead of during a later test.
void stop (std::unique_ptr<Korvalin>& plugin)
{
    plugin->deleteEditor();
    plugin.reset();
    pumpPendingMessages();
}

// Every parameter of the preset shows the text that the preset's value gives it, compared through a
// scratch copy of the parameter so that number formatting does not matter.
void expectParametersHold (ParameterManager& manager, const Preset& preset)
{
    // Without this an empty preset would pass unchecked, and factoryModel returns one when there
    // is no factory source. An ASSERT leaves only this helper, so the calling test goes on after a
    // failure.
    ASSERT_GT (preset.getNumValues(), 0);
    for (const auto& value : preset.getValues())
    {
        auto* parameter = manager.getParameter (value.index);
        ASSERT_NE (parameter, nullptr) << value.index;
        // The clone has an index and a name of its own, and its text is set without notification,
        // so the comparison leaves the plug-in's parameters alone. Two spellings of a number, such
        // as "7" and "7.00", come out alike once the same kind of parameter has read both.
        std::unique_ptr<Parameter> probe (parameter->clone (99999, "probe"));
        probe->setValueFromText (value.text, false);
        EXPECT_EQ (parameter->getText(), probe->getText()) << parameter->name;
    }
}

// Parses the model's text straight from the package and applies nothing, which gives the tests an
// expectation that does not depend on what the plug-in currently plays.
Preset factoryModel (Korvalin& plugin, const juce::String& name)
{
    auto* models = plugin.getFactoryContent (Korvalin::reverbModelSlot);
    if (models == nullptr)
        return {};
    return Preset (models->getItemText (name), plugin.getParameterManager(), false, name);
}

// The room as the parameters hold it now, edits included, whereas factoryModel gives it as the
// package has it.
Preset capturedRoom (Korvalin& plugin)
{
    Preset room;
    plugin.capturePreset (&room, Korvalin::reverbModelSlot);
    return room;
}

// The smallest state that names a model: one parameter and no room data. The name goes into the
// XML unescaped, so it must not contain a quote, an ampersand or an angle bracket.
juce::String stateNaming (const juce::String& model)
{
    return "<PluginState application=\"Korvalin\"><ParametersState><Preset name=\"Named\"><Parameters>"
           "<param name=\"Reverb Model\" value=\"" + model + "\"/></Parameters></Preset></ParametersState></PluginState>";
}

class KorvalinReverbModelsTest : public ::testing::Test
{
protected:
    // The folders and the factory content are set before the start because the plug-in loads its
    // default model while starting; set later, they would come too late for that load.
    void SetUp() override
    {
        useTemporaryDataFolders();
        useFactoryContentAsAppData();
        plugin = startKorvalin();
    }

    // The plug-in is stopped while the folders it was started with are still in place.
    void TearDown() override
    {
        stop (plugin);
        useTemporaryDataFolders();
    }

    // The text must be well-formed: juce::parseXML gives null for anything else, and the result is
    // dereferenced. The parsed document lives only until the call returns.
    void setState (const juce::String& xml) { plugin->setStateXml (*juce::parseXML (xml)); }

    std::unique_ptr<Korvalin> plugin;
};
} // namespace

TEST_F (KorvalinReverbModelsTest, ANewInstanceLoadsTheModelItsDefaultPresetNames)
{
    EXPECT_EQ (plugin->getPresetSlotName (0), "Clean Stage");
    EXPECT_EQ (plugin->getPresetSlotName (Korvalin::reverbModelSlot), defaultModel);
    // A slot's path is the name of the content source, a slash and the name of the item.
    EXPECT_EQ (plugin->getPresetSlotInfo (Korvalin::reverbModelSlot).path, juce::String ("Factory/") + defaultModel);

    // The expected values are read from the package, so a model whose name is shown but whose room
    // was never applied fails here.
    const auto model = factoryModel (*plugin, defaultModel);
    EXPECT_EQ (model.getNumValues(), 30);
    expectParametersHold (plugin->getParameterManager(), model);

    // The room's reset values are the loaded model's, and the mix preset is not marked modified.
    EXPECT_EQ (plugin->getPresetSlotName (0), "Clean Stage");
    EXPECT_FALSE (plugin->getPresetChangeDetector (0)->isModified());
}

TEST_F (KorvalinReverbModelsTest, AStateNamingAnotherModelLoadsIt)
{
    setState (stateNaming (otherModel));
    EXPECT_EQ (plugin->getPresetSlotName (Korvalin::reverbModelSlot), otherModel);
    expectParametersHold (plugin->getParameterManager(), factoryModel (*plugin, otherModel));
}

// A preset naming a model that is not installed sounds the same whatever played before: the room
// of the model the built-in default state names plays, under the missing name, which the saved
// state keeps without a room of its own; the log says so, in a line of bounded length whatever the
// name's. An empty name names no installed model either; only a preset without the value leaves
// the room as it is.
TEST_F (KorvalinReverbModelsTest, AModelNoPackageHoldsPlaysTheDefaultModelsRoomWhateverCameBeforeAndKeepsItsName)
{
    // Constructed before the first state is loaded, and emptied in each round just before the load
    // under test.
    CapturedLog log;

    const auto standIn = factoryModel (*plugin, defaultModel);
    // Moves a microphone with notification and lets the messages run, so that the change has been
    // handled as an edit before the next state arrives.
    const auto moveTheRoom = [this] {
        plugin->getParameterManager().getParameter (KorvalinParameterIndex::mic1X)->setValueFromText ("7", true);
        pumpPendingMessages();
    };
    // "fresh" does nothing. For the first missing name the instance has just started; for the
    // later names it still holds what the round before left, which must not matter either.
    const std::pair<const char*, std::function<void()>> histories[] = {
        { "fresh", [] {} },
        { "after another model", [this] { setState (stateNaming (otherModel)); } },
        { "after a moved room", [&] { setState (stateNaming (otherModel)); moveTheRoom(); } },
    };

    // An ordinary name, one of dashes only, an empty one and one of 1 << 20 = 1,048,576
    // characters. With three histories each, that makes twelve rounds.
    const juce::String missingNames[] = { "Gone Model - S9 M9 L-R", "---", "", juce::String::repeatedString ("m", 1 << 20) };
    for (const auto& missing : missingNames)
        for (const auto& [history, playBefore] : histories)
        {
            // The name is cut to 40 characters and its length is given instead, or a failure would
            // print a million characters.
            SCOPED_TRACE (missing.substring (0, 40) + " (" + juce::String (missing.length()) + " characters), " + history);
            playBefore();
            // The history may have logged lines of its own; only those of the next load count.
            log.lines.clear();
            setState (stateNaming (missing));
            pumpPendingMessages();

            expectParametersHold (plugin->getParameterManager(), standIn);
            EXPECT_EQ (plugin->getPresetSlotName (Korvalin::reverbModelSlot), missing) << "not marked edited, not renamed";
            EXPECT_FALSE (plugin->isReverbModelEdited());
            // The name is expected as shownName gives it, not in full: every log line has to stay
            // below 400 bytes, even for the longest name.
            const auto told = missing.isEmpty() ? juce::String ("the preset names no reverb model")
                                                : "the reverb model " + shownName (missing).quoted() + " is not installed";
            EXPECT_TRUE (log.lines.joinIntoString ("\n").contains (told + "; the room of \"" + defaultModel + "\" plays in its place"))
                << log.lines.joinIntoString ("\n").substring (0, 2000);
            for (const auto& line : log.lines)
                EXPECT_LT (line.getNumBytesAsUTF8(), 400u);

            Preset saved;
            plugin->capturePreset (&saved, 0);
            EXPECT_EQ (saved.findValueByIndex (Korvalin::reverbModelNameId).text, missing);
            EXPECT_EQ (saved.nestedEdit, nullptr) << "no room is saved under the missing model's name";
        }

    // A preset without the value names no model at all: the room stays as it is.
    setState (stateNaming (otherModel));
    // The room is moved away from the model's values first. Otherwise a load that quietly brought
    // the model's room back would look the same as one that left the room alone.
    moveTheRoom();
    const auto moved = capturedRoom (*plugin);
    setState ("<PluginState application=\"Korvalin\"><ParametersState><Preset name=\"Unnamed\"><Parameters>"
              "<param name=\"FX\" value=\"30\"/></Parameters></Preset></ParametersState></PluginState>");
    expectParametersHold (plugin->getParameterManager(), moved);
}

TEST_F (KorvalinReverbModelsTest, OnlyPresetsAppliedToTheMainSlotLoadAModel)
{
    // A model-slot item that also carries a model name is applied as it is: no model is loaded.
    auto room = factoryModel (*plugin, "Drum Booth - S1 M2 L-R");
    auto values = room.getValues();
    // The values now describe the drum booth but name the cathedral. If the name were acted on,
    // the cathedral's room would replace them and the comparison below would fail.
    values.insert (0, ParameterValue (Korvalin::reverbModelNameId, otherModel));
    room.setValues (values);
    room.name = "Own Room";
    plugin->applyPreset (&room, Korvalin::reverbModelSlot, true);
    expectParametersHold (plugin->getParameterManager(), factoryModel (*plugin, "Drum Booth - S1 M2 L-R"));
    EXPECT_EQ (plugin->getPresetSlotName (Korvalin::reverbModelSlot), "Own Room");
}

TEST_F (KorvalinReverbModelsTest, ReverbModelsComeOnlyFromTheFactoryPackageAndALoadLeavesThemUnmarked)
{
    auto* models = plugin->getFactoryContent (Korvalin::reverbModelSlot);
    ASSERT_NE (models, nullptr);
    EXPECT_TRUE (models->isReadOnly());
    EXPECT_EQ (models->getName(), "Factory");
    EXPECT_TRUE (models->getItemNames().contains (defaultModel));
    // The model slot has no user source at all, not an empty one, so callers have to expect null
    // here.
    EXPECT_EQ (plugin->getUserContent (Korvalin::reverbModelSlot), nullptr);
    EXPECT_EQ (plugin->findContentSource (otherModel, Korvalin::reverbModelSlot), models);
    EXPECT_NE (plugin->findContentItem (otherModel, Korvalin::reverbModelSlot), nullptr);
    EXPECT_EQ (plugin->findContentItem ("No Such Room", Korvalin::reverbModelSlot), nullptr);
    ASSERT_NE (plugin->getPresetChangeDetector (Korvalin::reverbModelSlot), nullptr);
    plugin->loadPresetByName (otherModel, Korvalin::reverbModelSlot);
    // The changed parameters may be reported through messages. Checking after these have run also
    // catches a mark that the load itself would set late.
    pumpPendingMessages();
    EXPECT_FALSE (plugin->getPresetChangeDetector (Korvalin::reverbModelSlot)->isModified());
    EXPECT_EQ (plugin->getPresetSlotName (Korvalin::reverbModelSlot), otherModel);
}

TEST_F (KorvalinReverbModelsTest, TheFactoryPresetsAreListedAndReadOnly)
{
    auto* factory = plugin->getFactoryContent (0);
    ASSERT_NE (factory, nullptr);
    EXPECT_EQ (factory->getName(), "Factory");
    EXPECT_TRUE (factory->isReadOnly());
    for (const auto* name : { "Clean Stage", "Cathedral Pad", "Tight Vocal Booth", "Warehouse Drums" })
        EXPECT_TRUE (factory->getItemNames().contains (name)) << name;
    // A read-only source refuses to save by returning false.
    EXPECT_FALSE (factory->saveItem ("Mine"));

    // A factory preset loads with the model it names.
    plugin->loadPresetByName ("Cathedral Pad", 0);
    EXPECT_EQ (plugin->getPresetSlotName (0), "Cathedral Pad");
    EXPECT_EQ (plugin->getPresetSlotInfo (0).path, "Factory/Cathedral Pad");
    // The model's name is read back from the loaded preset, so the test holds whichever model that
    // preset names.
    const auto modelName = plugin->getParameterManager().getParameterText (Korvalin::reverbModelNameId);
    EXPECT_EQ (plugin->getPresetSlotName (Korvalin::reverbModelSlot), modelName);
    expectParametersHold (plugin->getParameterManager(), factoryModel (*plugin, modelName));
}

TEST_F (KorvalinReverbModelsTest, AUserPresetSavedInOneInstanceIsListedAndPreferredInTheNext)
{
    auto* user = plugin->getUserContent (0);
    ASSERT_NE (user, nullptr);
    EXPECT_EQ (user->getName(), "User");
    EXPECT_FALSE (user->isReadOnly());
    // The value 61 is what later tells the user's version of the preset from the factory's.
    plugin->getParameterManager().findByName ("FX")->setValueFromText ("61", true);
    ASSERT_TRUE (user->saveItem ("Clean Stage")); // shadows the factory preset of that name
    const auto file = plugin->getContentFolder (0).getChildFile ("Clean Stage.kvprs");
    EXPECT_TRUE (file.existsAsFile());

    // The first instance is still running, so the second has to find the preset through the file
    // on disk.
    auto next = startKorvalin();
    auto* nextUser = next->getUserContent (0);
    // Reads the folder again, so that the listing does not depend on when it was last scanned.
    nextUser->rescan (true);
    EXPECT_TRUE (nextUser->getItemNames().contains ("Clean Stage"));
    EXPECT_EQ (next->findContentSource ("Clean Stage", 0), nextUser);
    // A name the user folder does not hold still leads to the factory source.
    EXPECT_EQ (next->findContentSource ("Cathedral Pad", 0), next->getFactoryContent (0));

    next->loadPresetByName ("Clean Stage", 0);
    EXPECT_EQ (next->getPresetSlotInfo (0).path, "User/Clean Stage");
    // The value has been written as text and read back, hence the small tolerance.
    EXPECT_NEAR (next->getParameterManager().findByName ("FX")->getValue(), 61.0f, 1.0e-3f);
    stop (next);
    // Left in place, the file would go on shadowing the factory preset of the same name.
    EXPECT_TRUE (file.deleteFile());
}

TEST (KorvalinWithoutFactoryContentTest, RunsOnTheTableDefaultsWithNoSources)
{
    useTemporaryDataFolders();
    useEmptyAppData();

    // The room values a plug-in without any content starts with are the parameter table's own.
    std::unique_ptr<Korvalin> bare (static_cast<Korvalin*> (createPlugin()));
    Preset tableDefaults;
    bare->capturePreset (&tableDefaults, Korvalin::reverbModelSlot);
    bare.reset();

    auto plugin = startKorvalin();
    EXPECT_EQ (plugin->getFactoryContent (Korvalin::reverbModelSlot), nullptr);
    EXPECT_EQ (plugin->getUserContent (Korvalin::reverbModelSlot), nullptr);
    EXPECT_EQ (plugin->getFactoryContent (0), nullptr);
    // The preset's name comes from the built-in default state, so it is there even though no
    // source holds such a preset.
    EXPECT_EQ (plugin->getPresetSlotName (0), "Clean Stage");
    expectParametersHold (plugin->getParameterManager(), tableDefaults);

    plugin->prepareToPlay (256, 48000.0);
    juce::AudioBuffer<float> audio (2, 256);
    audio.clear();
    // A single impulse in the left channel. Every sample that comes out on either side must be a
    // finite number, which a room set up from bad values could break.
    audio.setSample (0, 0, 1.0f);
    juce::MidiBuffer midi;
    plugin->processBlock (audio, midi, false);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (audio.getSample (channel, i)));
    stop (plugin);
}

TEST (KorvalinWithoutFactoryContentTest, AFactoryPresetPackageUnderAnotherNameIsFoundByItsName)
{
    useTemporaryDataFolders();
    TemporaryFolder appDataFolder;
    const auto appData = appDataFolder.folder;
    const auto presets = appData.getChildFile ("Presets");
    ASSERT_TRUE (presets.createDirectory());
    // Only the preset package is copied, under a different file name. The plug-in must still find
    // it, while the model slot stays without a source.
    ASSERT_TRUE (juce::File (KORVALIN_FACTORY_CONTENT_DIR).getChildFile ("Presets.zuntpkg")
                     .copyFileTo (presets.getChildFile ("Korvalin Factory Library.zuntpkg")));
    ::setenv ("KORVALIN_APPDATA_DIR", appData.getFullPathName().toRawUTF8(), 1);

    auto plugin = startKorvalin();
    auto* factory = plugin->getFactoryContent (0);
    ASSERT_NE (factory, nullptr);
    EXPECT_TRUE (factory->getItemNames().contains ("Cathedral Pad"));
    EXPECT_EQ (plugin->getFactoryContent (Korvalin::reverbModelSlot), nullptr);
    stop (plugin);

    useTemporaryDataFolders();
}

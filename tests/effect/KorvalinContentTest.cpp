// The product's content types and the state a new instance starts from.
#include "core/content/PresetChangeDetector.h"
#include "core/parameters/ParameterManager.h"
#include "effect/Korvalin.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestDataFolders.h"

#include <gtest/gtest.h>

namespace
{
// Gives each test a plug-in made by createPlugin() and taken through initEnvironment(),
// initialize() and finishInit() in that order, then runs the messages left pending, so tests see a
// settled instance.
class KorvalinContentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before the plug-in is created, so that start-up already works with the temporary
        // folders.
        useTemporaryDataFolders();
        plugin.reset (static_cast<Korvalin*> (createPlugin()));
        plugin->initEnvironment();
        plugin->initialize();
        plugin->finishInit();
        pumpPendingMessages();
    }

    void TearDown() override
    {
        plugin->getDefaultStateFile().deleteFile(); // later instances must start from the built-in state
        // The editor goes before its plug-in, and the pump after the reset runs what teardown
        // posted, so those messages don't carry over into the next test.
        plugin->deleteEditor();
        plugin.reset();
        pumpPendingMessages();
    }

    std::unique_ptr<Korvalin> plugin;
};
} // namespace

TEST_F (KorvalinContentTest, ANewInstanceHoldsTheCleanStagePresetUnmodified)
{
    EXPECT_EQ (plugin->getPresetSlotName (0), "Clean Stage");
    EXPECT_EQ (plugin->getPresetSlotInfo (0).tags, juce::StringArray ({ "Midsize", "Medium" }));
    EXPECT_FALSE (plugin->getPresetChangeDetector (0)->isModified());

    auto& manager = plugin->getParameterManager();
    EXPECT_EQ (manager.findByName ("Reverb Model")->getText(), "Session Room - S1 M2 L-R");
    EXPECT_EQ (manager.findByName ("Low Cut Side")->getText(), "On");
    EXPECT_NEAR (manager.findByName ("Late Volume")->getValue(), 3.73687f, 1.0e-4f);

    // The init preset and the parameter defaults are the default state's values.
    EXPECT_EQ (plugin->getInitPreset (0)->name, "Clean Stage");
    auto* fx = manager.findByName ("FX");
    // Compared exactly, because the test has not changed FX since start-up: the default has to be
    // the loaded value itself, not one close to it.
    EXPECT_EQ (manager.getDefaultNormalisedValue (fx->index), fx->getNormalisedValue());
}

TEST_F (KorvalinContentTest, PresetsAndReverbModelsAreTheTwoContentTypes)
{
    EXPECT_EQ (plugin->getNumPresetSlots(), 2);
    EXPECT_EQ (plugin->getContentTypeName (0), "Presets");
    EXPECT_EQ (plugin->getContentTypeName (1), "Reverb Models");
    EXPECT_EQ (plugin->getContentTypeName (2), "");
    EXPECT_EQ (plugin->getContentTypeByName ("Reverb Models"), 1);
    // The lookup respects case, and a name without a match gives -1.
    EXPECT_EQ (plugin->getContentTypeByName ("presets"), -1);
    EXPECT_EQ (plugin->getContentFileExtension (0), ".kvprs");
    EXPECT_EQ (plugin->getContentFileExtension (1), ".kvrvrb");
    // An index outside the two types falls back to the preset extension, just as the folder lookup
    // below falls back to the store itself.
    EXPECT_EQ (plugin->getContentFileExtension (5), ".kvprs");

    const auto store = plugin->getFolder ("UserStore");
    EXPECT_EQ (plugin->getContentFolder (1), store.getChildFile ("Reverb Models"));
    EXPECT_TRUE (plugin->getFolder ("Reverb Models").isDirectory());
    EXPECT_EQ (plugin->getContentFolder (2), store);

    const auto roomSlot = plugin->getPresetSlotParameters (1);
    EXPECT_EQ (roomSlot.getNumRanges(), 1);
    // The end of a juce::Range is exclusive: 17 to 47 covers indexes 17 to 46, so 47 - 17 = 30
    // parameters, the number of values captured from this slot below.
    EXPECT_EQ (roomSlot.getRange (0), juce::Range<int> (17, 47));
    ASSERT_NE (plugin->getPresetChangeDetector (1), nullptr);
    EXPECT_FALSE (plugin->getPresetChangeDetector (1)->isModified());
    EXPECT_EQ (plugin->getInitPresetName(), "- Init -");

    Preset model;
    plugin->capturePreset (&model, 1);
    EXPECT_EQ (model.getNumValues(), 30);
    EXPECT_EQ (model.version, "1.0");
}

TEST_F (KorvalinContentTest, ASavedDefaultStateIsUsedByTheNextInstanceUntilRestored)
{
    auto& manager = plugin->getParameterManager();
    manager.findByName ("FX")->setValueFromText ("61", true);
    ASSERT_TRUE (plugin->saveDefaultState());
    const auto file = plugin->getDefaultStateFile();
    EXPECT_EQ (file.getFileName(), "Korvalin.ini");
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));

    // Starts while the first instance still exists and picks up the state just saved, so its FX is
    // 61 rather than the built-in 26.8.
    std::unique_ptr<Korvalin> next (static_cast<Korvalin*> (createPlugin()));
    next->initEnvironment();
    next->initialize();
    next->finishInit();
    EXPECT_NEAR (next->getParameterManager().findByName ("FX")->getValue(), 61.0f, 1.0e-3f);

    // Restoring deletes the file and also puts the built-in values into the running instance,
    // without a restart.
    next->restoreDefaultState();
    EXPECT_FALSE (file.exists());
    EXPECT_NEAR (next->getParameterManager().findByName ("FX")->getValue(), 26.8f, 1.0e-3f);
    EXPECT_EQ (next->getPresetSlotName (0), "Clean Stage");
    // TearDown() looks after the fixture's plug-in alone, so this second one has its editor
    // deleted by hand.
    next->deleteEditor();
}

TEST_F (KorvalinContentTest, TheBuiltInDefaultStateIsOneWholeCrLfDocumentOfTheAnsweredSize)
{
    const auto size = plugin->getDefaultStateSize();
    ASSERT_GT (size, 0);
    const juce::String text (juce::CharPointer_UTF8 (static_cast<const char*> (plugin->getDefaultStateData())),
                             (size_t) size);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (text.trimEnd().endsWith ("</PluginState>")); // the size neither cuts nor overruns it
    // With each CR LF pair removed, a line feed that remains had no carriage return before it:
    // "a\r\nb\n" would leave "ab\n".
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (plugin->isValidStateXml (*xml));
}

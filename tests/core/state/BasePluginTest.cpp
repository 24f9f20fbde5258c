/*
 * Takes TestPlugin through the life of a BasePlugin: start-up, prepare, block processing, saving
 * and restoring state, and the editor. Many tests change one started instance, hand its state to a
 * second one as a chunk, an XML element or a file, and check what arrives there. Instances use the
 * same user data folder, so a file left by one is seen by the next. An editor that could not be
 * built at start-up needs the message queue to be pumped before it appears.
 */
#include "core/parameters/ParameterManager.h"
#include "core/state/EditorShell.h"
#include "tests/support/MessagePump.h"
#include "tests/core/state/TestPlugin.h"

#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

#include <thread>

namespace
{
const juce::String passPhrase = "correct horse battery staple for test builds!!";

// Construction and startUp are separate steps. The version text test skips the second one, since
// that text is available without it.
std::unique_ptr<TestPlugin> startedPlugin (TestPlugin::Settings settings = {})
{
    auto plugin = std::make_unique<TestPlugin> (settings);
    plugin->startUp();
    return plugin;
}

juce::File superpowersFile() { return getTestUserDataFolder().getChildFile ("superpowers"); }
} // namespace

TEST (BasePlugin, developerModeNeedsTheExactDigestAndNeverOpensOnMaster)
{
    // The file has to hold exactly this lower-case hex text; one trailing newline or upper-case
    // digits are enough to fail.
    const auto digest = juce::MD5 (passPhrase.toUTF8()).toHexString();
    const struct { const char* branch; juce::String fileText; bool expected; } cases[] = {
        { "feature/x", digest, true },
        { "feature/x", digest + "\n", false },
        { "feature/x", digest.toUpperCase(), false },
        { "master", digest, false },
    };

    for (const auto& c : cases)
    {
        TestPlugin::Settings settings;
        settings.branch = c.branch;
        settings.passPhrase = passPhrase;
        auto plugin = startedPlugin (settings);
        // Written after start-up, so the first case passes only if the file is read when the mode
        // is asked for, not once at the start.
        superpowersFile().replaceWithText (c.fileText);
        EXPECT_EQ (plugin->isDeveloperModeEnabled(), c.expected) << c.branch << " " << c.fileText;
    }

    superpowersFile().deleteFile();
    TestPlugin::Settings settings;
    settings.branch = "feature/x";
    settings.passPhrase = passPhrase;
    EXPECT_FALSE (startedPlugin (settings)->isDeveloperModeEnabled()) << "a missing file reads as empty text";

    // Without a pass phrase in the build, even the digest of an empty text unlocks nothing.
    settings.passPhrase = {};
    superpowersFile().replaceWithText (juce::MD5 (juce::String().toUTF8()).toHexString());
    EXPECT_FALSE (startedPlugin (settings)->isDeveloperModeEnabled());
    superpowersFile().deleteFile();
}

TEST (BasePlugin, logSuffixAndVersionTextFollowBranchAndVersion)
{
    // The slash in the branch name becomes a dash, since it would otherwise act as a folder
    // separator in the file name. An empty version drops out together with its dot.
    EXPECT_EQ (BasePlugin::makeLogFileSuffix ("feature/x", "1.0"), "feature-x.1.0.txt");
    EXPECT_EQ (BasePlugin::makeLogFileSuffix ("feature/x", ""), "feature-x.txt");

    // The version is shown only for the release branch that has one. Without a version, or on
    // master, the branch name takes its place.
    const struct { const char* branch; const char* version; const char* shown; } cases[] = {
        { "release/2", "1.2.3", "1.2.3" },
        { "release/2", "", "release/2" },
        { "master", "1.2.3", "master" },
    };
    for (auto c : cases)
    {
        TestPlugin::Settings settings;
        settings.branch = c.branch;
        settings.version = c.version;
        TestPlugin plugin (settings);
        const auto parts = juce::StringArray::fromTokens (plugin.getVersionString(), "|", {});
        // Asserted because the checks below read up to parts[4]. The first of the five fields is
        // not compared.
        ASSERT_EQ (parts.size(), 5);
        EXPECT_EQ (parts[1].trim(), "64bit");
        EXPECT_EQ (parts[2].trim(), c.shown);
        EXPECT_EQ (parts[3].trim(), "2026-12-16");
        EXPECT_EQ (parts[4].trim(), "c0ffee42");
    }
}

TEST (BasePlugin, aFolderNameRegisteredTwiceKeepsTheFirstFolderAndCreatesNothing)
{
    auto plugin = startedPlugin();
    const auto base = plugin->getTempFolder();
    EXPECT_TRUE (plugin->registerFolder ("Extra", base.getChildFile ("first"), false));
    // Uses true where the first call used false, so the check that "second" does not exist shows
    // that a refused name creates no folder even then.
    EXPECT_FALSE (plugin->registerFolder ("Extra", base.getChildFile ("second"), true));
    EXPECT_EQ (plugin->getFolder ("Extra"), base.getChildFile ("first"));
    EXPECT_FALSE (base.getChildFile ("second").exists());
    // An unregistered name gives an empty File, not some fallback folder.
    EXPECT_EQ (plugin->getFolder ("Unknown"), juce::File());

    EXPECT_EQ (plugin->getFolder ("UserData"), getTestUserDataFolder());
    EXPECT_TRUE (plugin->getFolder ("UserStore").isDirectory());
    EXPECT_TRUE (plugin->getFolder ("UserPresets").isDirectory());
}

TEST (BasePlugin, theTemporaryFolderLivesAsLongAsThePlugIn)
{
    juce::File folder;
    {
        // The plug-in is destroyed at the end of this block; only the path is kept, to look for
        // the folder afterwards.
        auto plugin = startedPlugin();
        folder = plugin->getTempFolder();
        EXPECT_TRUE (folder.isDirectory());
    }
    EXPECT_FALSE (folder.exists());
}

TEST (BasePlugin, prepareReportsWhatChangedAndClampsAbsurdValues)
{
    auto plugin = startedPlugin();

    plugin->prepareToPlay (512, 44100.0);
    EXPECT_TRUE (plugin->lastRateOrFirstTime) << "the first prepare always counts as a rate change";
    EXPECT_TRUE (plugin->lastBlockSizeChanged);

    plugin->prepareToPlay (512, 44100.0);
    EXPECT_FALSE (plugin->lastRateOrFirstTime);
    EXPECT_FALSE (plugin->lastBlockSizeChanged);

    // A rate that is zero, negative or not a number ends up as 44100, while a usable one outside
    // the limits moves to the nearer limit: 1.0 to the minimum, 1.0e12 to the maximum. Block sizes
    // of 0 and -5 become 1, and 1 << 30 is cut to the maximum.
    const struct { double rate; int block; double rateSeen; int blockSeen; } cases[] = {
        { 0.0, 0, 44100.0, 1 },
        { -96000.0, -5, 44100.0, 1 },
        { std::numeric_limits<double>::quiet_NaN(), 64, 44100.0, 64 },
        { 1.0e12, 1 << 30, BasePlugin::maximumSampleRate, BasePlugin::maximumBlockSize },
        { 1.0, 128, BasePlugin::minimumSampleRate, 128 },
    };
    for (auto c : cases)
    {
        // Returns to the same valid setup before each case, so that no case starts from the values
        // the previous one was clamped to.
        plugin->prepareToPlay (512, 44100.0);
        plugin->prepareToPlay (c.block, c.rate);
        EXPECT_EQ (plugin->getHostSampleRate(), c.rateSeen) << c.rate;
        EXPECT_EQ (plugin->getBlockSize(), c.blockSeen) << c.block;
    }
    EXPECT_TRUE (plugin->isPrepared());
}

TEST (BasePlugin, aBypassedBlockStillRunsTheProcessHookWithTheFlagSet)
{
    auto plugin = startedPlugin();
    juce::AudioBuffer<float> buffer (2, 16);
    juce::MidiBuffer midi;

    plugin->processBlock (buffer, midi, true);
    EXPECT_TRUE (plugin->lastBypassed);
    plugin->processBlock (buffer, midi, false);
    EXPECT_FALSE (plugin->lastBypassed);
    // Two blocks gave two hook calls, so the bypassed one was not skipped.
    EXPECT_EQ (plugin->processCalls, 2);
}

TEST (BasePlugin, theEditorExistsFromStartUpAndItsStateElementRoundTrips)
{
    auto plugin = startedPlugin();
    ASSERT_NE (plugin->getEditor(), nullptr);

    auto editorState = juce::parseXML (R"(<Editor systemScale="2"><Skin theme="Dark" name="1180x640"/><Browsers a="1"/></Editor>)");
    ASSERT_NE (editorState, nullptr);
    plugin->getEditor()->restoreEditorState (*editorState);

    auto state = plugin->createStateXml (false);
    auto other = startedPlugin();
    // Handing the XML to a second instance tests both directions: the first must have written the
    // editor element and the second must read it.
    other->setStateXml (*state);

    auto written = other->getEditor()->createEditorState (false);
    EXPECT_EQ (written->getDoubleAttribute ("systemScale"), 2.0);
    // No skin is installed here, so the one the state names is not taken up: the element names
    // the skin the editor asks for, none.
    ASSERT_NE (written->getChildByName ("Skin"), nullptr);
    EXPECT_EQ (written->getChildByName ("Skin")->getStringAttribute ("name"), "");
    EXPECT_NE (written->getChildByName ("Browsers"), nullptr);
}

TEST (BasePlugin, stateChunksRestorePresetParametersAndIgnoreForeignOrShortData)
{
    auto plugin = startedPlugin();
    plugin->parameter (0).setValueFromText ("7.5", true);
    plugin->parameter (1).setValueFromText ("On", true);
    plugin->parameter (3).setValueFromText ("0.75", true); // not a preset parameter

    juce::MemoryBlock chunk;
    plugin->getStateInformation (chunk);

    auto other = startedPlugin();
    other->setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (other->parameter (0).getText(), "7.5");
    EXPECT_EQ (other->parameter (1).getText(), "On");
    // Not the 0.75 set above: a parameter outside the preset does not travel in the chunk.
    EXPECT_EQ (other->parameter (3).getText(), "0.5");
    EXPECT_EQ (other->getSetStateCount(), 1);

    // Short, foreign and broken data change nothing but still count as a set.
    auto foreign = juce::parseXML (R"(<PluginState application="testplugin"><ParametersState><Preset><Parameters>
        <param name="Gain" value="1"/></Parameters></Preset></ParametersState></PluginState>)");
    // copyXmlToBinary wraps the XML in the usual JUCE chunk header, so this data can be decoded
    // and has to be turned down for its content.
    juce::MemoryBlock foreignChunk;
    juce::AudioProcessor::copyXmlToBinary (*foreign, foreignChunk);
    const char zero = 0;
    const char garbage[] = "garbage that is not a chunk";

    other->setStateInformation (&zero, 1);
    other->setStateInformation (foreignChunk.getData(), (int) foreignChunk.getSize());
    other->setStateInformation (garbage, (int) sizeof (garbage));
    // The size claims 100 bytes, so the null pointer itself has to be noticed before anything is
    // read.
    other->setStateInformation (nullptr, 100);
    EXPECT_EQ (other->parameter (0).getText(), "7.5");
    // One valid set and four refused ones: 1 + 4 = 5.
    EXPECT_EQ (other->getSetStateCount(), 5);
}

TEST (BasePlugin, theUserDefaultStateFileIsAppliedAtStartUpAndRestoringRemovesIt)
{
    auto plugin = startedPlugin();
    plugin->parameter (0).setValueFromText ("2", true);
    ASSERT_TRUE (plugin->saveDefaultState());
    ASSERT_TRUE (plugin->getDefaultStateFile().existsAsFile());

    auto next = startedPlugin();
    EXPECT_EQ (next->parameter (0).getText(), "2");
    // The text "2" corresponds to 0.2 normalised, so the default has moved along with the value
    // and is no longer that of "5".
    EXPECT_NEAR (next->getParameterManager().getDefaultNormalisedValue (0), 0.2f, 1.0e-6f)
        << "values after the default states become the defaults";

    // Removes the saved file; otherwise the instance started in the last check would come up with
    // 2 again instead of 5.
    next->restoreDefaultState();
    EXPECT_FALSE (next->getDefaultStateFile().existsAsFile());
    EXPECT_EQ (startedPlugin()->parameter (0).getText(), "5");
}

TEST (BasePlugin, aDefaultStateWriteCutShortLeavesNothingBehindAtTheNextStart)
{
    auto plugin = startedPlugin();
    const auto file = plugin->getDefaultStateFile();
    // What a kill in the middle of saveDefaultState leaves: the safe writer's temporary file.
    const auto leftover = file.getSiblingFile ("." + file.getFileName() + ".999999999-3.kvtmp");
    ASSERT_TRUE (leftover.replaceWithText ("half a state"));

    // The first instance was already started when the leftover appeared, so it takes a second
    // start to remove it.
    auto next = startedPlugin();
    EXPECT_FALSE (leftover.exists());
}

TEST (BasePlugin, aPlugInBuiltAwayFromTheMessageThreadGetsItsEditorThereWithTheStateSetMeanwhile)
{
    std::unique_ptr<TestPlugin> plugin;
    std::thread hostThread ([&plugin]
    {
        plugin = std::make_unique<TestPlugin>();
        plugin->startUp();
    });
    // After the join only the test thread touches the plug-in, so the rest of the test needs no
    // locking.
    hostThread.join();
    // No messages have been pumped so far, so an editor creation waiting in the queue cannot have
    // run yet.
    ASSERT_EQ (plugin->getEditor(), nullptr) << "components are only built on the message thread";

    auto state = plugin->createStateXml (false);
    // addChildElement takes ownership of the element, hence the release().
    state->addChildElement (juce::parseXML (R"(<Editor systemScale="3"><Skin theme="Light"/></Editor>)").release());
    plugin->setStateXml (*state);

    auto written = plugin->createStateXml (false);
    ASSERT_NE (written->getChildByName ("Editor"), nullptr) << "a waiting editor state is still saved";
    EXPECT_EQ (written->getChildByName ("Editor")->getDoubleAttribute ("systemScale"), 3.0);

    // Creation is delivered through the message queue. The limit of 100 rounds makes a missing
    // editor fail at the assertion below instead of hanging the test.
    for (int i = 0; i < 100 && plugin->getEditor() == nullptr; ++i)
        pumpPendingMessages();
    ASSERT_NE (plugin->getEditor(), nullptr);
    EXPECT_EQ (plugin->getEditor()->getSystemScale(), 3.0f);
}

TEST (BasePlugin, aProcessingQualityEnumGetsRealTimeAndOfflineClonesThatDriveIt)
{
    auto plugin = startedPlugin();
    auto& manager = plugin->getParameterManager();
    // The table has only the quality enum itself, parameter 4 here; start-up adds these two clones
    // under fixed ids.
    auto* realtime = manager.getParameter (BasePlugin::realtimeQualityId);
    auto* offline = manager.getParameter (BasePlugin::offlineQualityId);
    ASSERT_NE (realtime, nullptr);
    ASSERT_NE (offline, nullptr);
    EXPECT_EQ (realtime->name, "Real-time Processing Quality");
    EXPECT_EQ (offline->name, "Offline Processing Quality");
    EXPECT_EQ (realtime->getText(), "Normal");

    // The clones get different items, so the text of parameter 4 tells which of them drives it:
    // Draft means real-time, Best would mean offline.
    offline->setValueFromText ("Best", true);
    realtime->setValueFromText ("Draft", true);
    EXPECT_EQ (plugin->parameter (4).getText(), "Draft") << "real-time mode follows the real-time clone";

    // Setting the driven parameter directly leaves the real-time clone at Draft, and the next
    // prepare writes that back over Best.
    plugin->parameter (4).setValueFromText ("Best", true);
    plugin->prepareToPlay (256, 48000.0);
    EXPECT_EQ (plugin->parameter (4).getText(), "Draft") << "prepare re-applies the current mode's clone";
}

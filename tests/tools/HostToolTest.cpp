// korvalin-host driving the built bundle with a factory preset file, as the setup script does.
#include "tests/support/SignalMeasures.h"
#include "tests/support/StateDocument.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestDataFolders.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <utility>
#include <vector>

namespace
{
struct HostRun
{
    int exitCode = -1;
    juce::String output;
};

HostRun runHost (const juce::StringArray& arguments)
{
    const auto tool = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("korvalin-host");
    juce::StringArray command { tool.getFullPathName() };
    command.addArray (arguments);

    // The child inherits the environment: factory content from this build, user data in the test folder.
    useTemporaryDataFolders();
    useFactoryContentAsAppData();
    juce::ChildProcess process;
    HostRun run;
    if (process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        run.output = process.readAllProcessOutput();
        process.waitForProcessToFinish (60000);
        run.exitCode = (int) process.getExitCode();
    }
    useTemporaryDataFolders();
    return run;
}

juce::File factoryPresetFile (const juce::String& name)
{
    const auto sourceRoot = juce::File (KORVALIN_TEST_FIXTURES).getParentDirectory().getParentDirectory();
    return sourceRoot.getChildFile ("content/Presets").getChildFile (name + ".kvprs");
}
} // namespace

TEST (HostToolTest, APresetFileBecomesTheMainPresetWithItsModel)
{
    TemporaryFolder temp;
    const auto stateFile = temp.folder.getChildFile ("state.xml");
    const auto presetFile = factoryPresetFile ("Cathedral Pad");
    ASSERT_TRUE (presetFile.existsAsFile());

    const auto run = runHost ({ "state", KORVALIN_VST3_BUNDLE_PATH, "--preset", presetFile.getFullPathName(),
                                "--out", stateFile.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto state = juce::parseXML (stateFile);
    ASSERT_NE (state, nullptr);
    const auto* preset = mainPreset (*state);
    ASSERT_NE (preset, nullptr);
    const auto expected = juce::parseXML (presetFile);
    EXPECT_EQ (preset->getStringAttribute ("name"), "Cathedral Pad");
    EXPECT_EQ (preset->getStringAttribute ("tags"), expected->getStringAttribute ("tags"));
    for (const auto* name : { "FX", "Predelay Early", "Low Cut Freq", "Reverb Model" })
        EXPECT_EQ (valueIn (*preset, name), valueIn (*expected, name)) << name;
}

TEST (HostToolTest, AFileThatIsNoPresetIsRefused)
{
    TemporaryFolder temp;
    const auto notAPreset = temp.folder.getChildFile ("state.kvprs");
    ASSERT_TRUE (notAPreset.replaceWithText ("<PluginState application=\"Korvalin\"/>"));

    for (const auto& file : { notAPreset, temp.folder.getChildFile ("missing.kvprs") })
    {
        const auto run = runHost ({ "state", KORVALIN_VST3_BUNDLE_PATH, "--preset", file.getFullPathName(),
                                    "--out", temp.folder.getChildFile ("out.xml").getFullPathName() });
        EXPECT_EQ (run.exitCode, 1) << file.getFileName();
        EXPECT_TRUE (run.output.contains ("not a preset document")) << run.output;
    }
}

TEST (HostToolTest, AControllerMappedInTheRestoredStateMovesFxDuringARender)
{
    TemporaryFolder temp;
    const auto stateIn = temp.folder.getChildFile ("state.xml");
    const auto stateOut = temp.folder.getChildFile ("out.xml");
    ASSERT_TRUE (stateIn.replaceWithText ("<PluginState application=\"Korvalin\"><MidiControlMap name=\"Korvalin\">"
                                          "<assign CC=\"7\" param=\"FX\"/></MidiControlMap></PluginState>"));

    const auto run = runHost ({ "render", KORVALIN_VST3_BUNDLE_PATH, "--seconds", "0.1", "--state-in", stateIn.getFullPathName(),
                                "--cc", "7=127@0", "--state-out", stateOut.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto state = juce::parseXML (stateOut);
    ASSERT_NE (state, nullptr);
    ASSERT_NE (mainPreset (*state), nullptr);
    EXPECT_EQ (valueIn (*mainPreset (*state), "FX"), "100");
    const auto* map = state->getChildByName ("MidiControlMap");
    ASSERT_NE (map, nullptr);
    ASSERT_NE (map->getChildByName ("assign"), nullptr);
    EXPECT_EQ (map->getChildByName ("assign")->getIntAttribute ("CC"), 7);
}

TEST (HostToolTest, ListingShowsOnlyTheAutomatableParametersAndSetFindsThemByName)
{
    const auto run = runHost ({ "list", KORVALIN_VST3_BUNDLE_PATH, "--set", "FX=#0.5" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    auto lines = juce::StringArray::fromLines (run.output.trim());
    ASSERT_FALSE (lines.isEmpty());
    EXPECT_EQ (lines[0], "loaded Korvalin (17 automatable parameters)");
    lines.remove (0);
    ASSERT_EQ (lines.size(), 17) << run.output;
    EXPECT_TRUE (lines[0].startsWith ("0\tPredelay Early\t"));
    EXPECT_TRUE (lines[14].startsWith ("14\tFX\t50/50% (Dry/Wet)")) << lines[14];
    EXPECT_TRUE (lines[16].startsWith ("16\tBypass\t"));
    EXPECT_FALSE (run.output.contains ("MIDI CC"));
}

TEST (HostToolTest, ARingOutRenderRunsOnForTheReportedTailAndSaysWhereItsFileWent)
{
    TemporaryFolder temp;
    const auto wav = temp.folder.getChildFile ("Cathedral Pad.wav");
    const auto run = runHost ({ "render", KORVALIN_VST3_BUNDLE_PATH, "--impulse", "--seconds", "0.1", "--ring-out",
                                "--rate", "48000", "--preset", factoryPresetFile ("Cathedral Pad").getFullPathName(),
                                "--out", wav.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("wrote " + wav.getFullPathName())) << run.output;

    const auto tail = run.output.fromFirstOccurrenceOf ("reported tail ", false, false).getDoubleValue();
    EXPECT_GT (tail, 3.0) << run.output;

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (wav.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    // The tail is printed with two decimals.
    EXPECT_NEAR ((double) reader->lengthInSamples, 4800.0 + tail * 48000.0, 0.006 * 48000.0);
}

TEST (HostToolTest, ASettingTheParameterCannotReadIsAnErrorWithAnExampleAndReadableOnesPass)
{
    struct Setting { const char* assignment; bool readable; const char* example; };
    const Setting settings[] = {
        { "FX=nonsense", false, "--set \"FX=" },
        { "Tilt EQ Active=maybe", false, "--set \"Tilt EQ Active=On\"" },
        { "Output Volume=", false, "--set \"Output Volume=" },
        { "FX=40", true, nullptr },
        { "Tilt EQ Active=on", true, nullptr },
        { "Output Volume=-6.5dB", true, nullptr },
        { "FX=#0.25", true, nullptr },
    };
    for (const auto& setting : settings)
    {
        const auto run = runHost ({ "list", KORVALIN_VST3_BUNDLE_PATH, "--set", setting.assignment });
        const juce::String assignment (setting.assignment);
        const auto name = assignment.upToFirstOccurrenceOf ("=", false, false);
        if (setting.readable)
        {
            EXPECT_EQ (run.exitCode, 0) << setting.assignment << "\n" << run.output;
            continue;
        }
        EXPECT_EQ (run.exitCode, 1) << setting.assignment << "\n" << run.output;
        EXPECT_TRUE (run.output.contains (name + " cannot read \"" + assignment.fromFirstOccurrenceOf ("=", false, false) + "\""))
            << run.output;
        EXPECT_TRUE (run.output.contains (setting.example)) << run.output;
    }

    // The example given for FX is one it reads.
    const auto refused = runHost ({ "list", KORVALIN_VST3_BUNDLE_PATH, "--set", "FX=nonsense" });
    const auto example = refused.output.fromFirstOccurrenceOf ("--set \"", false, false).upToFirstOccurrenceOf ("\"", false, false);
    EXPECT_EQ (runHost ({ "list", KORVALIN_VST3_BUNDLE_PATH, "--set", example }).exitCode, 0) << example;
}

TEST (HostToolTest, ARenderLinesUpWithItsInputUnlessAskedToKeepTheLatency)
{
    // Fully dry at 48 kHz: the impulse comes out where it went in, or later by the latency.
    TemporaryFolder temp;
    const auto peakOf = [] (const juce::File& wav)
    {
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (wav.createInputStream().release(), true));
        if (reader == nullptr)
            return -1;
        juce::AudioBuffer<float> audio (2, (int) reader->lengthInSamples);
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
        int peak = 0;
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (std::abs (audio.getSample (0, i)) > std::abs (audio.getSample (0, peak)))
                peak = i;
        return peak;
    };

    const auto aligned = temp.folder.getChildFile ("aligned.wav");
    const auto run = runHost ({ "render", KORVALIN_VST3_BUNDLE_PATH, "--impulse", "--seconds", "0.05", "--rate", "48000",
                                "--set", "FX=0", "--out", aligned.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("latency 67 samples, compensated")) << run.output;
    EXPECT_EQ (peakOf (aligned), 0);

    const auto raw = temp.folder.getChildFile ("raw.wav");
    const auto rawRun = runHost ({ "render", KORVALIN_VST3_BUNDLE_PATH, "--impulse", "--seconds", "0.05", "--rate", "48000",
                                   "--set", "FX=0", "--no-latency-compensation", "--out", raw.getFullPathName() });
    ASSERT_EQ (rawRun.exitCode, 0) << rawRun.output;
    EXPECT_TRUE (rawRun.output.contains ("not compensated")) << rawRun.output;
    EXPECT_EQ (peakOf (raw), 67);
}

TEST (HostToolTest, TenExportsOfAnAutomatedSessionFromAHostThatPreparesInRealTimeAreTheSameToTheBit)
{
    // As a DAW exports one session again and again: prepared in real time, the session played
    // before each export, a preset with another room loaded from the host's message thread
    // meanwhile, only the export's calls marked offline, and FX and a switch automated during it.
    TemporaryFolder temp;
    const auto stateIn = temp.folder.getChildFile ("state.xml");
    ASSERT_TRUE (stateIn.replaceWithText ("<PluginState application=\"Korvalin\"><MidiControlMap name=\"Korvalin\">"
                                          "<assign CC=\"7\" param=\"FX\"/><assign CC=\"8\" param=\"Low Cut Mid\"/>"
                                          "</MidiControlMap></PluginState>"));
    const auto out = temp.folder.getChildFile ("export.wav");
    const auto run = runHost ({ "render", KORVALIN_VST3_BUNDLE_PATH, "--noise", "--seconds", "1", "--rate", "48000",
                                "--state-in", stateIn.getFullPathName(), "--preset",
                                factoryPresetFile ("Clean Stage").getFullPathName(), "--set", "FX=50", "--cc",
                                "7=100@12000", "--cc", "8=127@20000", "--exports", "10", "--preset-before-export",
                                factoryPresetFile ("Bathroom Snare").getFullPathName(), "--out", out.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("10 of 10 exports identical to the first")) << run.output;
    EXPECT_TRUE (out.getSiblingFile ("export-10.wav").existsAsFile());

    // Fully dry, an impulse comes out of every export where it went in: the delay the plug-in
    // reported, which the host took off, is the delay it had.
    const auto dry = temp.folder.getChildFile ("dry.wav");
    const auto dryRun = runHost ({ "render", KORVALIN_VST3_BUNDLE_PATH, "--impulse", "--seconds", "0.05", "--rate", "48000",
                                   "--set", "FX=0", "--exports", "3", "--no-latency-compensation", "--out", dry.getFullPathName() });
    ASSERT_EQ (dryRun.exitCode, 0) << dryRun.output;
    EXPECT_TRUE (dryRun.output.contains ("latency 67 samples")) << dryRun.output;
    for (const auto* name : { "dry.wav", "dry-2.wav", "dry-3.wav" })
    {
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatReader> reader (
            format.createReaderFor (temp.folder.getChildFile (name).createInputStream().release(), true));
        ASSERT_NE (reader, nullptr) << name;
        juce::AudioBuffer<float> audio (2, (int) reader->lengthInSamples);
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
        std::vector<float> left (audio.getReadPointer (0), audio.getReadPointer (0) + audio.getNumSamples());
        EXPECT_EQ (peakPosition (left), 67) << name;
    }
}

TEST (HostToolTest, AStateFileWrittenByTheToolReadsBackAndWritesTheSameBytes)
{
    // Text outside ASCII and quotes stay as they are read, through the tool's files and the
    // plug-in's chunk alike: the file neither grows nor changes when passed round again.
    TemporaryFolder temp;
    const auto given = temp.folder.getChildFile ("given.xml");
    const auto first = temp.folder.getChildFile ("first.xml");
    const auto second = temp.folder.getChildFile ("second.xml");
    const auto name = juce::String::repeatedString (juce::String::charToString (0xe000) + juce::String::charToString (0x4e2d), 100000);
    ASSERT_TRUE (given.replaceWithText ("<PluginState application=\"Korvalin\"><ParametersState><Preset name=\"" + name
                                        + "\" desc='" + juce::String::repeatedString ("\"", 300000) + "'><Parameters>"
                                        "<param name=\"FX\" value=\"70\"/></Parameters></Preset></ParametersState></PluginState>"));

    for (const auto& [in, out] : { std::pair { given, first }, std::pair { first, second } })
    {
        const auto run = runHost ({ "state", KORVALIN_VST3_BUNDLE_PATH, "--state-in", in.getFullPathName(), "--out", out.getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << run.output;
    }

    EXPECT_LT (first.getSize(), given.getSize() + 20000) << "the plug-in's own elements are all it adds";
    juce::MemoryBlock firstBytes, secondBytes;
    ASSERT_TRUE (first.loadFileAsData (firstBytes) && second.loadFileAsData (secondBytes));
    EXPECT_TRUE (firstBytes == secondBytes);
    const auto state = juce::parseXML (first);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (mainPreset (*state)->getStringAttribute ("name"), name);
}

// korvalin-host driving the built bundle with a factory preset file, as the setup script does.
#include "tests/support/SignalMeasures.h"
#include "tests/support/StateDocument.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestDataFolders.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
// Runs the korvalin-host executable as a child process on the built plug-in bundle and judges it
// by its exit code, its printed text and the files it leaves. A test builds an argument list for
// runHost, or a command line for runShell; both pass through runWithTestData, which points the
// data folders at factory content for the length of the run and returns a HostRun. The tests then
// parse the saved state XML, compare rendered bytes or look for an impulse's position. Because a
// run is a new process, a session's earlier history reaches the tool only through files given as
// arguments, such as a state or a preset.
struct HostRun
{
    int exitCode = -1;
    juce::String output;
};

// The tool is looked for beside the running test executable, not in the working directory or on
// the search path, so the two have to be built into the same folder.
juce::File hostTool()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("korvalin-host");
}

// Runs the command (a program and its arguments) with its standard output and error together.
HostRun runWithTestData (const juce::StringArray& command)
{
    // The child inherits the environment: factory content from this build, user data in the test folder.
    useTemporaryDataFolders();
    // This has to come after the call above: the temporary folders are set first and the factory
    // content is then laid over them. In the other order the child would start without the factory
    // presets and models that the tests name.
    useFactoryContentAsAppData();
    const auto finished = ::runCommand (command);
    const HostRun run { finished.exitCode, finished.output };
    // Puts the data folders back to the temporary ones, so that later code in this test process
    // does not go on using the factory content as its AppData.
    useTemporaryDataFolders();
    return run;
}

// Puts the tool's path in front of the arguments. No shell is involved, so each element reaches
// the tool as one argument and a path with spaces, such as "Cathedral Pad.wav", must not be quoted
// here.
HostRun runHost (const juce::StringArray& arguments)
{
    juce::StringArray command { hostTool().getFullPathName() };
    command.addArray (arguments);
    return runWithTestData (command);
}

// A shell command line, for what the tool's arguments cannot say (redirections, pipes); "$HOST"
// and "$BUNDLE" in it name the tool and the bundle.
HostRun runShell (const juce::String& commandLine)
{
    ::setenv ("HOST", hostTool().getFullPathName().toRawUTF8(), 1);
    ::setenv ("BUNDLE", KORVALIN_VST3_BUNDLE_PATH, 1);
    // The two variables are set in this process and inherited by the shell. A command line should
    // keep "$HOST" and "$BUNDLE" in double quotes, so that a path with a space stays one word.
    return runWithTestData ({ "/bin/sh", "-c", commandLine });
}

// Gives the path of a preset in the source tree, named without its extension. It does not check
// that the file exists.
juce::File factoryPresetFile (const juce::String& name)
{
    // The source root is taken to be two folders above the fixtures folder, so moving the fixtures
    // to another depth breaks the lookup.
    const auto sourceRoot = juce::File (KORVALIN_TEST_FIXTURES).getParentDirectory().getParentDirectory();
    return sourceRoot.getChildFile ("content/Presets").getChildFile (name + ".kvprs");
}
} // namespace

// Loads a preset into the plug-in and reads it back out of the saved state. Apart from the name,
// the expected values come from the preset file itself, so retuning the factory preset does not
// break the test.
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
    // The values are compared as the text in the two documents, so a number that is saved in
    // another notation fails here even when it is equal.
    for (const auto* name : { "FX", "Predelay Early", "Low Cut Freq", "Reverb Model" })
        EXPECT_EQ (valueIn (*preset, name), valueIn (*expected, name)) << name;
}

// Three files fail as presets for three different reasons. Each must end with exit code 1 and with
// its own message followed by the full path, so that a user can tell a wrong file from a missing
// or an unreadable one.
TEST (HostToolTest, AFileThatIsNoPresetIsRefused)
{
    TemporaryFolder temp;
    const auto notAPreset = temp.folder.getChildFile ("state.kvprs");
    // This is well-formed XML with another root element, so the refusal has to come from the kind
    // of document and not from a parse error.
    ASSERT_TRUE (notAPreset.replaceWithText ("<PluginState application=\"Korvalin\"/>"));

    // A preset in a folder that may not be looked into is there, but cannot be read. Root reads
    // it anyway: the tool then runs as nobody.
    const auto locked = temp.folder.getChildFile ("locked");
    ASSERT_TRUE (locked.createDirectory());
    ASSERT_TRUE (locked.getChildFile ("hidden.kvprs").replaceWithText ("<Preset/>"));
    // Mode 0 takes away the right to look names up in the folder, so it must come after the file
    // inside has been made. For a user other than root, even asking about hidden.kvprs then fails,
    // and the tool has to tell that apart from a file that is not there.
    ASSERT_EQ (::chmod (locked.getFullPathName().toRawUTF8(), 0), 0);

    for (const auto& [file, says] : { std::pair (notAPreset, "not a preset document: "),
                                      std::pair (temp.folder.getChildFile ("missing.kvprs"), "no such preset file: "),
                                      std::pair (locked.getChildFile ("hidden.kvprs"), "cannot read the preset file ") })
    {
        // Holds the optional prefix that drops root's rights; otherwise it stays empty, and the
        // tool's own path becomes the program to run. This is why the test calls runWithTestData
        // directly instead of runHost, which would put the tool first.
        juce::StringArray command;
        if (::geteuid() == 0)
            command = { "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups" };
        command.addArray ({ hostTool().getFullPathName(), "state", KORVALIN_VST3_BUNDLE_PATH, "--preset",
                            file.getFullPathName(), "--out", temp.folder.getChildFile ("out.xml").getFullPathName() });
        const auto run = runWithTestData (command);
        EXPECT_EQ (run.exitCode, 1) << file.getFileName();
        EXPECT_TRUE (run.output.contains (says + file.getFullPathName())) << run.output;
    }
    EXPECT_TRUE (temp.folder.getChildFile ("locked/hidden.kvprs").existsAsFile());
    ::chmod (locked.getFullPathName().toRawUTF8(), 0755);
}

// Follows a controller mapping from the restored state through a render and into the saved state,
// which proves both that the mapping acts and that it is kept.
TEST (HostToolTest, AControllerMappedInTheRestoredStateMovesFxDuringARender)
{
    TemporaryFolder temp;
    const auto stateIn = temp.folder.getChildFile ("state.xml");
    const auto stateOut = temp.folder.getChildFile ("out.xml");
    ASSERT_TRUE (stateIn.replaceWithText ("<PluginState application=\"Korvalin\"><MidiControlMap name=\"Korvalin\">"
                                          "<assign CC=\"7\" param=\"FX\"/></MidiControlMap></PluginState>"));

    // "7=127@0" sends controller 7 the value 127 at position 0. As 127 is the highest value a MIDI
    // controller can have, the mapped FX parameter should end at the top of its range, 100.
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

    // The trim removes the final line break, which would otherwise add an empty line and upset the
    // exact count below.
    auto lines = juce::StringArray::fromLines (run.output.trim());
    ASSERT_FALSE (lines.isEmpty());
    EXPECT_EQ (lines[0], "loaded Korvalin (17 automatable parameters)");
    // With the heading gone, a line's position equals the parameter index printed on it: lines[14]
    // starts with "14" and the 17 parameters run from 0 to 16.
    lines.remove (0);
    ASSERT_EQ (lines.size(), 17) << run.output;
    EXPECT_TRUE (lines[0].startsWith ("0\tPredelay Early\t"));
    // "FX=#0.5" was given by name, and the listing shows the result: half way along the range
    // reads as 50/50%.
    EXPECT_TRUE (lines[14].startsWith ("14\tFX\t50/50% (Dry/Wet)")) << lines[14];
    EXPECT_TRUE (lines[16].startsWith ("16\tBypass\t"));
    EXPECT_FALSE (run.output.contains ("MIDI CC"));
}

// Checks a rendered file's length against the tail the tool printed, so the two are compared with
// each other and not with a fixed reverb time.
TEST (HostToolTest, ARingOutRenderRunsOnForTheReportedTailAndSaysWhereItsFileWent)
{
    TemporaryFolder temp;
    const auto wav = temp.folder.getChildFile ("Cathedral Pad.wav");
    const auto run = runHost ({ "render", KORVALIN_VST3_BUNDLE_PATH, "--impulse", "--seconds", "0.1", "--ring-out",
                                "--rate", "48000", "--preset", factoryPresetFile ("Cathedral Pad").getFullPathName(),
                                "--out", wav.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("wrote " + wav.getFullPathName())) << run.output;

    // Reads the number straight after the phrase and stops at the first character that is not part
    // of it. If the phrase is missing the result is 0, which the next check rejects.
    const auto tail = run.output.fromFirstOccurrenceOf ("reported tail ", false, false).getDoubleValue();
    EXPECT_GT (tail, 3.0) << run.output;

    juce::WavAudioFormat format;
    // The reader takes over the stream, hence the release(). The true makes the format delete the
    // stream when it cannot create a reader, so nothing leaks on failure.
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (wav.createInputStream().release(), true));
    // The expected length is 0.1 s, or 4800 samples, plus the tail: a printed 3.50 would give 4800
    // + 168000 = 172800. Rounding to two decimals can be off by 0.005 s, which is 240 samples, and
    // the tolerance of 0.006 s allows 288.
    ASSERT_NE (reader, nullptr);
    // The tail is printed with two decimals.
    EXPECT_NEAR ((double) reader->lengthInSamples, 4800.0 + tail * 48000.0, 0.006 * 48000.0);
}

TEST (HostToolTest, ASettingTheParameterCannotReadIsAnErrorWithAnExampleAndReadableOnesPass)
{
    // One assignment as given to --set. The example is text that a refusal must contain and is
    // null for readable rows; clamped marks a readable number that lies outside the range and has
    // to be reported.
    struct Setting { const char* assignment; bool readable; const char* example; bool clamped = false; };
    const Setting settings[] = {
        { "FX=nonsense", false, "--set \"FX=" },
        { "Tilt EQ Active=maybe", false, "--set \"Tilt EQ Active=On\"" },
        { "Output Volume=", false, "--set \"Output Volume=" },
        { "FX=40", true, nullptr },
        { "Tilt EQ Active=on", true, nullptr },
        { "Output Volume=-6.5dB", true, nullptr },
        { "FX=#0.25", true, nullptr },
        { "FX=150", true, nullptr, true },
        { "FX=1e999", true, nullptr, true },  // past any double: the same end and the same notice
        { "FX=-1e999", true, nullptr, true },
    };
    for (const auto& setting : settings)
    {
        const auto run = runHost ({ "list", KORVALIN_VST3_BUNDLE_PATH, "--set", setting.assignment });
        const juce::String assignment (setting.assignment);
        // Everything before the first "=" is the parameter's name, spaces included: "Tilt EQ
        // Active=maybe" gives "Tilt EQ Active".
        const auto name = assignment.upToFirstOccurrenceOf ("=", false, false);
        if (setting.readable)
        {
            EXPECT_EQ (run.exitCode, 0) << setting.assignment << "\n" << run.output;
            // A number past the range sets its end, and says so; one inside it says nothing.
            EXPECT_EQ (run.output.contains (assignment + " is outside the range of " + name + "; it is set to its "),
                       setting.clamped)
                << run.output;
            // The checks below are for refusals, and a readable row has no example text to look
            // for.
            continue;
        }
        EXPECT_EQ (run.exitCode, 1) << setting.assignment << "\n" << run.output;
        // For "Tilt EQ Active=maybe" the message must hold: Tilt EQ Active cannot read "maybe".
        // For "Output Volume=" the quotes are empty, so a missing value counts as unreadable and
        // not as zero.
        EXPECT_TRUE (run.output.contains (name + " cannot read \"" + assignment.fromFirstOccurrenceOf ("=", false, false) + "\""))
            << run.output;
        EXPECT_TRUE (run.output.contains (setting.example)) << run.output;
    }

    // The example given for FX is one it reads.
    const auto refused = runHost ({ "list", KORVALIN_VST3_BUNDLE_PATH, "--set", "FX=nonsense" });
    // Cuts out what stands between the quotes after --set, which is a whole assignment beginning
    // with "FX=", and passes it back to the tool as it is. Advice that the tool itself would
    // refuse fails here.
    const auto example = refused.output.fromFirstOccurrenceOf ("--set \"", false, false).upToFirstOccurrenceOf ("\"", false, false);
    EXPECT_EQ (runHost ({ "list", KORVALIN_VST3_BUNDLE_PATH, "--set", example }).exitCode, 0) << example;

    const auto clamped = runHost ({ "list", KORVALIN_VST3_BUNDLE_PATH, "--set", "FX=150" });
    EXPECT_TRUE (clamped.output.contains ("FX=150 is outside the range of FX; it is set to its maximum")) << clamped.output;
    // Besides the notice, the parameter must really have moved: 150 ends at the maximum of 100,
    // which the listing shows as 0/100%.
    EXPECT_TRUE (clamped.output.contains ("14\tFX\t0/100%")) << clamped.output;
}

// Renders the same impulse with and without latency compensation. The two peak positions, 0 and
// 67, must differ by exactly the latency the tool prints, so a change to the plug-in's delay means
// changing the numbers here and in the export test below.
TEST (HostToolTest, ARenderLinesUpWithItsInputUnlessAskedToKeepTheLatency)
{
    // Fully dry at 48 kHz: the impulse comes out where it went in, or later by the latency.
    TemporaryFolder temp;
    // Gives the index of the sample with the largest magnitude in the first channel, or -1 when
    // the file cannot be read as a WAV. The comparison is strict, so the earliest of several equal
    // peaks wins.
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
    // At 48000 Hz, 0.05 s is 2400 samples, so an impulse delayed by 67 samples still falls well
    // inside the render. FX=0 removes the reverb, which leaves the dry impulse as the peak.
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
    // Maps two controllers, one to the continuous FX value and one to a switch, so that both kinds
    // of parameter are automated while the exports run.
    ASSERT_TRUE (stateIn.replaceWithText ("<PluginState application=\"Korvalin\"><MidiControlMap name=\"Korvalin\">"
                                          "<assign CC=\"7\" param=\"FX\"/><assign CC=\"8\" param=\"Low Cut Mid\"/>"
                                          "</MidiControlMap></PluginState>"));
    const auto out = temp.folder.getChildFile ("export.wav");
    // Both controller events fall inside the one second of 48000 samples: FX moves at 12000, a
    // quarter of the way in, and the switch turns on at 20000. An export that began with values
    // left from the one before would therefore differ from the first.
    const auto run = runHost ({ "render", KORVALIN_VST3_BUNDLE_PATH, "--noise", "--seconds", "1", "--rate", "48000",
                                "--state-in", stateIn.getFullPathName(), "--preset",
                                factoryPresetFile ("Clean Stage").getFullPathName(), "--set", "FX=50", "--cc",
                                "7=100@12000", "--cc", "8=127@20000", "--exports", "10", "--preset-before-export",
                                factoryPresetFile ("Bathroom Snare").getFullPathName(), "--out", out.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("10 of 10 exports identical to the first")) << run.output;
    // The first export keeps the given name and later ones get a number before the extension, so
    // the tenth of export.wav is export-10.wav.
    EXPECT_TRUE (out.getSiblingFile ("export-10.wav").existsAsFile());

    // Fully dry, an impulse comes out of every export where it went in: the delay the plug-in
    // reported, which the host took off, is the delay it had.
    const auto dry = temp.folder.getChildFile ("dry.wav");
    // With compensation turned off the plug-in's delay stays in the files, so the peak can be held
    // against the reported 67 samples in each of the three exports.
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
        // Copies the first channel into a vector, the form in which peakPosition is given its
        // samples.
        std::vector<float> left (audio.getReadPointer (0), audio.getReadPointer (0) + audio.getNumSamples());
        EXPECT_EQ (peakPosition (left), 67) << name;
    }
}

namespace
{
// Names what stands at a path without following links. With lstat a link is reported as "link"
// even when its target is missing, which lets the test see whether the tool replaced the link or
// wrote through it.
juce::String kindAt (const juce::File& file)
{
    struct stat status {};
    if (::lstat (file.getFullPathName().toRawUTF8(), &status) != 0)
        return "missing";
    return S_ISREG (status.st_mode) ? "file" : S_ISLNK (status.st_mode) ? "link" : S_ISFIFO (status.st_mode) ? "fifo"
         : S_ISCHR (status.st_mode) ? "character device" : S_ISBLK (status.st_mode) ? "block device" : "other";
}

/** The read end of a FIFO, opened before the tool writes into it (so the tool's open does not wait)
    with room for all the tool writes; what arrived is read after the tool has ended. */
struct FifoReader
{
    // O_NONBLOCK lets the open return although no writer is there yet, and it also keeps a later
    // read from waiting for data.
    explicit FifoReader (const juce::File& fifo)
        : fd (::open (fifo.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
    {
        // Nothing is read until the tool has ended, so the pipe must hold the whole output. A
        // Linux pipe normally holds 64 KiB; a longer output would leave the tool waiting in its
        // write and the test waiting for the tool. This asks for 1 MiB.
        if (fd >= 0)
            ::fcntl (fd, F_SETPIPE_SZ, 1 << 20);
    }
    ~FifoReader() { if (fd >= 0) ::close (fd); }

    // Empties the pipe until a read returns 0, when the writers have closed it, or -1, when there
    // is nothing to read. The bytes are consumed, so a second call does not give them again.
    std::string arrived() const
    {
        std::string bytes;
        char buffer[65536];
        for (ssize_t got; (got = ::read (fd, buffer, sizeof (buffer))) > 0;)
            bytes.append (buffer, (size_t) got);
        return bytes;
    }

    int fd;
};
} // namespace

// The tool's outputs go where a Unix program's would: an ordinary file (missing, at the end of a
// link, where a dangling link leads) is replaced whole, a FIFO, a character device or the standard
// output is written into and stays what it is, and a read-only file, a link into a folder that
// cannot be written and a disk device are refused with a message saying what stands in the way.
TEST (HostToolTest, EachOutputGoesIntoWhatStandsAtItsNameAndNoDeviceOrPipeIsEverReplaced)
{
    TemporaryFolder temp;
    const auto at = [&] (const char* name) { return temp.folder.getChildFile (name); };
    // Decides which rows can run: making device nodes needs root, while a folder's permission bits
    // do not hold root back.
    const bool root = ::geteuid() == 0;
    ASSERT_TRUE (at ("old.xml").replaceWithText ("old"));
    ASSERT_TRUE (at ("readonly.xml").replaceWithText ("old"));
    ASSERT_EQ (::chmod (at ("readonly.xml").getFullPathName().toRawUTF8(), 0444), 0);
    ASSERT_TRUE (at ("target.xml").replaceWithText ("old"));
    ASSERT_TRUE (at ("target.xml").createSymbolicLink (at ("link.xml"), true));
    // createSymbolicLink is called on the target and given the link's path. The folder landing
    // exists but new.xml in it does not, so this link dangles at a place where a file can be
    // created.
    ASSERT_TRUE (at ("landing").createDirectory() && at ("landing/new.xml").createSymbolicLink (at ("dangling.xml"), true));
    // Here even the target's folder is missing. The tool must refuse and must not create the
    // folder, which is checked at the end.
    ASSERT_TRUE (at ("nowhere/new.xml").createSymbolicLink (at ("dangling-nowhere.xml"), true));
    ASSERT_TRUE (at ("locked/file.xml").create() && at ("locked/file.xml").replaceWithText ("old"));
    ASSERT_TRUE (at ("locked/file.xml").createSymbolicLink (at ("into-locked.xml"), true));
    // The folder is closed only after the file and the link to it have been made. Mode 0555 still
    // lets names be looked up but allows no new entry, so a replacement file cannot be put beside
    // the old one.
    ASSERT_EQ (::chmod (at ("locked").getFullPathName().toRawUTF8(), 0555), 0);
    ASSERT_EQ (::mkfifo (at ("fifo").getFullPathName().toRawUTF8(), 0644), 0);
    // Tries a real open for writing, because making a device node can succeed on a file system
    // that then refuses to open it. In that case the row is passed over.
    const auto writable = [] (const juce::File& file) {
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CLOEXEC);
        return fd >= 0 && ::close (fd) == 0;
    };
    // Device 1, 3 is the null device on Linux. The node is made in the temporary folder, so if the
    // tool did replace it, the system's own /dev/null would not be harmed.
    const bool haveNull = root && ::mknod (at ("null").getFullPathName().toRawUTF8(), S_IFCHR | 0666, makedev (1, 3)) == 0
                          && writable (at ("null"));
    const bool haveDisk = root && ::mknod (at ("disk").getFullPathName().toRawUTF8(), S_IFBLK | 0600, makedev (4000, 0)) == 0;

    struct Row
    {
        const char* name;
        // An empty holder means there is no file to look into afterwards, either because the write
        // was refused or because the bytes went into a pipe or device. For a link the holder is
        // the file it leads to.
        juce::File target, holder; // holder: the file that ends up with the bytes
        bool written;
        const char* kindAfter;
        bool available = true;
        const char* why = "This is not an ordinary file"; // what a refusal says
    };
    // The column kindAfter is what must still stand at the name itself: a link stays a link
    // although its target gets the bytes. The read-only file must be refused for root as well,
    // whereas the link into a read-only folder is tried only without root.
    const Row rows[] = {
        { "missing", at ("new.xml"), at ("new.xml"), true, "file" },
        { "ordinary file", at ("old.xml"), at ("old.xml"), true, "file" },
        { "read-only file", at ("readonly.xml"), {}, false, "file", true, "This file is read-only" },
        { "link to a file", at ("link.xml"), at ("target.xml"), true, "link" },
        { "dangling link", at ("dangling.xml"), at ("landing/new.xml"), true, "link" },
        { "dangling link into no folder", at ("dangling-nowhere.xml"), {}, false, "link", true, "which does not exist" },
        { "link into a read-only folder", at ("into-locked.xml"), {}, false, "link", ! root, "which cannot be written" },
        { "FIFO", at ("fifo"), {}, true, "fifo" },
        { "null device node", at ("null"), {}, true, "character device", haveNull },
        { "disk device node", at ("disk"), {}, false, "block device", haveDisk },
    };

    for (const auto* command : { "state", "render" })
        for (const auto& row : rows)
        {
            SCOPED_TRACE (juce::String (command) + " --state-out to a " + row.name);
            if (! row.available)
                continue; // device nodes are made as root only; root writes into any folder
            // Opened anew for each row and before the tool starts, so that the FIFO row finds a
            // reader waiting and gets only the bytes of its own run.
            FifoReader reader (at ("fifo"));
            const auto run = runHost ({ command, KORVALIN_VST3_BUNDLE_PATH, "--seconds", "0.05",
                                        juce::String (command) == "state" ? "--out" : "--state-out", row.target.getFullPathName() });
            EXPECT_EQ (run.exitCode, row.written ? 0 : 1) << run.output;
            EXPECT_EQ (kindAt (row.target), row.kindAfter);
            if (row.holder != juce::File())
            {
                EXPECT_TRUE (row.holder.loadFileAsString().contains ("<PluginState")) << row.holder.loadFileAsString().substring (0, 200);
            }
            if (juce::String (row.name) == "FIFO")
            {
                // runHost has returned by now, so the tool has closed its end and the read runs to
                // the end of the output.
                EXPECT_NE (reader.arrived().find ("<PluginState"), std::string::npos);
            }
            if (! row.written)
            {
                // A refusal must name the path as the user gave it, not only where a link leads,
                // and then the reason from the row.
                EXPECT_TRUE (run.output.contains ("cannot write " + row.target.getFullPathName() + ": ")) << run.output;
                EXPECT_TRUE (run.output.contains (row.why)) << run.output;
            }
        }

    {
        SCOPED_TRACE ("a render's audio into a FIFO and a device node, every export of it");
        FifoReader reader (at ("fifo"));
        const auto run = runHost ({ "render", KORVALIN_VST3_BUNDLE_PATH, "--impulse", "--seconds", "0.05", "--out",
                                    at ("fifo").getFullPathName() });
        EXPECT_EQ (run.exitCode, 0) << run.output;
        const auto audio = reader.arrived();
        EXPECT_EQ (audio.substr (0, 4), "RIFF");
        // 0.05 s at 44100 Hz is 2205 frames; two channels of four bytes each make 17640 bytes. The
        // header comes on top, so a complete file is larger than this, while a cut-off one is not.
        EXPECT_GT (audio.size(), 2u * 2205u * 4u);
        if (haveNull)
        {
            // With two exports the second would normally get a numbered name of its own. For a
            // device both have to go into the device, so null-2 must not appear.
            const auto exports = runHost ({ "render", KORVALIN_VST3_BUNDLE_PATH, "--impulse", "--seconds", "0.05", "--exports", "2",
                                            "--out", at ("null").getFullPathName() });
            EXPECT_EQ (exports.exitCode, 0) << exports.output;
            EXPECT_EQ (kindAt (at ("null")), "character device");
            EXPECT_EQ (kindAt (at ("null-2")), "missing") << "no file beside the device for the second export";
        }
    }
    {
        SCOPED_TRACE ("the standard output");
        const auto run = runHost ({ "state", KORVALIN_VST3_BUNDLE_PATH, "--out", "/dev/stdout" });
        EXPECT_EQ (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.contains ("<PluginState")) << run.output;
        EXPECT_EQ (kindAt (juce::File ("/dev/stdout")), "link");
    }
    // The refused targets must still hold their old text, which shows that the tool does not empty
    // a file before finding that it cannot write it.
    EXPECT_EQ (at ("readonly.xml").loadFileAsString(), "old");
    EXPECT_EQ (at ("locked/file.xml").loadFileAsString(), "old");
    EXPECT_FALSE (at ("nowhere").exists());
    ::chmod (at ("locked").getFullPathName().toRawUTF8(), 0755);
    // Neither the successful writes nor the refused ones may leave a *.kvtmp file behind. Only the
    // top folder is searched, and links are not followed.
    EXPECT_EQ (temp.folder.findChildFiles (juce::File::findFiles, false, "*.kvtmp", juce::File::FollowSymlinks::no).size(), 0);
    ::unlink (at ("disk").getFullPathName().toRawUTF8()); // the toolkit's folder removal passes over disk devices
}

// A preset naming a reverb model that is not installed renders the same to the bit whatever the
// session held before (nothing, another model, a moved room); the plug-in says which model is
// missing, and the state saved afterwards names it without keeping a room under its name. An empty
// name is a missing model too, and sounds as any other.
TEST (HostToolTest, APresetNamingAMissingModelRendersTheSameWhateverCameBefore)
{
    TemporaryFolder temp;
    // Writes a copy of a factory preset in which only the reverb model's name is changed, so a
    // difference in sound can come from nothing else. The checks are EXPECT because ASSERT returns
    // without a value, which a lambda that returns a file cannot do.
    const auto presetNaming = [&] (const juce::String& model, const char* fileName) {
        auto preset = juce::parseXML (factoryPresetFile ("Cathedral Pad"));
        EXPECT_NE (preset, nullptr);
        if (preset == nullptr)
            return juce::File();
        for (auto* value : preset->getChildByName ("Parameters")->getChildIterator())
            if (value->getStringAttribute ("name") == "Reverb Model")
                value->setAttribute ("value", model);
        const auto file = temp.folder.getChildFile (fileName);
        EXPECT_TRUE (file.replaceWithText (preset->toString()));
        return file;
    };

    // Writes a session state that uses an installed model, to serve as the history before the
    // preset is loaded. The extra data goes inside the main preset, after its parameters.
    const auto before = [&] (const char* name, const juce::String& extraData) {
        const auto file = temp.folder.getChildFile (name);
        file.replaceWithText ("<PluginState application=\"Korvalin\"><ParametersState><Preset name=\"Before\"><Parameters>"
                              "<param name=\"Reverb Model\" value=\"Cathedral - S1 M2 L-R\"/></Parameters>" + extraData
                              + "</Preset></ParametersState></PluginState>");
        return file;
    };
    const auto cathedral = before ("cathedral.xml", {});
    // The nested preset carries the model's own name, which ties the moved microphone to that
    // room. If any of this reached the render of the missing model, its bytes would change.
    const auto moved = before ("moved.xml", "<ExtraData><Preset name=\"Cathedral - S1 M2 L-R\"><Parameters>"
                                            "<param name=\"Mic 1 X\" value=\"7\"/></Parameters></Preset></ExtraData>");

    // Renders the same noise input with the given options and returns the file's bytes together
    // with what the tool said. A file that cannot be read gives an empty block, and a later render
    // under the same name overwrites the file.
    const auto render = [&] (const juce::String& name, juce::StringArray options) {
        const auto wav = temp.folder.getChildFile (name + ".wav");
        juce::StringArray arguments { "render", KORVALIN_VST3_BUNDLE_PATH, "--noise", "--seconds", "0.5", "--out", wav.getFullPathName() };
        arguments.addArray (options);
        const auto run = runHost (arguments);
        EXPECT_EQ (run.exitCode, 0) << name << "\n" << run.output;
        juce::MemoryBlock bytes;
        wav.loadFileAsData (bytes);
        return std::pair (bytes, run.output);
    };

    struct Case
    {
        juce::String model;
        const char* file;
        juce::String told;
    };
    const Case cases[] = {
        { "Gone Model - S9 M9 L-R", "Gone.kvprs", "the reverb model \"Gone Model - S9 M9 L-R\" is not installed" },
        { "", "Empty.kvprs", "the preset names no reverb model" },
    };
    // Filled by the first case and compared with in the second, so the unknown name and the empty
    // name must give identical bytes.
    juce::MemoryBlock firstFresh;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        const auto gone = presetNaming (c.model, c.file);
        const auto [fresh, said] = render ("fresh", { "--preset", gone.getFullPathName() });
        EXPECT_TRUE (said.contains (c.told)) << said;
        const auto stateOut = temp.folder.getChildFile ("after.xml");
        // The state supplies the history and the preset is then loaded over it. The result must
        // equal the render that started from nothing.
        EXPECT_EQ (render ("after another model", { "--state-in", cathedral.getFullPathName(), "--preset", gone.getFullPathName() }).first,
                   fresh);
        EXPECT_EQ (render ("after a moved room", { "--state-in", moved.getFullPathName(), "--preset", gone.getFullPathName(),
                                                    "--state-out", stateOut.getFullPathName() })
                       .first,
                   fresh);
        // Either name plays the same stand-in.
        if (firstFresh.isEmpty())
            firstFresh = fresh;
        EXPECT_EQ (fresh, firstFresh);

        const auto state = juce::parseXML (stateOut);
        ASSERT_NE (state, nullptr);
        ASSERT_NE (mainPreset (*state), nullptr);
        // The missing name is saved as it was given, not replaced by that of the model actually
        // heard, so the preset can find its room again once the model is installed.
        EXPECT_EQ (valueIn (*mainPreset (*state), "Reverb Model"), c.model);
        const auto* extra = mainPreset (*state)->getChildByName ("ExtraData");
        // Both forms are accepted: no ExtraData at all, or one without a nested preset.
        EXPECT_TRUE (extra == nullptr || extra->getChildByName ("Preset") == nullptr) << state->toString();

        // The saved state plays what was heard.
        EXPECT_EQ (render ("the saved state", { "--state-in", stateOut.getFullPathName() }).first, fresh);
    }
    // Guards the comparisons above: the moved room played on its own must sound different,
    // otherwise equal renders would say nothing about the history being dropped.
    EXPECT_NE (render ("the moved room", { "--state-in", moved.getFullPathName() }).first, firstFresh) << "the histories differ";
}

TEST (HostToolTest, AStateFileWrittenByTheToolReadsBackAndWritesTheSameBytes)
{
    // Text outside ASCII and quotes stay as they are read, through the tool's files and the
    // plug-in's chunk alike: the file neither grows nor changes when passed round again.
    TemporaryFolder temp;
    const auto given = temp.folder.getChildFile ("given.xml");
    const auto first = temp.folder.getChildFile ("first.xml");
    const auto second = temp.folder.getChildFile ("second.xml");
    // The first character lies in Unicode's private use area and the second is a Chinese one; both
    // take three bytes in UTF-8. Repeated 100000 times the name is 600000 bytes long, so even a
    // small change per character shows clearly in the file size.
    const auto name = juce::String::repeatedString (juce::String::charToString (0xe000) + juce::String::charToString (0x4e2d), 100000);
    ASSERT_TRUE (given.replaceWithText ("<PluginState application=\"Korvalin\"><ParametersState><Preset name=\"" + name
                                        + "\" desc='" + juce::String::repeatedString ("\"", 300000) + "'><Parameters>"
                                        "<param name=\"FX\" value=\"70\"/></Parameters></Preset></ParametersState></PluginState>"));

    // The order matters: the second pass reads the file that the first one wrote.
    for (const auto& [in, out] : { std::pair { given, first }, std::pair { first, second } })
    {
        const auto run = runHost ({ "state", KORVALIN_VST3_BUNDLE_PATH, "--state-in", in.getFullPathName(), "--out", out.getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << run.output;
    }

    // Writing the 300000 quotation marks as &quot; would turn one byte into six and add 1500000
    // bytes, far beyond this allowance of 20000.
    EXPECT_LT (first.getSize(), given.getSize() + 20000) << "the plug-in's own elements are all it adds";
    juce::MemoryBlock firstBytes, secondBytes;
    ASSERT_TRUE (first.loadFileAsData (firstBytes) && second.loadFileAsData (secondBytes));
    // The two outputs are compared with each other and not with the given file, since the first
    // pass adds the plug-in's own elements. From then on nothing may change.
    EXPECT_TRUE (firstBytes == secondBytes);
    const auto state = juce::parseXML (first);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (mainPreset (*state)->getStringAttribute ("name"), name);
}

// What the tool says goes to the standard output unless an output goes there: then it goes to the
// standard error, and the output holds its own bytes only, the same as in a file.
TEST (HostToolTest, WhenAnOutputIsTheStandardOutputWhatTheToolSaysGoesToTheStandardError)
{
    TemporaryFolder temp;
    const auto at = [&] (const char* name) { return temp.folder.getChildFile (name); };
    const auto render = juce::String ("\"$HOST\" render \"$BUNDLE\" --impulse --seconds 0.05 ");
    // Makes the reference file before the rows run; the rows that send audio to the standard
    // output are compared with it byte for byte.
    ASSERT_EQ (runShell (render + "--out " + at ("file.wav").getFullPathName().quoted()).exitCode, 0);

    // A null outputHolds or errorHolds means that text is not looked for. A null errorHolds also
    // marks the row in which the tool may talk on the standard output.
    struct Row { const char* name; juce::String commandLine; const char* outputStart, *outputHolds, *errorHolds; };
    const Row rows[] = {
        { "render into a file", render + "--out file.wav", "loaded Korvalin", "wrote", nullptr },
        { "render to the standard output", render + "--out /dev/stdout", "RIFF", nullptr, "wrote /dev/stdout" },
        { "render to the standard output, a pipe", render + "--out /dev/stdout | cat", "RIFF", nullptr, "rendered" },
        { "render's state to the standard output", render + "--state-out /dev/stdout", "<?xml", "<PluginState", "rendered" },
        { "state to the standard output", "\"$HOST\" state \"$BUNDLE\" --out /dev/stdout", "<?xml", "<PluginState", "loaded Korvalin" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // The braces group the command so that both redirections cover all of it, a pipe into cat
        // included. The cd comes first, so file.wav, out and error all land in the temporary
        // folder.
        const auto run = runShell ("cd " + temp.folder.getFullPathName().quoted() + " && { " + row.commandLine + "; } > out 2> error");
        ASSERT_EQ (run.exitCode, 0) << run.output << at ("error").loadFileAsString();
        juce::MemoryBlock output;
        ASSERT_TRUE (at ("out").loadFileAsData (output));
        const auto text = output.toString();
        const auto error = at ("error").loadFileAsString();
        EXPECT_TRUE (text.startsWith (row.outputStart)) << text.substring (0, 200);
        if (row.outputHolds != nullptr)
        {
            EXPECT_TRUE (text.contains (row.outputHolds)) << text.substring (0, 200);
        }
        if (row.errorHolds != nullptr)
        {
            EXPECT_TRUE (error.contains (row.errorHolds)) << error;
        }
        // Checks both directions: the loading message must be in the error file when an output
        // takes the standard output, and must be absent from it when the output goes into a file.
        EXPECT_EQ (error.contains ("loaded Korvalin"), row.errorHolds != nullptr) << error;
        if (juce::String (row.outputStart) == "RIFF")
        {
            juce::MemoryBlock inAFile;
            ASSERT_TRUE (at ("file.wav").loadFileAsData (inAFile));
            EXPECT_TRUE (output == inAFile) << "the same bytes as the render into a file";
        }
    }
}

// A state is read from whatever its name leads to, the standard input included, but never past
// the size the plug-in would read: an endless device is refused at that size, and said so.
TEST (HostToolTest, AStateInputIsReadNoFurtherThanThePluginReadsAState)
{
    TemporaryFolder temp;
    const auto state = temp.folder.getChildFile ("state.xml");
    ASSERT_TRUE (state.replaceWithText ("<PluginState application=\"Korvalin\"><ParametersState><Preset name=\"In\"><Parameters>"
                                        "<param name=\"FX\" value=\"70\"/></Parameters></Preset></ParametersState></PluginState>"));
    const auto large = temp.folder.getChildFile ("large.xml");
    {
        // The inner block closes the stream, and so writes out what it still buffers, before the
        // tool opens the file.
        juce::FileOutputStream stream (large);
        ASSERT_TRUE (stream.openedOk());
        // Ten bytes more than 16 MiB: 16777216 + 10 = 16777226. The content is only spaces, so the
        // refusal must speak of the size and not of a document that cannot be parsed.
        stream.writeRepeatedByte (' ', 16 * 1024 * 1024 + 10);
    }

    // The redirection is added to the end of the shell line and is empty where the input is named
    // directly. A null says marks the row that must succeed.
    struct Row { const char* name; juce::String stateIn, redirection; int exitCode; const char* says; };
    const Row rows[] = {
        { "the standard input", "/dev/stdin", " < " + state.getFullPathName().quoted(), 0, nullptr },
        { "an endless device", "/dev/zero", {}, 1, "cannot read /dev/zero: it is larger than 16.0 MB" },
        { "a file past the size", large.getFullPathName(), {}, 1, "it is larger than 16.0 MB" },
        { "a folder", temp.folder.getFullPathName(), {}, 1, "cannot read" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto out = temp.folder.getChildFile ("out.xml");
        // The name is used again for each row, so an output left from the row before would make
        // the check that nothing was written fail.
        out.deleteFile();
        const auto run = runShell ("\"$HOST\" state \"$BUNDLE\" --state-in " + row.stateIn.quoted() + " --out "
                                   + out.getFullPathName().quoted() + row.redirection);
        EXPECT_EQ (run.exitCode, row.exitCode) << run.output;
        if (row.says != nullptr)
        {
            EXPECT_TRUE (run.output.contains (row.says)) << run.output;
            EXPECT_FALSE (out.exists()) << "nothing is written after a refused input";
            continue;
        }
        const auto written = juce::parseXML (out);
        ASSERT_NE (written, nullptr);
        EXPECT_EQ (valueIn (*mainPreset (*written), "FX"), "70");
    }
}

// Every spelling of infinity in a state reads as the end on its side, as "inf" does, in the main
// preset and in the moved room nested in it; NaN leaves the value the plug-in had (its default, or
// the reverb model's own room width).
TEST (HostToolTest, EverySpellingOfInfinityInAStateReadsAsTheEndAndNanKeepsTheValue)
{
    TemporaryFolder temp;
    const auto fresh = temp.folder.getChildFile ("fresh.xml");
    // A state saved without any input shows the plug-in's defaults, which are the expected results
    // for the NaN rows of the main preset. Reading them here keeps the test valid when a default
    // changes.
    ASSERT_EQ (runHost ({ "state", KORVALIN_VST3_BUNDLE_PATH, "--out", fresh.getFullPathName() }).exitCode, 0);
    const auto freshState = juce::parseXML (fresh);
    ASSERT_NE (freshState, nullptr);

    const juce::String model ("Cathedral - S1 M2 L-R"); // 40 m wide
    // nested chooses between the main preset and the room inside it. An empty expected value
    // leaves only the comparison with the plain spelling.
    struct Row { bool nested; const char* parameter; const char* text; juce::String expected; };
    const Row rows[] = {
        { false, "FX", "+inf", "100" },
        { false, "Output Volume", "+Infinity", "12" },
        { false, "Low Cut Freq", "-Infinity", "10" },
        { false, "Tilt EQ Freq", "nan", valueIn (*mainPreset (*freshState), "Tilt EQ Freq") },
        { false, "Tilt EQ Slope", "+NaN", valueIn (*mainPreset (*freshState), "Tilt EQ Slope") },
        { true, "Room Width", " +inf", "100" },
        { true, "Room Length", "nan", "95" },
        { true, "Walls Scattering", "-Inf", "0" },
    };
    // The rows are sorted into two parameter lists by nested, so one document and one run of the
    // tool test all the spellings together.
    juce::String parameters, room;
    for (const auto& row : rows)
        (row.nested ? room : parameters) << "<param name=\"" << row.parameter << "\" value=\"" << row.text << "\"/>";
    const auto in = temp.folder.getChildFile ("in.xml");
    ASSERT_TRUE (in.replaceWithText ("<PluginState application=\"Korvalin\"><ParametersState><Preset name=\"Ends\"><Parameters>"
                                     + parameters + "<param name=\"Reverb Model\" value=\"" + model + "\"/></Parameters><ExtraData>"
                                     "<Preset name=\"" + model + "\"><Parameters>" + room + "<param name=\"Mic 1 X\" value=\"7\"/>"
                                     "</Parameters></Preset></ExtraData></Preset></ParametersState></PluginState>"));

    // "inf" is the reading every other spelling must give.
    const auto plainInf = temp.folder.getChildFile ("plain.xml");
    // The spelling with a leading space is replaced before the bare one; otherwise its space would
    // stay and the value would not be plain "inf". The negative and NaN spellings are untouched,
    // so for those rows the fixed expected value is the telling check.
    ASSERT_TRUE (plainInf.replaceWithText (in.loadFileAsString().replace ("+Infinity", "inf").replace (" +inf", "inf").replace ("+inf", "inf")));

    const auto out = temp.folder.getChildFile ("out.xml");
    const auto outOfPlain = temp.folder.getChildFile ("plain-out.xml");
    ASSERT_EQ (runHost ({ "state", KORVALIN_VST3_BUNDLE_PATH, "--state-in", in.getFullPathName(), "--out", out.getFullPathName() }).exitCode, 0);
    ASSERT_EQ (runHost ({ "state", KORVALIN_VST3_BUNDLE_PATH, "--state-in", plainInf.getFullPathName(), "--out",
                          outOfPlain.getFullPathName() }).exitCode, 0);
    const auto state = juce::parseXML (out);
    const auto plainState = juce::parseXML (outOfPlain);
    ASSERT_TRUE (state != nullptr && plainState != nullptr);

    // Finds the main preset, or the room preset in its ExtraData, and returns null if a level on
    // the way is missing, so the loop can stop with the document printed.
    const auto presetOf = [] (const juce::XmlElement& document, bool nested) -> const juce::XmlElement* {
        const auto* preset = mainPreset (document);
        const auto* extra = preset != nullptr && nested ? preset->getChildByName ("ExtraData") : nullptr;
        return nested ? (extra != nullptr ? extra->getChildByName ("Preset") : nullptr) : preset;
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.parameter);
        const auto* preset = presetOf (*state, row.nested);
        const auto* plainPreset = presetOf (*plainState, row.nested);
        ASSERT_TRUE (preset != nullptr && plainPreset != nullptr) << out.loadFileAsString();
        const auto value = valueIn (*preset, row.parameter);
        EXPECT_EQ (value, valueIn (*plainPreset, row.parameter));
        if (row.expected.isNotEmpty())
        {
            EXPECT_EQ (value, row.expected);
        }
    }
}

TEST (HostToolTest, ExportsWithAWordForEverySwitchAreAllTheSameAsAPlainRender)
{
    // The tool learns a switch's words by writing each step and reading its text back, before
    // every export: after an export the host's controller holds a written value until the next
    // process call, and the text read back must be the written value's all the same.
    TemporaryFolder temp;
    const juce::StringArray settings { "--set", "Tilt EQ Active=On", "--set", "Low Cut Mid=On", "--set",
                                       "Low Cut Side=Off", "--set", "Bypass=Off" };
    // The two rates give different sample counts for the same second, so the exports are compared
    // at more than one length.
    for (const auto* rate : { "44100", "48000" })
    {
        juce::StringArray common { "render", KORVALIN_VST3_BUNDLE_PATH, "--noise", "--seconds", "1", "--rate", rate };
        common.addArray (settings);

        // A copy, so the export options do not get into the plain render, which is built from the
        // same common arguments further down.
        auto exports = common;
        exports.addArray ({ "--exports", "3", "--out", temp.folder.getChildFile ("export.wav").getFullPathName() });
        const auto exported = runHost (exports);
        ASSERT_EQ (exported.exitCode, 0) << rate << ": " << exported.output;
        // This count only compares the exports with one another. The byte comparison below ties
        // them to a plain render, since three exports could agree and all be wrong.
        EXPECT_TRUE (exported.output.contains ("3 of 3 exports identical to the first")) << rate << ": " << exported.output;

        auto plain = common;
        plain.addArray ({ "--out", temp.folder.getChildFile ("plain.wav").getFullPathName() });
        const auto rendered = runHost (plain);
        ASSERT_EQ (rendered.exitCode, 0) << rate << ": " << rendered.output;

        juce::MemoryBlock plainBytes;
        ASSERT_TRUE (temp.folder.getChildFile ("plain.wav").loadFileAsData (plainBytes));
        for (const auto* name : { "export.wav", "export-2.wav", "export-3.wav" })
        {
            juce::MemoryBlock exportBytes;
            ASSERT_TRUE (temp.folder.getChildFile (name).loadFileAsData (exportBytes)) << name;
            EXPECT_TRUE (exportBytes == plainBytes) << rate << ": " << name << " differs from the plain render";
        }
    }
}

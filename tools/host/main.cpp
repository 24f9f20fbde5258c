// korvalin-host: a command-line VST3 host for the Korvalin bundle (and any other VST3 effect).
// It lists the automatable parameters, sets them, saves and restores state, sends MIDI controllers
// and renders audio offline to a WAV file.

#include "BundleHost.h"
#include "EditorWindow.h"
#include "InstanceSet.h"
#include "LiveInput.h"
#include "StandardOutput.h"
#include "core/xml/SafeFile.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>

namespace
{
// Goes to the standard error, with exit code 2, when parse() fails or run() does not know the
// command.
const char* usage =
    "usage:\n"
    "  korvalin-host list   <bundle.vst3>\n"
    "  korvalin-host state  <bundle.vst3> --out state.xml [options]\n"
    "  korvalin-host render <bundle.vst3> --out out.wav [--in in.wav | --impulse | --noise] [options]\n"
    "  korvalin-host editor <bundle.vst3> [--skin Theme/Size] [--then-skin Theme/Size] [--seconds S] [--live] [options]\n"
    "                       shows the editor in a window for S seconds (default 2); --then-skin asks\n"
    "                       for another skin once the editor shows; with --live the plug-in plays\n"
    "                       silence (noise with --noise) meanwhile and reads \"cc C V\", \"state FILE\" and\n"
    "                       \"quit\" lines from standard input; --again N opens N more editors afterwards,\n"
    "                       each of a fresh instance of the bundle in this process, for S seconds each;\n"
    "                       --empty-window shows an empty window of the skin's size instead of the\n"
    "                       editor (the host's own share, for benchmarks); --open-after T asks for\n"
    "                       the first editor T seconds after loading the plug-in (default at once);\n"
    "                       --instances N loads N instances of the bundle side by side, shows the\n"
    "                       editor of instance --open-first K (default 1) and, with --live, takes\n"
    "                       \"open K\", \"close K\" and \"delete K\" lines (the live input, the state\n"
    "                       and --set go to instance 1)\n"
    "options:\n"
    "  --seconds S          length of a generated input (default 2)\n"
    "  --ring-out           render on after the input for the tail the plug-in reports\n"
    "  --no-latency-compensation\n"
    "                       keep the plug-in's reported latency in the output (by default the output\n"
    "                       is moved earlier by it, as a host does, and lines up with the input)\n"
    "  --rate R             sample rate (default 44100, or the input file's rate)\n"
    "  --block B            block size (default 512)\n"
    "  --set Name=text      set a host parameter from its text (\"Name=#0.5\" for a normalised value)\n"
    "  --cc C=V@S           MIDI controller C set to V at sample S\n"
    "  --state-in FILE      restore this state before anything else (a file, or a device such as\n"
    "                       /dev/stdin; no more than the 16 MB a state may have is read)\n"
    "  --preset FILE        apply this preset document (.kvprs) after the state, before --set\n"
    "  --state-out FILE     save the state after rendering, or after the editor closed; when an\n"
    "                       output (--out, --state-out) is the standard output (/dev/stdout), the\n"
    "                       tool's own lines go to the standard error\n"
    "  --exports N          render as a DAW exports a session N times from one instance: prepared\n"
    "                       in real time; before each export the session is put back as given\n"
    "                       (--state-in, --preset, --set) and played in real time from its start,\n"
    "                       and the export starts there again with only its process calls marked\n"
    "                       offline; with --out out.wav writes out.wav,\n"
    "                       out-2.wav, ... (no file without --out) and says which exports differ\n"
    "                       from the first\n"
    "  --preset-before-export FILE\n"
    "                       with --exports: the host's message thread applies this preset document\n"
    "                       while the session plays, just before each export (a user's change)\n";

// The command line as parse() read it. Paths are still plain text here and are resolved where they
// are used. The defaults are what a run without options gets.
struct Options
{
    juce::String command, bundle, out, in, stateIn, stateOut, preset, skin, thenSkin;
    bool impulse = false, noise = false, ringOut = false, live = false, compensateLatency = true, emptyWindow = false;
    // A rate of 0 means that none was given: readInput() then takes the input file's rate or
    // 44100, and the live input takes 44100.
    double seconds = 2.0, rate = 0.0, openAfter = 0.0;
    int block = 512, again = 0, exports = 0, instances = 1, openFirst = 1;
    juce::String presetBeforeExport;
    juce::StringArray settings;
    // Filled by --cc, one entry for each use, in the order of the command line.
    std::vector<BundleHost::ControllerEvent> controllers;
};

bool parse (int argc, char** argv, Options& options)
{
    // The command and the bundle are both required and come first; options start at the fourth
    // argument.
    if (argc < 3)
        return false;
    options.command = argv[1];
    options.bundle = argv[2];

    for (int i = 3; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        // Takes the following argument and moves i past it, so the loop does not read a value as
        // an option. At the end of the line it gives an empty string, which reads as 0 for a
        // number: a last "--block" without a value fails the range check below.
        auto next = [&] () -> juce::String { return i + 1 < argc ? juce::String (argv[++i]) : juce::String(); };

        if (arg == "--out") options.out = next();
        else if (arg == "--in") options.in = next();
        else if (arg == "--impulse") options.impulse = true;
        else if (arg == "--noise") options.noise = true;
        else if (arg == "--ring-out") options.ringOut = true;
        else if (arg == "--live") options.live = true;
        else if (arg == "--empty-window") options.emptyWindow = true;
        else if (arg == "--open-after") options.openAfter = next().getDoubleValue();
        else if (arg == "--no-latency-compensation") options.compensateLatency = false;
        else if (arg == "--seconds") options.seconds = next().getDoubleValue();
        else if (arg == "--rate") options.rate = next().getDoubleValue();
        else if (arg == "--block") options.block = next().getIntValue();
        else if (arg == "--again") options.again = next().getIntValue();
        else if (arg == "--instances") options.instances = next().getIntValue();
        else if (arg == "--open-first") options.openFirst = next().getIntValue();
        else if (arg == "--exports") options.exports = next().getIntValue();
        else if (arg == "--preset-before-export") options.presetBeforeExport = next();
        else if (arg == "--set") options.settings.add (next());
        else if (arg == "--state-in") options.stateIn = next();
        else if (arg == "--state-out") options.stateOut = next();
        else if (arg == "--preset") options.preset = next();
        else if (arg == "--skin") options.skin = next();
        else if (arg == "--then-skin") options.thenSkin = next();
        else if (arg == "--cc")
        {
            // "64=127@22050" gives controller 64, value 127 and sample 22050. Without "@" the
            // value still reads whole and the position becomes 0, so "1=64" acts at the start.
            // Nothing here checks the ranges of the three numbers.
            const auto text = next();
            BundleHost::ControllerEvent event;
            event.controller = text.upToFirstOccurrenceOf ("=", false, false).getIntValue();
            event.value = text.fromFirstOccurrenceOf ("=", false, false).upToFirstOccurrenceOf ("@", false, false).getIntValue();
            event.samplePosition = text.fromFirstOccurrenceOf ("@", false, false).getLargeIntValue();
            options.controllers.push_back (event);
        }
        else
        {
            std::cerr << "unknown option: " << arg << "\n";
            return false;
        }
    }

    // 0 has to pass, since it stands for "not given"; a rate that is given must lie between 8000
    // and 768000.
    const bool validRate = options.rate == 0.0 || (options.rate >= 8000.0 && options.rate <= 768000.0);
    // --preset-before-export has a meaning only between exports, so it is turned down without
    // --exports.
    const bool validExports = options.exports >= 0 && options.exports <= 1000
                              && (options.exports > 0 || options.presetBeforeExport.isEmpty());
    // The editor shown first must belong to an instance that gets loaded: "--instances 3
    // --open-first 4" is refused here instead of failing after three loads.
    const bool validInstances = options.instances >= 1 && options.instances <= 16 && options.openFirst >= 1
                                && options.openFirst <= options.instances;
    return validRate && validExports && validInstances && options.again >= 0 && options.again <= 100 && options.block >= 1 && options.block <= 65536 && options.seconds > 0.0 && options.seconds <= 3600.0;
}

// Fills the buffer from the input file or with a generated signal. rate goes both ways: a nonzero
// value is kept, and 0 is replaced with the rate that was used. False means that no reader could
// be made for the file.
bool readInput (const Options& options, juce::AudioBuffer<float>& input, double& rate)
{
    if (options.in.isNotEmpty())
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (juce::File (options.in)));
        if (reader == nullptr)
            return false;
        // At least one channel, so that the buffer always has somewhere to read into.
        input.setSize ((int) juce::jmax (1u, reader->numChannels), (int) reader->lengthInSamples);
        reader->read (&input, 0, (int) reader->lengthInSamples, 0, true, true);
        // A rate given with --rate wins over the file's. The samples are not resampled, so a 44100
        // Hz file rendered at 88200 lasts half as long.
        if (rate == 0.0)
            rate = reader->sampleRate;
        return true;
    }

    if (rate == 0.0)
        rate = 44100.0;
    // Rounded up, so that even a very short time leaves one sample for the impulse: 0.00001 s at
    // 44100 is 0.441 samples and becomes 1.
    input.setSize (2, (int) std::ceil (options.seconds * rate));
    input.clear();
    if (options.noise)
    {
        // The fixed seed makes the noise the same in each run, so renders can be compared. Only
        // the first quarter is filled (22050 of 88200 samples for 2 s at 44100), which leaves
        // silence in which an effect's tail can be heard. One generator runs on through both
        // channels, so left and right differ.
        juce::Random random (1);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < input.getNumSamples() / 4; ++i)
                input.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * 0.25f);
    }
    else
    {
        // A single full-scale sample in both channels. It is also the input when none of --in,
        // --noise and --impulse is given.
        input.setSample (0, 0, 1.0f);
        input.setSample (1, 0, 1.0f);
    }
    return true;
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate)
{
    // Made in memory and written by the safe writer: a failed write keeps a previous file whole.
    juce::MemoryBlock bytes;
    // false means that the stream starts at the beginning of bytes instead of appending. bytes
    // must outlive the stream, which writes into it.
    auto stream = std::make_unique<juce::MemoryOutputStream> (bytes, false);
    juce::WavAudioFormat wav;
    // 32 bits is floating point in JUCE's WAV writer, so peaks above full scale are kept and not
    // clipped.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), rate, (unsigned) audio.getNumChannels(), 32, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns the stream now
    if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
        return false;
    writer.reset(); // completes the header and lets go of the stream
    std::cout.flush(); // what was said so far comes before the file when the file is the standard output
    // bytes may be read only now: the memory stream can hold more room than it has used until it
    // is closed and trims the block to the written length.
    return replaceFileContent (file, bytes.getData(), bytes.getSize(), SpecialTargets::writeInto);
}

// Why an output could not be written, with its path.
void tellWriteFailure (const juce::File& file)
{
    // Only the part before the first colon that ends a line is used, so the message stays on one
    // line.
    const auto why = describeWriteFailure (file, SpecialTargets::writeInto).upToFirstOccurrenceOf (":\n", false, false);
    std::cerr << "cannot write " << file.getFullPathName() << ": " << why << "\n";
}

juce::String decibels (float gain)
{
    // Silence has no finite level in decibels, so -200 is the floor: a gain of 0 prints "-200.0
    // dB", and 0.25 prints "-12.0 dB".
    return juce::String (juce::Decibels::gainToDecibels (gain, -200.0f), 1) + " dB";
}

void printRender (const juce::AudioBuffer<float>& audio, double rate, double tailSeconds, int latency,
                  int compensated, const juce::StringArray& pluginMessages)
{
    // The note on latency has three cases: moved earlier by it, reported but left in the output,
    // or nothing to say when the plug-in reports none.
    std::cout << "rendered " << juce::String (audio.getNumSamples() / rate, 2) << " s (" << audio.getNumSamples()
              << " samples at " << rate << " Hz); reported tail " << juce::String (tailSeconds, 2)
              << " s, latency " << latency << " samples"
              << (compensated > 0 ? juce::String (", compensated: the output lines up with the input")
                  : latency > 0   ? juce::String (", not compensated: the output lags the input by it")
                                  : juce::String())
              << "\n";
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        std::cout << "channel " << ch << ": peak " << decibels (audio.getMagnitude (ch, 0, audio.getNumSamples()))
                  << ", rms " << decibels (audio.getRMSLevel (ch, 0, audio.getNumSamples())) << "\n";
    // Said again beside the figures they explain (a refused factory package: a room without its
    // reverb model sounds shorter).
    for (const auto& message : pluginMessages)
        std::cout << "the plug-in reported: " << message << "\n";
}

// The n-th export's file: out.wav, then out-2.wav, out-3.wav, ...; a device or pipe (/dev/null,
// /dev/stdout) gets them all, one after the other.
juce::File exportFile (const juce::String& out, int number)
{
    // With "mix.wav", export 1 goes to mix.wav and export 3 to mix-3.wav in the same folder. A
    // device or descriptor has no sibling to number, so its own name is used for each export.
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (out);
    const auto kind = findWriteTarget (file).kind;
    if (number == 1 || kind == WriteTargetKind::streamDevice || kind == WriteTargetKind::ownDescriptor)
        return file;
    return file.getSiblingFile (file.getFileNameWithoutExtension() + "-" + juce::String (number) + file.getFileExtension());
}

// Runs the --exports render and compares each result with the first. The session is described by
// two callbacks, restore and change, which return an empty text for success. Exports that differ
// are reported but still end with 0; only a failed render or a failed write gives 1.
int exportAgainAndAgain (BundleHost& host, const Options& options, const juce::AudioBuffer<float>& input, double rate)
{
    const auto folder = juce::File::getCurrentWorkingDirectory();
    // An empty path is not an error, so an option that was not given simply does nothing. The
    // error text alone carries the result.
    const auto presetError = [&host, &folder] (const juce::String& path)
    {
        juce::String error;
        if (path.isNotEmpty())
            host.applyPresetFile (folder.getChildFile (path), error);
        return error;
    };
    // Each export starts from the session as given, as a DAW's saved session does.
    const auto restore = [&]
    {
        // The same order as in run(): state, then preset, then single settings, so that the later
        // and more specific one wins. The first failure ends it and its text goes back to the
        // caller.
        juce::String error;
        if (options.stateIn.isNotEmpty() && ! host.readStateFile (juce::File (options.stateIn), error))
            return error;
        if (error = presetError (options.preset); error.isNotEmpty())
            return error;
        for (const auto& setting : options.settings)
            if (error = host.applySetting (setting); error.isNotEmpty())
                return error;
        return error;
    };
    const auto change = [&] { return presetError (options.presetBeforeExport); };

    // restore and change capture locals of this function by reference, so they can be used only
    // while this call to renderExports runs.
    juce::String error;
    const auto exports = host.renderExports (input, rate, options.block, options.controllers, options.ringOut,
                                             options.compensateLatency, options.exports, restore, change, error);
    // No exports at all is how a failure shows here; the reason is then in error.
    if (exports.empty())
    {
        std::cerr << error << "\n";
        return 1;
    }

    printRender (exports.front(), rate, host.lastTailSeconds(), host.lastReportedLatency(), host.lastCompensatedLatency(),
                 host.startUpMessages());
    int identical = 0;
    // Starts at 0, so the first export is compared with itself too and counts as identical: three
    // equal exports print "3 of 3". It also gets written by the same code as the others.
    for (size_t k = 0; k < exports.size(); ++k)
    {
        const auto& first = exports.front();
        const auto& other = exports[k];
        int differing = 0;
        float largest = 0.0f;
        // The loops follow the first export's size, so each other export must have at least as
        // many channels and samples. The comparison is exact, without a tolerance: a difference in
        // the last bit of one sample counts.
        for (int ch = 0; ch < first.getNumChannels(); ++ch)
            for (int i = 0; i < first.getNumSamples(); ++i)
                if (const auto difference = std::abs (first.getSample (ch, i) - other.getSample (ch, i));
                    first.getSample (ch, i) != other.getSample (ch, i))
                {
                    ++differing;
                    largest = std::max (largest, difference);
                }
        if (differing == 0)
            ++identical;
        else
            std::cout << "export " << k + 1 << " differs from the first in " << differing << " samples, by up to "
                      << largest << "\n";

        // A failed write ends the run at once; exports written before it stay, and the later ones
        // are neither compared nor written.
        if (options.out.isNotEmpty() && ! writeWav (exportFile (options.out, (int) k + 1), other, rate))
        {
            tellWriteFailure (exportFile (options.out, (int) k + 1));
            return 1;
        }
    }
    std::cout << identical << " of " << exports.size() << " exports identical to the first\n";
    return 0;
}

/** Another instance of the bundle in this process, with the skin asked for; null (and why, on the
    standard error) when it cannot be loaded. */
std::unique_ptr<BundleHost> loadAnother (const Options& options)
{
    auto another = std::make_unique<BundleHost>();
    // A relative bundle path is taken from the current folder, as in run(), so both load the same
    // bundle.
    if (auto error = another->load (juce::File::getCurrentWorkingDirectory().getChildFile (options.bundle)); error.isNotEmpty())
    {
        std::cerr << error << "\n";
        return nullptr;
    }
    // "Dark/1180" is split at the first slash into "Dark" and "1180". Unlike in run(), the answer
    // is not looked at, so an instance without that skin is still used.
    if (options.skin.isNotEmpty())
        another->requestSkin (options.skin.upToFirstOccurrenceOf ("/", false, false),
                              options.skin.fromFirstOccurrenceOf ("/", false, false));
    return another;
}

/** The editor command with several instances side by side (InstanceSet): runs until "quit" or
    the time is up. */
bool showInstances (juce::AudioPluginInstance& first, LiveInput* live, const Options& options)
{
    // Numbering starts at 2 because the caller already holds instance 1. If one load fails, the
    // ones before it are deleted with this vector and no window is opened.
    std::vector<std::unique_ptr<BundleHost>> loaded;
    for (int number = 2; number <= options.instances; ++number)
    {
        loaded.push_back (loadAnother (options));
        if (loaded.back() == nullptr)
            return false;
    }
    InstanceSet instances (first, std::move (loaded));
    // The handler refers to the local set, so it must be taken out again below before the set
    // goes.
    if (live != nullptr)
        live->setOtherCommands ([&instances] (const juce::String& line) { return instances.command (line); });
    const bool shown = instances.open (options.openFirst);
    if (shown)
    {
        // Started only after the first editor was asked for, so the time it takes to open does not
        // count. A "quit" line can stop the loop sooner.
        juce::Timer::callAfterDelay (juce::roundToInt (options.seconds * 1000.0),
                                     [] { juce::MessageManager::getInstance()->stopDispatchLoop(); });
        juce::MessageManager::getInstance()->runDispatchLoop();
    }
    // Done before instances is destroyed at the end of the function; otherwise a later line would
    // reach a set that is gone.
    if (live != nullptr)
        live->setOtherCommands (nullptr);
    return shown;
}

// Loads the bundle and prepares it in a fixed order, state, preset, settings, skin, in which each
// step may change what an earlier one set. Then it carries out the command. Returns 0 on success,
// 1 when something could not be loaded, shown, read or written, and 2 for an unknown command. The
// first failing step ends the run, so a later output is not written from a half-prepared plug-in.
int run (const Options& options)
{
    BundleHost host;
    if (auto error = host.load (juce::File::getCurrentWorkingDirectory().getChildFile (options.bundle)); error.isNotEmpty())
    {
        std::cerr << error << "\n";
        return 1;
    }
    // Borrowed from host, which owns the plug-in; it is declared first in this function, so it
    // goes after everything below that uses the plug-in.
    auto& plugin = *host.plugin();
    const auto automatable = host.automatableParameters();
    std::cout << "loaded " << plugin.getName() << " (" << automatable.size() << " automatable parameters)\n";

    if (options.stateIn.isNotEmpty())
    {
        juce::String error;
        if (! host.readStateFile (juce::File (options.stateIn), error))
        {
            std::cerr << error << "\n";
            return 1;
        }
    }

    if (options.preset.isNotEmpty())
    {
        juce::String error;
        if (! host.applyPresetFile (juce::File::getCurrentWorkingDirectory().getChildFile (options.preset), error))
        {
            std::cerr << error << "\n";
            return 1;
        }
    }

    // An error ends the run, but a notice is only passed on, and the setting counts as applied.
    for (const auto& setting : options.settings)
    {
        juce::String notice;
        if (auto error = host.applySetting (setting, &notice); error.isNotEmpty())
        {
            std::cerr << error << "\n";
            return 1;
        }
        if (notice.isNotEmpty())
            std::cerr << notice << "\n";
    }

    if (options.skin.isNotEmpty()
        && ! host.requestSkin (options.skin.upToFirstOccurrenceOf ("/", false, false),
                               options.skin.fromFirstOccurrenceOf ("/", false, false)))
    {
        std::cerr << "the plug-in's state names no editor skin\n";
        return 1;
    }

    if (options.command == "editor")
    {
        // Playing starts here, before the window opens, and goes on while the editor is shown.
        std::unique_ptr<LiveInput> live;
        if (options.live)
            live = std::make_unique<LiveInput> (plugin, options.rate > 0.0 ? options.rate : 44100.0, options.block, options.noise,
                                                [&host] (const juce::File& file) { return host.writeStateFile (file); });
        // A second skin asked for once the editor shows, as a user picks another size or theme.
        std::function<void()> thenSkin;
        if (options.thenSkin.isNotEmpty())
            thenSkin = [&host, &options] {
                host.requestSkin (options.thenSkin.upToFirstOccurrenceOf ("/", false, false),
                                  options.thenSkin.fromFirstOccurrenceOf ("/", false, false));
            };
        // Later editors of the process: each of a new instance, as a user adds the plug-in to
        // another track.
        std::vector<std::unique_ptr<BundleHost>> others;
        auto nextPlugin = [&options, &others] () -> juce::AudioPluginInstance*
        {
            // others keeps the earlier extra instances alive and also counts them: with --again 2
            // the first two calls load an instance and the third answers null. A failed load ends
            // the series as well.
            if ((int) others.size() >= options.again)
                return nullptr;
            auto another = loadAnother (options);
            if (another == nullptr)
                return nullptr;
            others.push_back (std::move (another));
            return others.back()->plugin();
        };
        if (options.emptyWindow)
        {
            // The skins are named by their width; the window takes the product skin's proportions.
            const int width = juce::jmax (320, options.skin.fromFirstOccurrenceOf ("/", false, false).getIntValue());
            // Multiplied before dividing, as integers: a width of 1180 gives a height of 640, and
            // the smallest width, 320, gives 173. A skin without a size in its name takes that
            // smallest width.
            EditorWindow::showEmpty (width, width * 640 / 1180, options.seconds);
        }
        else if (options.instances > 1)
        {
            // Takes the place of show(), so the second skin, the later editors and the delayed
            // opening apply only to the single-instance case below.
            if (! showInstances (plugin, live.get(), options))
            {
                std::cerr << "the instances could not be loaded, or have no editor\n";
                return 1;
            }
        }
        else if (! EditorWindow::show (plugin, options.seconds, thenSkin, nextPlugin, options.openAfter))
        {
            std::cerr << "the plug-in has no editor\n";
            return 1;
        }
        // Ends the audio thread and the reading of commands before the other instances go and the
        // state is saved, so no block is being processed during either.
        live.reset();
        others.clear();

        // What the user did in the editor (presets loaded, browser layouts, learned controllers)
        // can be looked at.
        const auto stateFile = juce::File::getCurrentWorkingDirectory().getChildFile (options.stateOut);
        if (options.stateOut.isNotEmpty() && ! host.writeStateFile (stateFile))
        {
            tellWriteFailure (stateFile);
            return 1;
        }
        return 0;
    }

    // One line for each automatable parameter, split by tabs: index, name, current value as text,
    // and unit. The index is the plug-in's own, so gaps appear where a parameter is not
    // automatable.
    if (options.command == "list")
    {
        for (auto* parameter : automatable)
            std::cout << parameter->getParameterIndex() << "\t" << parameter->getName (256) << "\t"
                      << parameter->getCurrentValueAsText() << "\t" << parameter->getLabel() << "\n";
        return 0;
    }

    if (options.command == "render")
    {
        juce::AudioBuffer<float> input;
        // A copy, since readInput() replaces a 0 with the rate it chose and the options are const.
        double rate = options.rate;
        if (! readInput (options, input, rate))
        {
            std::cerr << "cannot read input " << options.in << "\n";
            return 1;
        }
        if (options.exports > 0)
            return exportAgainAndAgain (host, options, input, rate);
        // Has to come before printRender(), which asks the host for the tail and latency of the
        // last render.
        const auto output = host.render (input, rate, options.block, options.controllers, options.ringOut,
                                         options.compensateLatency);
        printRender (output, rate, host.lastTailSeconds(), host.lastReportedLatency(), host.lastCompensatedLatency(),
                    host.startUpMessages());
        if (options.out.isNotEmpty())
        {
            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (options.out);
            if (! writeWav (file, output, rate))
            {
                tellWriteFailure (file);
                return 1;
            }
            std::cout << "wrote " << file.getFullPathName() << "\n";
        }
    }
    else if (options.command != "state")
    {
        // Reached after the bundle was loaded and the options applied, since the command's name is
        // not checked earlier. "state" has no step of its own and goes straight on to the saving
        // below.
        std::cerr << usage;
        return 2;
    }

    // For "state" the document is the main output and comes from --out; after a render --out is
    // the audio, so the state has its own option.
    const auto stateOut = options.command == "state" ? options.out : options.stateOut;
    const auto stateFile = juce::File::getCurrentWorkingDirectory().getChildFile (stateOut);
    std::cout.flush(); // what was said so far comes before the state when it goes to the standard output
    if (stateOut.isNotEmpty() && ! host.writeStateFile (stateFile))
    {
        tellWriteFailure (stateFile);
        return 1;
    }
    return 0;
}

// Whether a file the tool writes is its standard output (an output or the state it saves).
bool writesIntoStandardOutput (const Options& options)
{
    const auto folder = juce::File::getCurrentWorkingDirectory();
    // Only these two commands write to --out; with the others a standard output named there must
    // not move the status lines.
    const bool hasOut = options.command == "state" || options.command == "render";
    return (hasOut && options.out.isNotEmpty() && isStandardOutput (folder.getChildFile (options.out)))
           || (options.stateOut.isNotEmpty() && isStandardOutput (folder.getChildFile (options.stateOut)));
}
} // namespace

// Parses the options, decides where status lines go, starts JUCE and hands over to run(), whose
// result is the exit code. The order matters: the choice of stream comes before anything is
// printed.
int main (int argc, char** argv)
{
    Options options;
    if (! parse (argc, argv, options))
    {
        std::cerr << usage;
        return 2;
    }
    // Status lines written into the standard output would become part of an output written there.
    std::optional<StatusOnStandardError> statusAside;
    // Declared before the JUCE initialiser and so undone after it: lines printed while JUCE shuts
    // down still stay out of the output.
    if (writesIntoStandardOutput (options))
        statusAside.emplace();
    // Must outlive each plug-in and window. They are made and deleted inside run(), so they are
    // gone before this ends the toolkit.
    juce::ScopedJuceInitialiser_GUI juce;
    // A DAW's own windows are up before it opens a plug-in's editor: set up the toolkit's desktop
    // (the X connection, the displays, the theme) first, so the time to open an editor is the
    // plug-in's and the window's, not this host's start.
    if (options.command == "editor")
        juce::Desktop::getInstance().getDisplays();
    return run (options);
}

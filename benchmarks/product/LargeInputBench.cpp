// What one large input of the user's costs where the user waits for it: a plug-in with its editor
// on screen over the build's skins and reverb models, each figure the time the message thread is
// held, until the result shows.
//   largeDescription: a user preset whose description is 1 MB without a space, selected in the
//     preset browser; the same file dropped on the browser (imported on the worker, then selected).
//   largeFavourites: a user folder of 20,000 presets, every one a favourite: the first opening of
//     the preset browser, and saving one preset until the list shows it.
//   largePackage: a factory package of 65,535 presets with a tag of its own each, signed with the
//     build's key: making the plug-in (a host makes it twice per load), and one › in the editor
//     with the browser open. 65,535 is the most a package holds: the archive's entry count has 16
//     bits, and the toolkit's archives have no 64-bit form.
//   largeModelName: a state naming a reverb model that is not installed, by a name of 22 bytes,
//     1 MB and 8 MB, restored before the editor opens: the time until the restore returns and
//     until the opened editor shows its message, the bytes of that message and of the log line,
//     whether the dialog fits the editor, and the process's peak memory (run one argument a
//     process for a figure of its own).
//   largeDrop: 1,000, 2,000 and 4,000 preset files dropped on the preset browser at once, into a
//     user folder of as many presets: the wall time until all are imported and selected, the CPU
//     time of the whole process and of the message thread meanwhile.
// Needs an X display: xvfb-run -a build/korvalin_product_bench --benchmark_filter=large
#include "browser/ContentBrowser.h"
#include "core/content/PackageBuilder.h"
#include "core/state/BasePlugin.h"
#include "core/xml/SafeFile.h"
#include "editor/BasePluginEditor.h"
#include "plugin/PluginAudioProcessor.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/MessagePump.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <functional>

namespace
{
const juce::File buildAppData() { return juce::File (KORVALIN_FACTORY_CONTENT_DIR).getParentDirectory(); }

double millisecondsOf (const std::function<void()>& work)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    work();
    return juce::Time::getMillisecondCounterHiRes() - start;
}

juce::String presetText (const juce::String& attributes)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Preset application=\"Korvalin\" " + attributes
           + "><Parameters><param name=\"FX\" value=\"40\"/></Parameters></Preset>\r\n";
}

/** A plug-in over the given AppData folder and a fresh user folder, its editor in a window. */
struct Instance
{
    explicit Instance (const juce::File& appData, const std::function<void (const juce::File& userData)>& prepareUserData = {})
    {
        userData.createDirectory();

        if (prepareUserData)
            prepareUserData (userData);

        ::setenv ("KORVALIN_APPDATA_DIR", appData.getFullPathName().toRawUTF8(), 1);
        ::setenv ("KORVALIN_USERDATA_DIR", userData.getFullPathName().toRawUTF8(), 1);
        creationMs = millisecondsOf ([this] { processor = std::make_unique<PluginAudioProcessor>(); });
        pumpPendingMessages();
    }

    ~Instance()
    {
        if (window != nullptr)
            window->clearContentComponent();

        window.reset();
        editor.reset();
        processor.reset();
        pumpPendingMessages();
        userData.deleteRecursively();
    }

    void showEditor()
    {
        editor.reset (processor->createEditorIfNeeded());
        window = std::make_unique<juce::DocumentWindow> ("large input", juce::Colours::black, 0);
        window->setUsingNativeTitleBar (true);
        window->setContentNonOwned (editor.get(), true);
        window->setVisible (true);
        pumpPendingMessages();
    }

    BasePluginEditor& shell() { return dynamic_cast<BasePluginEditor&> (*processor->getPlugin().getEditor()); }
    ContentBrowser& browser() { return *shell().getPresetBrowser(); }

    juce::File userData { juce::File::createTempFile ("korvalin-bench") };
    std::unique_ptr<PluginAudioProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<juce::DocumentWindow> window;
    double creationMs = 0.0;
};

/** Selects the listed item of that name as a click on its row does (the browser loads it). */
bool clickRow (ContentBrowser& browser, const juce::String& name)
{
    auto& list = browser.getResultsList();

    for (int i = 0; i < list.getNumShown(); ++i)
        if (list.getShownKey (i).name == name)
            return list.select (list.getShownKey (i), true, true);

    return false;
}

bool currentIs (ContentBrowser& browser, const juce::String& name)
{
    return browser.getResultsList().getCurrent().name == name;
}

void largeDescription (benchmark::State& state)
{
    const auto description = juce::String::repeatedString ("x", (int) state.range (0));
    Instance instance (buildAppData());
    auto* user = instance.processor->getPlugin().getUserContent (0);
    const auto folder = instance.processor->getPlugin().getContentFolder (0);
    folder.createDirectory();
    replaceFileContent (folder.getChildFile ("Long Story.kvprs"), presetText ("desc=\"" + description + "\""));
    // Another text: the toolkit skips one equal to the text it shows.
    const auto dropped = instance.userData.getChildFile ("Dropped Story.kvprs");
    replaceFileContent (dropped, presetText ("desc=\"" + description.replaceCharacter ('x', 'y') + "\""));
    user->rescan (true);
    instance.showEditor();
    instance.shell().openPresetBrowser();
    pumpPendingMessages();
    auto& browser = instance.browser();

    for (auto _ : state)
    {
        state.counters["select ms"] = millisecondsOf ([&]
        {
            clickRow (browser, "Long Story");
            pumpPendingMessages();
        });

        if (! currentIs (browser, "Long Story"))
            state.SkipWithError ("the preset was not selected");

        state.counters["drop ms"] = millisecondsOf ([&]
        {
            browser.dropFiles ({ dropped.getFullPathName() });
            pumpMessagesUntil ([&] { return ! browser.getOperations().isRunning() && currentIs (browser, "Dropped Story"); }, 1200000);
        });

        if (! currentIs (browser, "Dropped Story"))
            state.SkipWithError ("the dropped preset was not selected");

        state.counters["description shown"] = browser.getItemInfo().getDescriptionEditor().getTotalNumChars();
    }

    state.counters["description"] = description.length();
}
// The argument is the description's length: 25,000 characters for a figure the unbounded layout
// also finishes, and 1 MB, under the 1 MiB cap of the files the browser imports.
BENCHMARK (largeDescription)->Arg (25000)->Arg (1000000)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);

/** The process's peak resident memory so far, in MB (Linux's VmHWM). */
double peakResidentMegabytes()
{
    juce::StringArray lines;
    lines.addLines (juce::File ("/proc/self/status").loadFileAsString());
    for (const auto& line : lines)
        if (line.startsWith ("VmHWM:"))
            return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue() / 1024.0;
    return 0.0;
}

void largeModelName (benchmark::State& state)
{
    const auto name = juce::String::repeatedString ("m", (int) state.range (0));
    const auto document = juce::parseXML ("<PluginState application=\"Korvalin\"><ParametersState><Preset name=\"Named\"><Parameters>"
                                          "<param name=\"Reverb Model\" value=\"" + name + "\"/></Parameters></Preset>"
                                          "</ParametersState></PluginState>");

    for (auto _ : state)
    {
        Instance instance (buildAppData());
        CapturedLog log;
        auto& plugin = instance.processor->getPlugin();
        state.counters["restore ms"] = millisecondsOf ([&] { plugin.setStateXml (*document); });

        state.counters["message shown ms"] = millisecondsOf ([&]
        {
            instance.showEditor();
            pumpMessagesUntil ([&] { return instance.shell().getMessageAlert() != nullptr; }, 1200000);
        });

        auto* alert = instance.shell().getMessageAlert();
        if (alert == nullptr)
        {
            state.SkipWithError ("no message was shown");
            break;
        }

        state.counters["message bytes"] = (double) alert->getMessage().getNumBytesAsUTF8();
        state.counters["dialog fits"] = instance.shell().getScreenBounds().contains (alert->getScreenBounds()) ? 1 : 0;
        auto longestLine = 0;
        for (const auto& line : log.lines)
            longestLine = juce::jmax (longestLine, (int) line.getNumBytesAsUTF8());
        state.counters["log line bytes"] = longestLine;
    }

    state.counters["name bytes"] = (double) name.getNumBytesAsUTF8();
    state.counters["peak MB"] = peakResidentMegabytes();
}
BENCHMARK (largeModelName)->Arg (22)->Arg (1 << 20)->Arg (8 << 20)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);

double cpuSecondsOf (clockid_t clock)
{
    timespec now {};
    clock_gettime (clock, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
}

void largeDrop (benchmark::State& state)
{
    const auto numFiles = (int) state.range (0);
    Instance instance (buildAppData(), [numFiles] (const juce::File& userData)
    {
        const auto presets = userData.getChildFile ("UserStore/Presets");
        presets.createDirectory();

        for (int i = 0; i < numFiles; ++i)
            presets.getChildFile ("Kept " + juce::String (i) + ".kvprs").replaceWithText (presetText ("tags=\"Hall\""));
    });
    const auto dropped = instance.userData.getChildFile ("Dropped");
    dropped.createDirectory();
    juce::StringArray paths;

    for (int i = 0; i < numFiles; ++i)
    {
        const auto file = dropped.getChildFile ("Dropped " + juce::String (i) + ".kvprs");
        file.replaceWithText (presetText ("tags=\"Room\""));
        paths.add (file.getFullPathName());
    }

    instance.processor->getPlugin().getUserContent (0)->rescan (true);
    instance.showEditor();
    instance.shell().openPresetBrowser();
    pumpPendingMessages();
    auto& browser = instance.browser();

    for (auto _ : state)
    {
        const auto process = cpuSecondsOf (CLOCK_PROCESS_CPUTIME_ID);
        const auto message = cpuSecondsOf (CLOCK_THREAD_CPUTIME_ID);
        state.counters["drop s"] = millisecondsOf ([&]
        {
            browser.dropFiles (paths);
            pumpMessagesUntil ([&] { return ! browser.getOperations().isRunning(); }, 1200000);
        }) / 1000.0;
        state.counters["process CPU s"] = cpuSecondsOf (CLOCK_PROCESS_CPUTIME_ID) - process;
        state.counters["message thread CPU s"] = cpuSecondsOf (CLOCK_THREAD_CPUTIME_ID) - message;

        if (browser.getResultsList().getSelection().size() != numFiles)
            state.SkipWithError ("not every dropped preset was imported and selected");
    }

    state.counters["files"] = numFiles;
}
BENCHMARK (largeDrop)->Arg (1000)->Arg (2000)->Arg (4000)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);

void largeFavourites (benchmark::State& state)
{
    constexpr int numPresets = 20000;
    Instance instance (buildAppData(), [] (const juce::File& userData)
    {
        const auto presets = userData.getChildFile ("UserStore/Presets");
        const auto settings = presets.getChildFile ("settings");
        settings.createDirectory();
        juce::String favourites ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<UserAttributes name=\"favorites\">\r\n");

        for (int i = 0; i < numPresets; ++i)
        {
            const auto name = "Generated " + juce::String (i);
            replaceFileContent (presets.getChildFile (name + ".kvprs"), presetText ("tags=\"Hall\""));
            favourites << "  <item name=\"" << name << "\"/>\r\n";
        }

        replaceFileContent (settings.getChildFile ("User.favorites"), favourites + "</UserAttributes>\r\n");
    });
    instance.showEditor();
    int saved = 0;

    for (auto _ : state)
    {
        state.counters["browser open ms"] = millisecondsOf ([&]
        {
            instance.shell().openPresetBrowser();
            pumpPendingMessages();
        });

        auto& browser = instance.browser();
        const auto before = browser.getResultsList().getNumShown();
        const auto name = "Saved " + juce::String (++saved);

        state.counters["save ms"] = millisecondsOf ([&]
        {
            browser.saveItem (name);
            pumpMessagesUntil ([&] { return browser.getResultsList().getNumShown() > before; }, 1200000);
        });

        const juce::ScopedLock lock (instance.processor->getPlugin().getUserContent (0)->getLock());
        int favourite = 0;

        for (auto* item : instance.processor->getPlugin().getUserContent (0)->getItems())
            favourite += item->favourite ? 1 : 0;

        state.counters["favourites"] = favourite;
        state.counters["listed"] = browser.getResultsList().getNumShown();
    }
}
BENCHMARK (largeFavourites)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);

void largePackage (benchmark::State& state)
{
    constexpr int numPresets = 65535;
    // The build's content with the preset package replaced; the reverb models and skins stay.
    const auto appData = juce::File::createTempFile ("korvalin-bench-appdata");
    const auto presets = appData.getChildFile ("Presets");
    presets.createDirectory();
    buildAppData().getChildFile ("Presets/ReverbModel.zuntpkg").copyFileTo (presets.getChildFile ("ReverbModel.zuntpkg"));
    buildAppData().getChildFile ("Skins").createSymbolicLink (appData.getChildFile ("Skins"), true);

    {
        PackageBuilder builder;

        for (int i = 0; i < numPresets; ++i)
        {
            const auto text = presetText ("tags=\"Hall|Own " + juce::String (i) + "\"");
            builder.addEntry ("Generated " + juce::String (i) + ".kvprs", juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
        }

        const juce::RSAKey privateKey (juce::File (KORVALIN_SIGNING_PRIVATE_KEY).loadFileAsString().trim());

        if (! builder.writePackage (presets.getChildFile ("Presets.zuntpkg"), privateKey))
            state.SkipWithError ("the package could not be written");
    }

    for (auto _ : state)
    {
        Instance instance (appData);
        state.counters["plug-in made ms"] = instance.creationMs;
        state.counters["listed"] = instance.processor->getPlugin().getFactoryContent (0)->getItemNames().size();
        instance.showEditor();
        instance.shell().openPresetBrowser();
        pumpPendingMessages();
        auto& browser = instance.browser();
        clickRow (browser, "Generated 5");
        pumpPendingMessages();

        state.counters["next ms"] = millisecondsOf ([&]
        {
            instance.shell().presetNameDisplayAction (instance.shell().getPresetNameDisplay(), 2);
            pumpPendingMessages();
        });

        state.counters["after next"] = browser.getItemInfo().getSelection().current.name.getTrailingIntValue();
    }

    appData.deleteRecursively();
}
BENCHMARK (largePackage)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);
} // namespace

// Opening the product's editor and changing its skin, as a user waits for them: making an instance,
// the editor of a fresh instance opened a moment after the instance was made (its first skin is
// built on the message thread), the making of its content browsers at their first opening, and a
// theme change of an editor on screen (built on the skin-loader thread behind the overlay,
// installed on the next poll). Needs an X display:
//   xvfb-run -a build/korvalin_product_bench --benchmark_filter=editor
// The first opening of the preset browser for a user with thousands of filter groups:
//   xvfb-run -a build/korvalin_product_bench --benchmark_filter=browserWithUserGroups
#include "benchmarks/product/BenchFolders.h"
#include "browser/ContentBrowser.h"
#include "core/state/BasePlugin.h"
#include "editor/BasePluginEditor.h"
#include "plugin/PluginAudioProcessor.h"
#include "skin/SkinPackageCache.h"
#include "skin/SkinWorkPool.h"
#include "tests/support/MessagePump.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{
struct EditorInstance
{
    EditorInstance()
    {
        useBuildContentFolders (userData);
        processor = std::make_unique<PluginAudioProcessor>();
        // The host shows the editor a moment later: the deferred editor shell has been made by
        // then.
        pumpPendingMessages();
    }

    ~EditorInstance()
    {
        editor.reset();
        processor.reset();
        userData.deleteRecursively();
    }

    void open()
    {
        editor.reset (processor->createEditorIfNeeded());
    }

    BasePluginEditor& shell() { return dynamic_cast<BasePluginEditor&> (*processor->getPlugin().getEditor()); }

    juce::File userData { juce::File::createTempFile ("korvalin-bench") };
    std::unique_ptr<PluginAudioProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

/** The editor's first opening: the shell builds the requested skin on this thread. The argument
    is the skin's size: 1180 or 2360 (twice the pixels). */
void editorOpen (benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        auto instance = std::make_unique<EditorInstance>();
        instance->shell().setSkin (BasePluginEditor::SkinDesc ("Default", juce::String (state.range (0))), false, false, false);
        state.ResumeTiming();

        instance->open();

        state.PauseTiming();
        if (instance->shell().getCurrentSkin() != instance->shell().getRequestedSkin())
            state.SkipWithError ("the editor has not installed its skin");
        instance.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (editorOpen)->Arg (1180)->Arg (2360)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (10);

/** Making an instance as a host does, until its deferred editor shell exists: what the message
    thread pays for every instance a session loads, before anybody opens an editor. */
void editorInstanceCreation (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto instance = std::make_unique<EditorInstance>();

        state.PauseTiming();
        instance.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (editorInstanceCreation)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (10);

/** The first opening of each content browser pays for making it: the preset browser and the
    reverb model browser of an opened editor, made one after the other. */
void editorBrowsersFirstOpen (benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        auto instance = std::make_unique<EditorInstance>();
        instance->open();
        state.ResumeTiming();

        for (int type = 0; type < 2; ++type)
            if (auto* browser = instance->shell().getContentBrowser (type))
                benchmark::DoNotOptimize (browser);

        state.PauseTiming();
        auto& shell = instance->shell();
        if (shell.findContentBrowser (1) == nullptr || shell.findContentBrowser (1) == shell.findContentBrowser (0))
            state.SkipWithError ("the editor has no model browser of its own");
        instance.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (editorBrowsersFirstOpen)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (10);

/** The first opening of the preset browser of a user who keeps this many filter groups of two
    tags each in "User.filter": reading, checking and showing them. */
void browserWithUserGroupsFirstOpen (benchmark::State& state)
{
    juce::MemoryOutputStream text;
    text << "<Filter>\r\n";
    for (int i = 0; i < (int) state.range (0); ++i)
        text << "  <group name=\"Mine " << i << "\" tags=\"mine" << i << "a|mine" << i << "b\"/>\r\n";
    text << "</Filter>\r\n";

    for (auto _ : state)
    {
        state.PauseTiming();
        auto instance = std::make_unique<EditorInstance>();
        const auto settings = instance->processor->getPlugin().getContentSettingsFolder (0);
        settings.createDirectory();
        settings.getChildFile ("User.filter").replaceWithData (text.getData(), text.getDataSize());
        instance->open();
        state.ResumeTiming();

        auto* browser = instance->shell().getContentBrowser (0);
        benchmark::DoNotOptimize (browser);

        state.PauseTiming();
        if (browser == nullptr || browser->getFiltersEditor().getUserAdditions().groups.size() != (int) state.range (0))
            state.SkipWithError ("the user's groups were not all read");
        instance.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (browserWithUserGroupsFirstOpen)->Arg (600)->Arg (6000)->Arg (10000)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);

/** Changing the theme of an editor on screen, from the request until the new skin is installed:
    the overlay, the build on the loader thread and the poll that installs it. */
void editorSkinChange (benchmark::State& state)
{
    EditorInstance instance;
    instance.open();
    // On screen as a host shows it, so the overlay paints and the loader starts at its first poll.
    juce::DocumentWindow window ("editorSkinChange", juce::Colours::black, 0);
    window.setUsingNativeTitleBar (true);
    window.setContentNonOwned (instance.editor.get(), true);
    window.setVisible (true);
    auto& shell = instance.shell();
    const juce::String size = shell.getCurrentSkin().size;
    bool dark = false;

    for (auto _ : state)
    {
        dark = ! dark;
        shell.setSkin (BasePluginEditor::SkinDesc (dark ? "Dark" : "Default", size), false, false, false);

        if (! pumpMessagesUntil ([&shell] { return shell.getCurrentSkin() == shell.getRequestedSkin() && ! shell.isLoadingSkin(); }, 10000))
        {
            state.SkipWithError ("the skin change did not finish");
            break;
        }
    }

    window.clearContentComponent();
}
BENCHMARK (editorSkinChange)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (10);

/** A machine-wide data folder whose skin package is written anew before each use: a file the
    process has not read, so a warm-up has the whole package to do (verification, document, fonts,
    images). */
struct FreshSkinFolder
{
    FreshSkinFolder()
    {
        const auto factory = juce::File (KORVALIN_FACTORY_CONTENT_DIR).getParentDirectory();
        factory.getChildFile ("Presets").copyDirectoryTo (appData.getChildFile ("Presets"));
        ::setenv ("KORVALIN_APPDATA_DIR", appData.getFullPathName().toRawUTF8(), 1);
        ::setenv ("KORVALIN_USERDATA_DIR", userData.getFullPathName().toRawUTF8(), 1);
    }

    ~FreshSkinFolder()
    {
        appData.deleteRecursively();
        userData.deleteRecursively();
    }

    void rewrite()
    {
        const auto factory = juce::File (KORVALIN_FACTORY_CONTENT_DIR).getParentDirectory().getChildFile ("Skins");
        for (auto* size : { "1180", "2360" })
        {
            const auto name = juce::String ("Default/") + size + ".zuntskin";
            const auto target = appData.getChildFile ("Skins").getChildFile (name);
            target.getParentDirectory().createDirectory();
            target.deleteFile(); // a new file: a new identity for the cache
            factory.getChildFile (name).copyFileTo (target);
        }
    }

    /** An instance made as a host makes it, its skin written anew and asked for (not yet shown). */
    std::unique_ptr<PluginAudioProcessor> makeInstance (const juce::String& size)
    {
        rewrite();
        auto processor = std::make_unique<PluginAudioProcessor>();
        pumpPendingMessages();
        auto& shell = dynamic_cast<BasePluginEditor&> (*processor->getPlugin().getEditor());
        shell.setSkin (BasePluginEditor::SkinDesc ("Default", size), false, false, false);
        return processor;
    }

    juce::File appData { juce::File::createTempFile ("korvalin-bench-appdata") };
    juce::File userData { juce::File::createTempFile ("korvalin-bench-user") };
};

/** Destroying an instance while the skin of the editor a host was about to open is being made
    ready: from the destruction's start until it returns, on the message thread. The arguments:
    the skin's size, and how long after the host's asking (hasEditor, which a host's request for
    a view asks first) the instance goes, in milliseconds; 0 destroys it at once, when the
    package check is under way. Counters: "longest_ms" the longest destruction, "warming" the
    share of iterations in which the warm-up was still running when the instance went, "images"
    the images decoded per iteration (the warm-up's work that got done). Each iteration waits
    for the pool to finish what the instance left before the next one starts. */
void editorDestroyedWhileWarming (benchmark::State& state)
{
    FreshSkinFolder folder;
    const juce::String size (state.range (0));
    const auto delay = std::chrono::milliseconds (state.range (1));
    int warmingAtDestruction = 0;
    double longest = 0.0;
    const auto decodedBefore = SkinPackageCache::getNumImagesDecoded();

    for (auto _ : state)
    {
        state.PauseTiming();
        auto processor = folder.makeInstance (size);
        auto& shell = dynamic_cast<BasePluginEditor&> (*processor->getPlugin().getEditor());
        processor->hasEditor();
        std::this_thread::sleep_for (delay);
        warmingAtDestruction += shell.isWarmingSkin() ? 1 : 0;
        state.ResumeTiming();

        const auto started = std::chrono::steady_clock::now();
        processor.reset();
        longest = std::max (longest, std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - started).count());

        state.PauseTiming();
        if (! pumpMessagesUntil ([] { return SkinWorkPool::isIdle(); }, 20000))
            state.SkipWithError ("the warm-up did not end");
        state.ResumeTiming();
    }

    state.counters["warming"] = (double) warmingAtDestruction / (double) state.iterations();
    state.counters["longest_ms"] = longest;
    state.counters["images"] = (double) (SkinPackageCache::getNumImagesDecoded() - decodedBefore) / (double) state.iterations();
}
BENCHMARK (editorDestroyedWhileWarming)
    ->ArgsProduct ({ { 1180, 2360 }, { 0, 5, 20, 60 } })
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations (10);

/** The first opening of a skin package the process has never read, as a host asks for the editor
    at once after making the instance: its request for a view asks hasEditor first, then makes the
    editor, whose first skin is built on this thread. The argument is the skin's size. */
void editorOpenUnreadSkin (benchmark::State& state)
{
    FreshSkinFolder folder;
    const juce::String size (state.range (0));

    for (auto _ : state)
    {
        state.PauseTiming();
        auto processor = folder.makeInstance (size);
        auto& shell = dynamic_cast<BasePluginEditor&> (*processor->getPlugin().getEditor());
        state.ResumeTiming();

        processor->hasEditor();
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());

        state.PauseTiming();
        if (shell.getCurrentSkin() != shell.getRequestedSkin())
            state.SkipWithError ("the editor has not installed its skin");
        editor.reset();
        processor.reset();
        pumpMessagesUntil ([] { return SkinWorkPool::isIdle(); }, 20000);
        state.ResumeTiming();
    }
}
BENCHMARK (editorOpenUnreadSkin)->Arg (1180)->Arg (2360)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (10);

/** The same instance destroyed without any warm-up asked for: what destroying costs anyway. */
void editorDestroyedWithoutWarmUp (benchmark::State& state)
{
    FreshSkinFolder folder;
    double longest = 0.0;

    for (auto _ : state)
    {
        state.PauseTiming();
        folder.rewrite();
        auto processor = std::make_unique<PluginAudioProcessor>();
        pumpPendingMessages();
        state.ResumeTiming();

        const auto started = std::chrono::steady_clock::now();
        processor.reset();
        longest = std::max (longest, std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - started).count());
    }

    state.counters["longest_ms"] = longest;
}
BENCHMARK (editorDestroyedWithoutWarmUp)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (10);
} // namespace

// The content browser's list after a keystroke: the user folder holds 10,000 presets; the filter
// (one tag chip, the search text typed so far, favourites and pinned switches off) runs over the
// user folder and the factory package, and the result is sorted as the list shows it.
// The results list then takes those items after each keystroke (copies under the sources' locks,
// sorted, rows made for the columns in view) and paints itself. The item pane shows and keeps a
// selection of every item.
// Run: build/korvalin_product_bench --benchmark_filter=browser
#include "benchmarks/product/BenchFolders.h"
#include "browser/ItemInfo.h"
#include "browser/ResultsList.h"
#include "core/content/ContentSource.h"
#include "core/state/BasePlugin.h"
#include "core/xml/SafeFile.h"
#include "plugin/PluginAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

namespace
{
struct LargeUserFolder
{
    LargeUserFolder()
    {
        useBuildContentFolders (userData);
        processor = std::make_unique<PluginAudioProcessor>();
        auto& plugin = processor->getPlugin();
        user = plugin.getUserContent (0);
        factory = plugin.getFactoryContent (0);
        auto folder = plugin.getContentFolder (0);
        folder.createDirectory();

        const char* const tags[] = { "Hall|Large|Vocals", "Studio|Small|Drums", "Church|Huge|Keys", "Booth|Tiny|Vocals" };

        for (int i = 0; i < 10000; ++i)
            replaceFileContent (folder.getChildFile ("Generated " + juce::String (i) + ".kvprs"),
                                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Preset application=\"Korvalin\" tags=\""
                                  + juce::String (tags[i % 4]) + "\"><Parameters><param name=\"FX\" value=\""
                                  + juce::String (i % 100) + "\"/></Parameters></Preset>\r\n");

        user->rescan (true);
    }

    ~LargeUserFolder()
    {
        processor.reset();
        userData.deleteRecursively();
    }

    juce::File userData { juce::File::createTempFile ("korvalin-bench") };
    std::unique_ptr<PluginAudioProcessor> processor;
    ContentSource* user = nullptr;
    ContentSource* factory = nullptr;
};

LargeUserFolder& folder()
{
    static LargeUserFolder instance;
    return instance;
}

void browserFilterAndSortAfterKeystroke (benchmark::State& state)
{
    auto& f = folder();
    TagGroup space;
    space.name = "Space";
    space.tags = { "Hall", "Studio" };
    const juce::Array<TagGroup> groups { space };
    const char* const typed[] = { "", "g", "ge", "gen", "gene", "1", "12" };
    size_t k = 0;
    size_t shown = 0;

    for (auto _ : state)
    {
        const juce::String search (typed[k++ % std::size (typed)]);
        juce::Array<ContentItem*> items;

        for (auto* source : { f.user, f.factory })
            items.addArray (source->filter (groups, search, false, false));

        std::sort (items.begin(), items.end(), [] (auto* a, auto* b) { return ContentItem::compare (*a, *b) < 0; });
        shown = (size_t) items.size();
        benchmark::DoNotOptimize (items.getRawDataPointer());
    }

    state.counters["items"] = (double) f.user->getItemNames().size();
    state.counters["shown"] = (double) shown;
}
BENCHMARK (browserFilterAndSortAfterKeystroke)->Unit (benchmark::kMillisecond);

/** The results list over both sources, 800 by 500 pixels as in a preset browser of a large editor. */
struct ListOverLargeFolder
{
    ListOverLargeFolder()
    {
        list.setBounds (0, 0, 800, 500);
        list.setSources ({ folder().factory, folder().user });
    }

    ResultsList list;
};

void browserListAfterKeystroke (benchmark::State& state)
{
    ListOverLargeFolder fixture;
    auto& list = fixture.list;
    TagGroup space;
    space.name = "Space";
    space.tags = { "Hall", "Studio" };
    // 0: typing a name without a chip; 1: the same with one tag chip; 2: the worst case, every
    // keystroke leaves all 10,000 user presets listed.
    const auto mode = state.range (0);
    list.setFilterGroups (mode == 1 ? juce::Array<TagGroup> { space } : juce::Array<TagGroup>());
    const juce::StringArray typing { "", "g", "ge", "gen", "gene", "1", "12" };
    const juce::StringArray allMatch { "", "e" };
    const auto& typed = mode == 2 ? allMatch : typing;
    int k = 0;
    size_t most = 0;

    double slowest = 0.0;

    for (auto _ : state)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        list.setSearchText (typed[k++ % typed.size()]);
        slowest = std::max (slowest, juce::Time::getMillisecondCounterHiRes() - start);
        most = std::max (most, (size_t) list.getNumShown());
    }

    // The mean hides the keystroke that brings thousands of items back (a backspace to an empty
    // search): the slowest one is what the user feels.
    state.counters["slowest ms"] = slowest;
    state.counters["most shown"] = (double) most;
    state.counters["row components"] = (double) list.getNumRowComponents();
}
BENCHMARK (browserListAfterKeystroke)->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

void browserListPaint (benchmark::State& state)
{
    ListOverLargeFolder fixture;
    auto& list = fixture.list;
    list.select (list.getShownKey (list.getNumShown() / 2), true, false);
    juce::Image image (juce::Image::ARGB, list.getWidth(), list.getHeight(), true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        list.paintEntireComponent (g, false);
    }

    state.counters["shown"] = (double) list.getNumShown();
    state.counters["row components"] = (double) list.getNumRowComponents();
}
BENCHMARK (browserListPaint)->Unit (benchmark::kMillisecond);

/** The item pane with every item of both sources selected (select all), shown and then kept
    across a rebuild of the browser, which matches the selection to the newly listed items. */
void browserItemPaneSelectAll (benchmark::State& state)
{
    ItemInfo info;
    info.setBounds (0, 0, 200, 500);
    juce::Array<ContentItem> all;

    for (auto* source : { folder().factory, folder().user })
    {
        const juce::ScopedLock lock (source->getLock());
        for (auto* item : source->getItems())
            all.add (*item);
    }

    for (auto _ : state)
    {
        info.setSelection (all.getReference (0), all);
        info.refreshSelection (all);
    }

    state.counters["selected"] = (double) info.getSelection().items.size();
}
BENCHMARK (browserItemPaneSelectAll)->Unit (benchmark::kMillisecond);
}

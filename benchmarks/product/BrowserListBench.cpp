// The content browser's list after a keystroke: the user folder holds 10,000 presets; the filter
// (one tag chip, the search text typed so far, favourites and pinned switches off) runs over the
// user folder and the factory package, and the result is sorted as the list shows it.
// Run: build/korvalin_product_bench --benchmark_filter=browser
#include "core/content/ContentSource.h"
#include "core/state/BasePlugin.h"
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
        ::setenv ("KORVALIN_APPDATA_DIR", juce::File (KORVALIN_FACTORY_CONTENT_DIR).getParentDirectory().getFullPathName().toRawUTF8(), 1);
        ::setenv ("KORVALIN_USERDATA_DIR", userData.getFullPathName().toRawUTF8(), 1);
        processor = std::make_unique<PluginAudioProcessor>();
        auto& plugin = processor->getPlugin();
        user = plugin.getUserContent (0);
        factory = plugin.getFactoryContent (0);
        auto folder = plugin.getContentFolder (0);
        folder.createDirectory();

        const char* const tags[] = { "Hall|Large|Vocals", "Studio|Small|Drums", "Church|Huge|Keys", "Booth|Tiny|Vocals" };

        for (int i = 0; i < 10000; ++i)
            folder.getChildFile ("Generated " + juce::String (i) + ".kvprs")
                .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Preset application=\"Korvalin\" tags=\""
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
}

// The file chooser over a folder of 2,000 / 4,000 / 8,000 sub-folders (and one map): the list
// read on its thread and handed over in batches, sorted once at the end, as the MIDI map chooser
// lists it. "chooser_toolkit" times the toolkit's own directory list over the same folders for
// comparison (it sorts every entry it adds; 8,000 take minutes, so it stops at 4,000).
// Run: build/korvalin_product_bench --benchmark_filter=chooser
#include "windows/FolderListing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <map>

namespace
{
const juce::File& folderOf (int count)
{
    static std::map<int, juce::File> made;
    auto& folder = made[count];
    if (folder == juce::File())
    {
        folder = juce::File::createTempFile ("korvalin-chooser-bench");
        for (int i = 0; i < count; ++i)
            folder.getChildFile ("Folder " + juce::String (i)).createDirectory();
        folder.getChildFile ("Live.kvccmap").replaceWithText ("<MidiControlMap/>");
        std::atexit ([] {
            for (auto& [size, each] : made)
                each.deleteRecursively();
        });
    }
    return folder;
}

void chooserListing (benchmark::State& state)
{
    const auto& folder = folderOf ((int) state.range (0));
    const juce::WildcardFileFilter filter ("*.kvccmap", "*", {});

    for (auto _ : state)
    {
        std::vector<Zunt::FolderListing::Entry> shown;
        auto sorted = Zunt::FolderListing::read (folder, &filter, nullptr,
                                                 [&shown] (auto&& batch) { shown.insert (shown.end(), batch.begin(), batch.end()); });
        benchmark::DoNotOptimize (sorted.data());
    }
}

void chooserToolkit (benchmark::State& state)
{
    const auto& folder = folderOf ((int) state.range (0));
    const juce::WildcardFileFilter filter ("*.kvccmap", "*", {});

    for (auto _ : state)
    {
        juce::TimeSliceThread thread ("bench listing");
        thread.startThread();
        juce::DirectoryContentsList list (&filter, thread);
        list.setDirectory (folder, true, true);
        while (list.isStillLoading())
            juce::Thread::sleep (5);
        benchmark::DoNotOptimize (list.getNumFiles());
        thread.stopThread (10000);
    }
}
} // namespace

BENCHMARK (chooserListing)->Arg (2000)->Arg (4000)->Arg (8000)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (chooserToolkit)->Arg (2000)->Arg (4000)->Unit (benchmark::kMillisecond)->Iterations (1)->UseRealTime();

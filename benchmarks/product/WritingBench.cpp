// Writing the user's files through the safe writer: a text of many lines with its line ends made
// CR LF (a state, a design, a map), and the rewrite of a stored preset. Each should grow linearly
// with the lines written.
// Run: build/korvalin_product_bench --benchmark_filter=write
#include "core/xml/SafeFile.h"

#include <benchmark/benchmark.h>

namespace
{
juce::String lines (int count)
{
    juce::MemoryOutputStream text;
    text << "<Preset><Parameters>\n";
    for (int i = 0; i < count; ++i)
        text << "<Parameter name=\"Reverb Model\" value=\"*Hall " << i << "\"/>\n";
    text << "</Parameters></Preset>\n";
    return text.toUTF8();
}

void writeLinesWithCrLf (benchmark::State& state)
{
    const auto text = lines ((int) state.range (0));
    const auto folder = juce::File::createTempFile ("korvalin-bench");
    folder.createDirectory();
    state.counters["bytes"] = (double) text.getNumBytesAsUTF8();

    for (auto _ : state)
        if (! replaceFileTextWithCrLf (folder.getChildFile ("Lines.xml"), text))
            state.SkipWithError ("the write failed");

    folder.deleteRecursively();
}
BENCHMARK (writeLinesWithCrLf)->RangeMultiplier (2)->Range (5000, 80000)->Unit (benchmark::kMillisecond)->UseRealTime();
} // namespace

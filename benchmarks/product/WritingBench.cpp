// Writing the user's files through the safe writer: a text of many lines with its line ends made
// CR LF (a state, a design, a map). It should grow linearly with the lines written.
// Run: build/korvalin_product_bench --benchmark_filter=write
#include "core/xml/SafeFile.h"
#include "tests/support/ManyLines.h"

#include <benchmark/benchmark.h>

namespace
{
void writeLinesWithCrLf (benchmark::State& state)
{
    const auto text = presetOfManyLines ((int) state.range (0));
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

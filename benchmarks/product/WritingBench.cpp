// Writing the user's files through the safe writer: a text of many lines with its line ends made
// CR LF (a state, a design, a map). It should grow linearly with the lines written. The target
// check looks at every descriptor the process holds (a host may hold thousands): it should grow
// linearly with them and stay far below the write itself.
// Run: build/korvalin_product_bench --benchmark_filter='write|Target'
#include "core/xml/SafeFile.h"
#include "tests/support/ManyLines.h"

#include <fcntl.h>
#include <unistd.h>
#include <vector>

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

void findTargetWithOpenDescriptors (benchmark::State& state)
{
    const auto folder = juce::File::createTempFile ("korvalin-bench");
    folder.createDirectory();
    const auto file = folder.getChildFile ("Preset.kvprs");
    file.replaceWithText ("<Preset/>");

    std::vector<int> open;
    for (int i = 0; i < state.range (0); ++i)
        open.push_back (::open ("/dev/null", O_RDONLY | O_CLOEXEC));

    for (auto _ : state)
        if (findWriteTarget (file).kind != WriteTargetKind::ordinaryFile)
            state.SkipWithError ("the file was not seen as one");

    for (const auto fd : open)
        ::close (fd);
    folder.deleteRecursively();
}
BENCHMARK (findTargetWithOpenDescriptors)->RangeMultiplier (4)->Range (16, 4096)->Unit (benchmark::kMicrosecond);
} // namespace

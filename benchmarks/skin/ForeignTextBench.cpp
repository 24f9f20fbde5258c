// Text in characters the embedded faces lack (a preset name in another script, or of characters
// no installed font has), as the editor draws it: a face fresh as in a new process, the name laid
// out whole and drawn cut to its field ten times (repaints). Each case uses characters no case
// before it looked up, half CJK ideographs a system face has while they last, the rest private-use
// characters no face has. The first case also reads the system's font list (once per process).
// Run: build/korvalin_skin_bench --benchmark_filter=foreignName
#include "skin/MemoryTypeface.h"

#include <KorvalinFonts.h>

#include <benchmark/benchmark.h>

#include <time.h>

namespace
{
double threadSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
}

juce::juce_wchar nextCjk = 0x4e00, nextPrivate = 0xf0000;

juce::String freshName (int length)
{
    juce::String name;
    name.preallocateBytes ((size_t) length * 4);
    for (int i = 0; i < length; ++i)
        name += juce::String::charToString ((i % 2 == 0 && nextCjk <= 0x9fff) ? nextCjk++ : nextPrivate++);
    return name;
}

void foreignName (benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        const auto name = freshName ((int) state.range (0));
        const juce::Font font (juce::Font (MemoryTypeface::create (KorvalinFonts::DejaVuSans_ttf,
                                                                   (size_t) KorvalinFonts::DejaVuSans_ttfSize)).withHeight (14.0f));
        juce::Image image (juce::Image::ARGB, 240, 24, true);
        juce::Graphics g (image);
        g.setFont (font);
        state.ResumeTiming();

        const auto start = threadSeconds();
        for (int i = 0; i < 10; ++i)
            g.drawText (name, image.getBounds(), juce::Justification::centredLeft, true);
        state.counters["thread CPU s"] = threadSeconds() - start;
    }
}
} // namespace

BENCHMARK (foreignName)->RangeMultiplier (2)->Range (1024, 65536)->Unit (benchmark::kMillisecond)->Iterations (1);

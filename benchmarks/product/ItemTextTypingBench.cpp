// What one key costs in the item pane's description field, where the user waits for each one: the
// field holding the first 1,024 characters of a description of 25,600 (the rest unseen), or a
// description of exactly 1,024 (full, no rest).
//   itemTextTyping/0: typing at the start of the long one: each key pushes the field's last
//     character into the unseen rest.
//   itemTextTyping/1: typing at the end of the long one's field: what is typed stays in view.
//   itemTextTyping/2: typing into the full one: nothing fits, nothing changes.
// Needs an X display: xvfb-run -a build/korvalin_product_bench --benchmark_filter=itemTextTyping
#include "browser/ItemTextField.h"
#include "tests/support/MessagePump.h"

#include <benchmark/benchmark.h>

namespace
{
juce::String numberedWords (int length)
{
    juce::String text;
    for (int i = 0; text.length() < length; ++i)
        text << "w" << juce::String (i).paddedLeft ('0', 5) << " ";
    return text.substring (0, length - 1) + "!";
}

void itemTextTyping (benchmark::State& state)
{
    const auto where = (int) state.range (0);
    const auto text = numberedWords (where == 2 ? 1024 : 25600);
    constexpr int keys = 200;

    for (auto _ : state)
    {
        state.PauseTiming();
        ItemTextField field;
        field.setMultiLine (true, true);
        field.setFontHeight (17.0f * 0.8f);
        field.setLengthLimit (1024);
        field.setSize (200, 100);
        field.setReadOnlyStyle (false);
        field.beginEdit (text);
        if (where == 1)
            field.moveCaretToEnd();
        pumpPendingMessages();
        state.ResumeTiming();

        for (int i = 0; i < keys; ++i)
            field.keyPressed (juce::KeyPress ('a' + i % 26, {}, (juce::juce_wchar) ('a' + i % 26)));

        state.PauseTiming();
        if (field.getWholeText().length() != text.length() + (where == 2 ? 0 : keys))
            state.SkipWithError ("the text lost or gained characters");
        state.ResumeTiming();
    }

    state.counters["ms per key"] = benchmark::Counter ((double) keys * 1.0e-3,
                                                       benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (itemTextTyping)->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond)->Iterations (5);

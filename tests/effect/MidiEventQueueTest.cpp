/*
 * Replays an effect's block loop against the queue: add the host's events, ask for events sample
 * by sample, render up to each position that has some, then end the block. The outcome is kept as
 * stretches and controller hits that the tests compare with exact lists. The queue belongs to the
 * test, not to the loop, so events left over from one call show up in the next.
 */
#include "effect/MidiEventQueue.h"

#include <gtest/gtest.h>

namespace
{
struct Stretch
{
    int start, length;
    bool operator== (const Stretch& other) const { return start == other.start && length == other.length; }
};

// Runs the effect's split loop over one block: events are collected per position, and the
// samples between them form the rendered stretches.
struct SplitResult
{
    std::vector<Stretch> stretches;
    std::vector<std::pair<int, int>> controllersAt; // (position, controller number)
};

SplitResult split (MidiEventQueue& queue, const juce::MidiBuffer& midi, int blockSize)
{
    SplitResult result;
    queue.addEvents (midi);
    int renderedUpTo = 0;
    auto render = [&] (int upTo) {
        // An event at position 0, or a block end already reached, would otherwise record a stretch
        // of length 0.
        if (upTo > renderedUpTo)
            result.stretches.push_back ({ renderedUpTo, upTo - renderedUpTo });
        renderedUpTo = upTo;
    };
    juce::MidiMessage message;
    for (int i = 0; i < blockSize; ++i)
    {
        if (! queue.getNextEvent (message, i))
            continue;
        render (i);
        // The check above has already taken the first event into message, so it is recorded before
        // the queue is asked for more at this position.
        do
            result.controllersAt.push_back ({ i, message.getControllerNumber() });
        while (queue.getNextEvent (message, i));
    }
    render (blockSize);
    // Must follow the reads: this moves leftover events to the next block's time, so 600 becomes
    // 600 - 512 = 88.
    queue.endBlock (blockSize);
    return result;
}

juce::MidiBuffer controllers (std::initializer_list<std::pair<int, int>> positionsAndNumbers)
{
    juce::MidiBuffer midi;
    for (auto [position, number] : positionsAndNumbers)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, number, 64), position);
    return midi;
}
} // namespace

TEST (MidiEventQueue, blockIsSplitWhereControllersFallAndEqualPositionsAreHandledTogether)
{
    MidiEventQueue queue;
    const auto result = split (queue, controllers ({ { 0, 1 }, { 100, 2 }, { 100, 3 } }), 512);

    EXPECT_EQ (result.stretches, (std::vector<Stretch> { { 0, 100 }, { 100, 412 } }));
    EXPECT_EQ (result.controllersAt, (std::vector<std::pair<int, int>> { { 0, 1 }, { 100, 2 }, { 100, 3 } }));
}

TEST (MidiEventQueue, eventsBeyondTheBlockArriveInTheNextBlockShifted)
{
    MidiEventQueue queue;
    const auto first = split (queue, controllers ({ { 600, 7 } }), 512);
    EXPECT_TRUE (first.controllersAt.empty());
    EXPECT_EQ (first.stretches, (std::vector<Stretch> { { 0, 512 } }));

    const auto second = split (queue, {}, 512);
    EXPECT_EQ (second.controllersAt, (std::vector<std::pair<int, int>> { { 88, 7 } }));
    EXPECT_EQ (second.stretches, (std::vector<Stretch> { { 0, 88 }, { 88, 424 } }));
}

TEST (MidiEventQueue, clearingDropsCarriedEvents)
{
    MidiEventQueue queue;
    split (queue, controllers ({ { 600, 7 } }), 512);
    queue.clear();
    const auto after = split (queue, {}, 512);
    EXPECT_TRUE (after.controllersAt.empty());
    EXPECT_EQ (after.stretches, (std::vector<Stretch> { { 0, 512 } }));
}

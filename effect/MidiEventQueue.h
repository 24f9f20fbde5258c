#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

// Hands out a block's MIDI controller events one sample position at a time, so the effect can
// render up to an event, apply it, and carry on. Events at or beyond the block's end are carried
// into the next block, shifted by the block size.
//
// The effect uses controllers only, so only controllers are kept, in two fixed arrays: everything
// else (notes, SysEx of any length) is dropped as it comes, and controllers past the capacity
// too, so that no block ever allocates. Audio thread only.
class MidiEventQueue
{
public:
    // Controller events held at once, carried ones included.
    static constexpr int capacity = 2048;

    MidiEventQueue();

    // Drops everything, including what was carried from earlier blocks.
    void clear();

    // Adds this block's controllers (at their own sample positions) to what was carried over, in
    // time order (carried ones first at equal positions), and restarts reading from the earliest.
    void addEvents (const juce::MidiBuffer& incoming);

    // Answers true, with `out` filled, when the next event in time order sits at `samplePosition`
    // (or before it). Callers ask for every position of the block in ascending order.
    bool getNextEvent (juce::MidiMessage& out, int samplePosition);

    // True once every event of the block has been handed out: getNextEvent() would answer false
    // for every later position, so the caller can stop asking.
    bool isDrained() const noexcept { return readIndex >= currentCount; }

    // Carries the events at or after `blockSize` into the next block.
    void endBlock (int blockSize);

private:
    struct Event
    {
        int position = 0;
        juce::uint8 bytes[3] {};
    };
    using Events = std::array<Event, (size_t) capacity>;

    void swapBuffers() noexcept;

    Events bufferA, bufferB;
    Events* current = &bufferA;
    Events* spare = &bufferB;
    int currentCount = 0;
    int readIndex = 0;
};

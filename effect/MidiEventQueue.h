#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Hands out a block's MIDI events one sample position at a time, so the effect can render up to
// an event, apply it, and carry on. Events at or beyond the block's end are carried into the next
// block, shifted by the block size. Audio thread only; the two buffers are allocated up front.
class MidiEventQueue
{
public:
    MidiEventQueue();

    // Drops everything, including what was carried from earlier blocks.
    void clear();

    // Adds this block's events (at their own sample positions) to what was carried over, and
    // restarts reading from the earliest one.
    void addEvents (const juce::MidiBuffer& incoming);

    // Answers true, with `out` filled, when the next event in time order sits exactly at
    // `samplePosition`. Callers ask for every position of the block in ascending order.
    bool getNextEvent (juce::MidiMessage& out, int samplePosition);

    // True once every event of the block has been handed out: getNextEvent() would answer false
    // for every later position, so the caller can stop asking.
    bool isDrained() const noexcept { return ! hasMore; }

    // Carries the events at or after `blockSize` into the next block.
    void endBlock (int blockSize);

private:
    void rewind();

    juce::MidiBuffer bufferA, bufferB;
    juce::MidiBuffer* current = &bufferA;
    juce::MidiBuffer* next = &bufferB;
    juce::MidiBufferIterator readPosition;
    bool hasMore = false;
    bool holding = false;
    int heldPosition = -1;
};

#include "effect/MidiEventQueue.h"

namespace
{
// Room for a dense block of controller events before the buffers would have to grow.
constexpr size_t reservedBytes = 4096;
} // namespace

MidiEventQueue::MidiEventQueue()
{
    bufferA.ensureSize (reservedBytes);
    bufferB.ensureSize (reservedBytes);
    rewind();
}

void MidiEventQueue::clear()
{
    bufferA.clear();
    bufferB.clear();
    rewind();
}

void MidiEventQueue::rewind()
{
    readPosition = current->cbegin();
    holding = false;
    heldPosition = -1;
    hasMore = ! current->isEmpty();
}

void MidiEventQueue::addEvents (const juce::MidiBuffer& incoming)
{
    for (const auto metadata : incoming)
        current->addEvent (metadata.data, metadata.numBytes, metadata.samplePosition);
    rewind();
}

bool MidiEventQueue::getNextEvent (juce::MidiMessage& out, int samplePosition)
{
    if (! hasMore)
        return false;

    if (holding)
    {
        if (heldPosition != samplePosition)
            return false;
        holding = false;
        return true;
    }

    if (readPosition == current->cend())
    {
        hasMore = false;
        return false;
    }

    const auto metadata = *readPosition;
    ++readPosition;
    out = metadata.getMessage();
    heldPosition = metadata.samplePosition;
    if (heldPosition == samplePosition)
        return true;
    holding = true;
    return false;
}

void MidiEventQueue::endBlock (int blockSize)
{
    next->clear();
    for (auto it = current->findNextSamplePosition (blockSize); it != current->cend(); ++it)
    {
        const auto metadata = *it;
        next->addEvent (metadata.data, metadata.numBytes, metadata.samplePosition - blockSize);
    }
    current->clear();
    std::swap (current, next);
    rewind();
}

#include "effect/MidiEventQueue.h"

#include <utility>

namespace
{
bool isController (const juce::uint8* data, int numBytes) noexcept
{
    return numBytes == 3 && (data[0] & 0xf0) == 0xb0;
}
} // namespace

MidiEventQueue::MidiEventQueue() = default;

void MidiEventQueue::clear()
{
    currentCount = 0;
    readIndex = 0;
}

void MidiEventQueue::swapBuffers() noexcept
{
    std::swap (current, spare);
}

void MidiEventQueue::addEvents (const juce::MidiBuffer& incoming)
{
    // Both are in time order: merged into the spare array, the carried events first at a tie.
    const auto& carried = *current;
    auto& merged = *spare;
    int taken = 0, count = 0;
    for (const auto metadata : incoming)
    {
        if (! isController (metadata.data, metadata.numBytes))
            continue;
        while (taken < currentCount && carried[(size_t) taken].position <= metadata.samplePosition && count < capacity)
            merged[(size_t) count++] = carried[(size_t) taken++];
        if (count == capacity)
            break;
        auto& event = merged[(size_t) count++];
        event.position = metadata.samplePosition;
        event.bytes[0] = metadata.data[0];
        event.bytes[1] = metadata.data[1];
        event.bytes[2] = metadata.data[2];
    }
    while (taken < currentCount && count < capacity)
        merged[(size_t) count++] = carried[(size_t) taken++];

    swapBuffers();
    currentCount = count;
    readIndex = 0;
}

bool MidiEventQueue::getNextEvent (juce::MidiMessage& out, int samplePosition)
{
    if (readIndex >= currentCount)
        return false;

    // An event at a position already passed (a host's negative offset) comes at once.
    const auto& event = (*current)[(size_t) readIndex];
    if (event.position > samplePosition)
        return false;

    // A three-byte message lives inside the message itself: no allocation.
    out = juce::MidiMessage (event.bytes[0], event.bytes[1], event.bytes[2]);
    ++readIndex;
    return true;
}

void MidiEventQueue::endBlock (int blockSize)
{
    auto& events = *current;
    int count = 0;
    for (int i = 0; i < currentCount; ++i)
    {
        if (events[(size_t) i].position < blockSize)
            continue;
        auto event = events[(size_t) i];
        event.position -= blockSize;
        events[(size_t) count++] = event;
    }
    currentCount = count;
    readIndex = 0;
}

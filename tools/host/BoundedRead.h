#pragma once

#include <juce_core/juce_core.h>

/** Reads whatever the name leads to (an ordinary file, a device such as "/dev/stdin", a pipe) up
    to maxBytes: a longer input is refused after maxBytes + 1 bytes, however long it would run
    (/dev/zero never ends). False, with a sentence naming the file, when it cannot be opened or
    read or is longer. Any thread. */
bool readAtMost (const juce::File& file, size_t maxBytes, juce::MemoryBlock& data, juce::String& error);

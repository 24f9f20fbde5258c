#pragma once

#include <juce_core/juce_core.h>

/** Reads a file from outside (a dropped file, a document in a user's folder) whole, but only when
    it is a regular file after its links are resolved and holds at most maxBytes. A device, a FIFO
    or a socket reports a size of 0 and would read for ever or block: such a file is refused at
    once, never opened for reading in a way that waits, and never read past maxBytes + 1 bytes.
    False, with a sentence for the user in error, when the file was refused or could not be read.
    Any thread. */
bool readRegularFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& data, juce::String& error);

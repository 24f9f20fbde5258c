#pragma once

#include <juce_core/juce_core.h>

/** Holds an exclusive lock, shared by every process and every instance in this one, for a file
    that several of them read, merge and write (the user's favourites and tags tables). The lock
    is an flock on a hidden lock file beside the target (".<name>.lock"), which stays in place:
    removing it would let two processes lock two different files. The lock is released when the
    object goes, and by the system when the process dies. Any thread; hold it only for the
    read-merge-write itself. */
class InterProcessFileLock
{
public:
    /** Waits up to timeoutMs for the lock; check isLocked before touching the file. */
    explicit InterProcessFileLock (const juce::File& target, int timeoutMs = 2000);
    ~InterProcessFileLock();

    bool isLocked() const noexcept { return locked; }

private:
    int fd = -1;
    bool locked = false;

    JUCE_DECLARE_NON_COPYABLE (InterProcessFileLock)
};

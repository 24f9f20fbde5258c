#pragma once

#include <cstddef>

/** Counts, on the calling thread while an instance lives, what a real-time audio callback must not
    do: heap calls (operator new, malloc, calloc, realloc and free), pthread_mutex_lock (a lock that
    waits when another thread holds it; a try-lock is not counted) and write() (a toolkit message
    post is one write() under a lock). The test programs replace operator new, and, in builds
    without a sanitizer (which brings its own allocator), the C library's allocation functions,
    pthread_mutex_lock and write as well; a plug-in module a test program opens binds to them too,
    since the program exports them. */
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    /** Allocations: operator new, and where counted, malloc, calloc and realloc. */
    std::size_t getCount() const;
    /** Allocations through operator new alone: the C++ code's own, without the toolkit's message
        queue, which a message-thread test may fill when it changes parameters there. */
    std::size_t getNewCount() const;
    /** Every heap call: the allocations and the frees (operator delete included). */
    std::size_t getHeapCalls() const;
    std::size_t getLocks() const;
    std::size_t getWrites() const;

    /** Whether the C library's functions are counted in this build (not under a sanitizer). */
    static bool countsTheCLibrary();

private:
    std::size_t startAllocations, startNews, startFrees, startLocks, startWrites;
};

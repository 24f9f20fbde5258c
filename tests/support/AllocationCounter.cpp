/*
 * Counts heap calls, mutex locks and writes for each thread by replacing the global functions that
 * make them. The replacements raise thread-local counters and forward to the real implementation,
 * and a ScopedAllocationCounter notes the counters when it is built and reports the difference
 * since then. The counters only ever go up, so scopes can be nested. A scope has to be read on the
 * thread that built it, because another thread has counters of its own. Where the C library's
 * functions cannot be replaced, only operator new and delete are counted.
 */
#include "tests/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 // The sanitizers put their own versions of malloc and its relatives in place, which replacements
 // here would get in the way of.
 #define KORVALIN_COUNTS_C_LIBRARY 0
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
  // The check is nested because a preprocessor without __has_feature could not parse the call on
  // the #elif line.
  #define KORVALIN_COUNTS_C_LIBRARY 0
 #endif
#endif
#ifndef KORVALIN_COUNTS_C_LIBRARY
 #if defined(__linux__) && defined(__GLIBC__)
  // The __libc_ functions used below exist only in glibc.
  #define KORVALIN_COUNTS_C_LIBRARY 1
 #else
  #define KORVALIN_COUNTS_C_LIBRARY 0
 #endif
#endif

namespace
{
// Plain thread-locals of the program itself: reading them never allocates (static TLS).
thread_local std::size_t allocationsOnThisThread = 0;
thread_local std::size_t newsOnThisThread = 0;
thread_local std::size_t freesOnThisThread = 0;
thread_local std::size_t locksOnThisThread = 0;
thread_local std::size_t writesOnThisThread = 0;
} // namespace

#if KORVALIN_COUNTS_C_LIBRARY
 #include <pthread.h>
 #include <sys/types.h>

// The C library's own implementations, which the replacements below forward to.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void __libc_free (void*);
ssize_t __write (int, const void*, std::size_t);
// The lock itself under its second name (older binaries link to it), which this program's
// pthread_mutex_lock does not replace.
int korvalinRealMutexLock (pthread_mutex_t*);
// Calling pthread_mutex_lock by its usual name would end up in the replacement below and recurse
// without end.
__asm__ (".symver korvalinRealMutexLock,__pthread_mutex_lock@GLIBC_2.2.5");

void* malloc (std::size_t size)
{
    // Counted before the call, so a request that fails counts too.
    ++allocationsOnThisThread;
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    ++allocationsOnThisThread;
    return __libc_calloc (count, size);
}

void* realloc (void* memory, std::size_t size)
{
    // One call is one allocation and no free, even if the block moves, since the old block is
    // released inside the C library.
    ++allocationsOnThisThread;
    return __libc_realloc (memory, size);
}

void free (void* memory)
{
    // Freeing null does nothing, so it is not counted.
    if (memory != nullptr)
        ++freesOnThisThread;
    __libc_free (memory);
}

int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    ++locksOnThisThread;
    return korvalinRealMutexLock (mutex);
}

ssize_t write (int file, const void* data, std::size_t size)
{
    // Counts calls, not bytes.
    ++writesOnThisThread;
    return __write (file, data, size);
}
}

namespace
{
// Goes past the malloc above, which would count each new a second time. Size 0 becomes 1 because
// malloc may answer 0 with null, which would look like a failure.
void* rawAllocation (std::size_t size) { return __libc_malloc (size == 0 ? 1 : size); }
void rawFree (void* memory)
{
    // This goes past the counting free as well, so it has to count for itself.
    if (memory != nullptr)
        ++freesOnThisThread;
    __libc_free (memory);
}
} // namespace
#else
namespace
{
// In this mode std::malloc is not replaced, so nothing is counted twice here either.
void* rawAllocation (std::size_t size) { return std::malloc (size == 0 ? 1 : size); }
void rawFree (void* memory)
{
    if (memory != nullptr)
        ++freesOnThisThread;
    std::free (memory);
}
} // namespace
#endif

namespace
{
void* countedAllocation (std::size_t size)
{
    // A new raises both counters, so getCount includes what getNewCount reports.
    ++allocationsOnThisThread;
    ++newsOnThisThread;
    if (void* memory = rawAllocation (size))
        return memory;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return countedAllocation (size); }
void* operator new[] (std::size_t size) { return countedAllocation (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // Repeats the counting because countedAllocation throws, which would end the program in a
    // noexcept function. Failure is returned as null.
    ++allocationsOnThisThread;
    ++newsOnThisThread;
    return rawAllocation (size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    ++allocationsOnThisThread;
    ++newsOnThisThread;
    return rawAllocation (size);
}
void operator delete (void* memory) noexcept { rawFree (memory); }
void operator delete[] (void* memory) noexcept { rawFree (memory); }
// The compiler may choose the sized forms, so they must release through the same path; the size is
// not needed.
void operator delete (void* memory, std::size_t) noexcept { rawFree (memory); }
void operator delete[] (void* memory, std::size_t) noexcept { rawFree (memory); }

ScopedAllocationCounter::ScopedAllocationCounter()
    : startAllocations (allocationsOnThisThread),
      startNews (newsOnThisThread),
      startFrees (freesOnThisThread),
      startLocks (locksOnThisThread),
      startWrites (writesOnThisThread)
{
}

ScopedAllocationCounter::~ScopedAllocationCounter() = default;

std::size_t ScopedAllocationCounter::getCount() const { return allocationsOnThisThread - startAllocations; }
std::size_t ScopedAllocationCounter::getNewCount() const { return newsOnThisThread - startNews; }
// Allocations plus frees: one new and its delete within the scope give 2.
std::size_t ScopedAllocationCounter::getHeapCalls() const { return getCount() + freesOnThisThread - startFrees; }
std::size_t ScopedAllocationCounter::getLocks() const { return locksOnThisThread - startLocks; }
std::size_t ScopedAllocationCounter::getWrites() const { return writesOnThisThread - startWrites; }

// If this is false, locks and writes stay 0 whatever the code does, so a test should ask before it
// relies on them.
bool ScopedAllocationCounter::countsTheCLibrary() { return KORVALIN_COUNTS_C_LIBRARY != 0; }

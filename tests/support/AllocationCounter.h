#pragma once

#include <cstddef>

/** Counts the global allocations made on the calling thread while an instance lives. The test
    program replaces the global operator new to do the counting. */
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    std::size_t getCount() const;

private:
    std::size_t startCount;
};

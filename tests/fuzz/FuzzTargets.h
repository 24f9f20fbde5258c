#pragma once

#include <cstddef>
#include <cstdint>

// The readers of outside input, each as one function over raw bytes: libFuzzer drives them in the
// fuzz build (FuzzMain.cpp), and the normal tests replay the seed corpus and every reproducer
// through them. Message thread; the first call sets up what the readers need.
namespace fuzz
{
    struct Target
    {
        const char* name;
        void (*run) (const uint8_t* data, size_t size);
    };

    /** Every target, ending with a null name. */
    extern const Target targets[];

    /** The target of this name, or null. */
    const Target* findTarget (const char* name);
}

#pragma once

#include <cstdint>

namespace korvalin
{

/** A repeatable pseudo-random sequence for the room build.

    It is the 48-bit linear congruential generator of JUCE's juce::Random (multiplier 0x5DEECE66D,
    increment 11, 48-bit state, 32 output bits taken from bit 16), reproduced here so that the DSP
    library stays free of the framework while a seed still gives the very same draws as juce::Random
    with that seed. Any thread; one instance per build.
*/
class SeededRandom
{
public:
    explicit SeededRandom (int64_t seed) noexcept : state (seed) {}

    /** The next 32 raw bits, as a signed int. */
    int nextInt() noexcept;

    /** Uniform in [0, 1), in double precision. */
    double nextDouble() noexcept;

    /** Uniform in [0, 1), in single precision (never returns 1). */
    float nextFloat() noexcept;

    /** One bit of the next draw. */
    bool nextBool() noexcept;

private:
    int64_t state;
};

} // namespace korvalin

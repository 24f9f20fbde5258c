/*
 * Advances a 48-bit state once per draw and shapes its upper 32 bits into each result type.
 */
#include "effect/dsp/SeededRandom.h"

#include <limits>

namespace korvalin
{

int SeededRandom::nextInt() noexcept
{
    // Unsigned arithmetic wraps without undefined behaviour, and the mask keeps the low 48 bits.
    state = (int64_t) ((((uint64_t) state) * 0x5deece66dULL + 11) & 0xffffffffffffULL);
    return (int) (state >> 16);
}

double SeededRandom::nextDouble() noexcept
{
    return static_cast<uint32_t> (nextInt()) / (std::numeric_limits<uint32_t>::max() + 1.0);
}

float SeededRandom::nextFloat() noexcept
{
    const auto result = static_cast<float> (static_cast<uint32_t> (nextInt()))
                        / (static_cast<float> (std::numeric_limits<uint32_t>::max()) + 1.0f);
    // Draws close to 2^32 round up to it in float, giving exactly 1.
    return result == 1.0f ? 1.0f - std::numeric_limits<float>::epsilon() : result;
}

bool SeededRandom::nextBool() noexcept
{
    return (nextInt() & 0x40000000) != 0;
}

} // namespace korvalin

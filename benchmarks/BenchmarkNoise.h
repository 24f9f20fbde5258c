#pragma once

#include <cstddef>
#include <vector>

/** White noise in [-0.5, 0.5) from a fixed-seed linear congruential generator, so that every run
    and every benchmark feeds the same signal. */
inline std::vector<float> makeNoise (int length)
{
    std::vector<float> noise ((std::size_t) length);
    unsigned seed = 12345u;
    for (auto& x : noise)
    {
        seed = seed * 1664525u + 1013904223u;
        x = (float) (seed >> 8) / (float) (1u << 24) - 0.5f;
    }
    return noise;
}

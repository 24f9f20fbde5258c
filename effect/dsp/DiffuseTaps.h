#pragma once

#include "effect/dsp/RoomConstants.h"

#include <array>

namespace korvalin
{

/** Sparse taps on one microphone's early history that thicken the early part. Offsets are samples
    back from the newest history sample (0 reads the sample written this very step). */
struct DiffuseTaps
{
    std::array<int, room::maxDiffuseTaps> positiveOffsets {};
    std::array<int, room::maxDiffuseTaps> negativeOffsets {};
    std::array<float, room::maxDiffuseTaps> positiveGains {};
    std::array<float, room::maxDiffuseTaps> negativeGains {};
    int positiveCount = 0;
    int negativeCount = 0;
};

} // namespace korvalin

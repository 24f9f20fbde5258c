#pragma once

#include "effect/dsp/RoomConstants.h"

#include <array>

namespace korvalin
{

/** One stage of the late tail for one channel: 25 unit taps on the early history, each added or
    subtracted, then one gain and one low-pass. Offsets are samples back from the newest sample. */
struct LateStage
{
    std::array<int, room::tapsPerLateStage> positiveOffsets {};
    std::array<int, room::tapsPerLateStage> negativeOffsets {};
    float gain = 0.0f;
    float cutoff = 0.0f; // Hz
    int positiveCount = 0;
    int negativeCount = 0;
};

} // namespace korvalin

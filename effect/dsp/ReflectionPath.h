#pragma once

#include "effect/dsp/RoomConstants.h"

#include <array>

namespace korvalin
{

/** One tap of a speaker-to-microphone path: the direct sound or one early reflection. */
struct ReflectionTap
{
    float gain = 0.0f;      // linear, signed, |gain| <= 1
    float delay = 0.0f;     // D, samples at 44,100 Hz
    float cutoff = 0.0f;    // low-pass cutoff of the tap, Hz
    float fraction = 0.0f;  // f = D - floor(D)
    int integerDelay = 0;   // I = trunc(D) + 1; a read mixes delays I (weight 1 - f) and I - 1 (weight f)
};

/** Microphone polar patterns, by the value of the type parameter. Other values act as omni. */
enum MicrophoneType
{
    omniMicrophone = 0,
    cardioidMicrophone = 1,
    bidirectionalMicrophone = 2,
    shotgunMicrophone = 3
};

/** A point in the room in metres (x across the width from the left wall, y along the length from
    the front wall) and an internal angle in radians, counter-clockwise from +x. A microphone or
    speaker with internal angle a faces a + pi. */
struct Placement
{
    double x = 0.0;
    double y = 0.0;
    double angle = 0.0;
};

struct Microphone
{
    Placement placement { 1.0, 1.0, 0.0 };
    int type = omniMicrophone;
};

/** One speaker-to-microphone path as the last room build left it. */
struct ReflectionPath
{
    Placement speaker { 0.5, 0.5, 0.0 };
    Microphone microphone;

    /** Valid taps: record 0 is the direct sound, records 1 to count - 1 the reflections. */
    int count = 0;
    std::array<ReflectionTap, room::maxTapsPerPath> taps {};
};

} // namespace korvalin

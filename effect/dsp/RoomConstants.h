#pragma once

namespace korvalin::room
{

/** The room runs at one fixed rate whatever the host rate; tap delays are counted in its samples. */
constexpr double internalSampleRate = 44100.0;

/** Speed of sound used for every image distance, in metres per second. */
constexpr double speedOfSound = 335.0;

/** Length of each input and early history: 7 seconds (the rate times 7 in float, truncated). */
constexpr int historyLength = (int) (44100.0f * 7.0f);

/** Largest tap delay the room build hands out, so that the two samples a tap interpolates between
    both lie inside a history of historyLength. */
constexpr float maxTapDelay = (float) (historyLength - 2);

constexpr int numPaths = 4;
constexpr int maxTapsPerPath = 100; // the direct sound and the 99 strongest reflections
constexpr int maxDiffuseTaps = 10;
constexpr int numLateStages = 20;
constexpr int tapsPerLateStage = 25;

/** Late-tail slot length limits in samples; 20 stages of 25 slots must fit in the history. */
constexpr int minLateLength = 1;
constexpr int maxLateLength = 500;

} // namespace korvalin::room

#include "effect/dsp/RoomBuild.h"

#include <algorithm>

namespace korvalin
{

namespace
{
    constexpr int N = room::historyLength;

    /** Where the right input starts in the renderer's one input buffer (two doubled rings). */
    constexpr int rightInputStart = 2 * N;
} // namespace

RoomBuild::RoomBuild (const SampleRateContext* context)
{
    for (auto& filters : tapFilters)
    {
        filters.reserve ((size_t) room::maxTapsPerPath);
        for (int t = 0; t < room::maxTapsPerPath; ++t)
            filters.emplace_back (context);
    }

    const auto maxReflections = (size_t) (room::numPaths * (room::maxTapsPerPath - 1));
    reflections.offsets.assign (maxReflections, 0);
    reflections.earlier.assign (maxReflections, 0.0f);
    reflections.later.assign (maxReflections, 0.0f);
    laneOfTap.assign (maxReflections, 0);
}

RoomInputs RoomInputs::of (const RoomGeometry& settings) noexcept
{
    RoomInputs inputs;
    inputs.room = settings.getRoom();
    for (int i = 0; i < 2; ++i)
    {
        inputs.speakers[(size_t) i] = settings.getSpeaker (i);
        inputs.microphones[(size_t) i] = settings.getMicrophone (i);
    }
    inputs.earlyLength = settings.getEarlyLength();
    inputs.lateLength = settings.getLateLength();
    return inputs;
}

void RoomInputs::applyTo (RoomGeometry& geometry) const noexcept
{
    geometry.setRoom (room);
    for (int i = 0; i < 2; ++i)
    {
        geometry.setSpeaker (i, speakers[(size_t) i]);
        geometry.setMicrophone (i, microphones[(size_t) i]);
    }
    geometry.setEarlyLength (earlyLength);
    geometry.setLateLength (lateLength);
}

void RoomBuild::compute()
{
    geometry.rebuild();

    // A rebuild restarts every reflection filter from silence.
    for (int p = 0; p < room::numPaths; ++p)
    {
        const auto& path = geometry.getPath (p);
        for (int t = 0; t < path.count; ++t)
        {
            auto& filter = tapFilters[(size_t) p][(size_t) t];
            filter.setCutoff (path.taps[(size_t) t].cutoff);
            filter.reset();
        }
    }

    buildReflectionLanes();
    buildDiffuse();
    buildLateStages();
    measureReach();
}

void RoomBuild::buildReflectionLanes()
{
    // Lanes first, in the order the taps come: paths of microphone 1, then of microphone 2.
    int lanes = 0;
    int numTaps = 0;
    for (int microphone = 0; microphone < 2; ++microphone)
    {
        const int firstLane = lanes;
        for (const int p : { microphone, microphone + 2 })
        {
            const auto& path = geometry.getPath (p);
            for (int t = 1; t < path.count; ++t)
            {
                const auto coefficient = tapFilters[(size_t) p][(size_t) t].getCoefficient();
                int lane = firstLane;
                while (lane < lanes && laneCoefficients[(size_t) lane] != coefficient)
                    ++lane;
                if (lane == lanes)
                {
                    laneCoefficients[(size_t) lanes] = coefficient;
                    laneCount[(size_t) lanes++] = 0;
                }
                laneOfTap[(size_t) numTaps++] = lane;
                ++laneCount[(size_t) lane];
            }
        }
        usedLanesOfMicrophone[microphone] = lanes - firstLane;

        // Silent lanes (no taps, no input, no state) fill the microphone's last group of eight.
        const int paddedEnd = firstLane + (lanes - firstLane + 7) / 8 * 8;
        for (; lanes < paddedEnd; ++lanes)
        {
            laneCoefficients[(size_t) lanes] = 0.0f;
            laneCount[(size_t) lanes] = 0;
        }
        lanesOfMicrophone[microphone] = lanes - firstLane;
    }

    // Each lane's taps side by side: its far taps, then its near ones, each in the order they were
    // built. A tap reads the samples I and I - 1 back, so it is far when I - 1 reaches past a window.
    const auto isFar = [] (const ReflectionTap& tap) { return tap.integerDelay - 1 >= windowLength; };
    int start = 0;
    for (int lane = 0; lane < lanes; ++lane)
    {
        laneStart[(size_t) lane] = start;
        start += laneCount[(size_t) lane];
        laneFarCount[(size_t) lane] = 0;
    }
    for (int microphone = 0, index = 0; microphone < 2; ++microphone)
        for (const int p : { microphone, microphone + 2 })
        {
            const auto& path = geometry.getPath (p);
            for (int t = 1; t < path.count; ++t, ++index)
                if (isFar (path.taps[(size_t) t]))
                    ++laneFarCount[(size_t) laneOfTap[(size_t) index]];
        }

    std::array<int, maxReflectionLanes> farFilled {}, nearFilled {};
    int k = 0;
    for (int microphone = 0; microphone < 2; ++microphone)
        for (const int p : { microphone, microphone + 2 })
        {
            const auto& path = geometry.getPath (p);
            const auto sourceStart = p < 2 ? 0 : rightInputStart;
            for (int t = 1; t < path.count; ++t)
            {
                const auto lane = (size_t) laneOfTap[(size_t) k++];
                const auto& tap = path.taps[(size_t) t];
                const auto slot = (size_t) (laneStart[lane] + (isFar (tap) ? farFilled[lane]++ : laneFarCount[lane] + nearFilled[lane]++));
                // Relative to the newest input sample at w + N: the tap reads delay I and I - 1.
                reflections.offsets[slot] = sourceStart + N - tap.integerDelay;
                reflections.earlier[slot] = tap.gain * (1.0f - tap.fraction);
                reflections.later[slot] = tap.gain * tap.fraction;
            }
        }
    reflections.count = numTaps;
}

void RoomBuild::buildDiffuse()
{
    for (int microphone = 0; microphone < 2; ++microphone)
    {
        const auto& set = geometry.getDiffuseTaps (microphone);
        auto& taps = diffuse[(size_t) microphone];
        int count = 0;
        for (int i = 0; i < set.positiveCount; ++i, ++count)
        {
            taps.offsets[(size_t) count] = -set.positiveOffsets[(size_t) i];
            taps.weights[(size_t) count] = set.positiveGains[(size_t) i];
        }
        for (int i = 0; i < set.negativeCount; ++i, ++count)
        {
            taps.offsets[(size_t) count] = -set.negativeOffsets[(size_t) i];
            taps.weights[(size_t) count] = -set.negativeGains[(size_t) i];
        }
        taps.count = count;
        placeFarTapsFirst (taps);
    }
}

template <size_t capacity>
void RoomBuild::placeFarTapsFirst (WeightedTaps<capacity>& taps) noexcept
{
    // A stable partition: the far taps (reading no sample newer than a window back), then the
    // near ones, each in the order they came.
    const auto sorted = taps;
    int far = 0;
    for (int i = 0; i < sorted.count; ++i)
        if (-sorted.offsets[(size_t) i] >= windowLength)
        {
            taps.offsets[(size_t) far] = sorted.offsets[(size_t) i];
            taps.weights[(size_t) far++] = sorted.weights[(size_t) i];
        }
    taps.farCount = far;
    for (int i = 0; i < sorted.count; ++i)
        if (-sorted.offsets[(size_t) i] < windowLength)
        {
            taps.offsets[(size_t) far] = sorted.offsets[(size_t) i];
            taps.weights[(size_t) far++] = sorted.weights[(size_t) i];
        }
}

void RoomBuild::buildLateStages()
{
    for (int channel = 0; channel < 2; ++channel)
        for (int s = 0; s < room::numLateStages; ++s)
        {
            const auto& stage = geometry.getLateStage (channel, s);
            auto& taps = late[(size_t) (channel * lateLanesPerChannel + s)];
            int count = 0;
            for (int i = 0; i < stage.positiveCount && count < room::tapsPerLateStage; ++i, ++count)
            {
                taps.offsets[(size_t) count] = -stage.positiveOffsets[(size_t) i];
                taps.weights[(size_t) count] = stage.gain;
            }
            for (int i = 0; i < stage.negativeCount && count < room::tapsPerLateStage; ++i, ++count)
            {
                taps.offsets[(size_t) count] = -stage.negativeOffsets[(size_t) i];
                taps.weights[(size_t) count] = -stage.gain;
            }
            taps.count = count;
            placeFarTapsFirst (taps);
        }
}

void RoomBuild::measureReach() noexcept
{
    longestReflection = 0;
    for (int p = 0; p < room::numPaths; ++p)
    {
        const auto& path = geometry.getPath (p);
        for (int t = 0; t < path.count; ++t)
            longestReflection = std::max (longestReflection, path.taps[(size_t) t].integerDelay);
    }

    longestDiffuse = 0;
    longestLate = 0;
    for (int channel = 0; channel < 2; ++channel)
    {
        const auto& set = diffuse[(size_t) channel];
        for (int i = 0; i < set.count; ++i)
            longestDiffuse = std::max (longestDiffuse, -set.offsets[(size_t) i]);

        for (int s = 0; s < room::numLateStages; ++s)
        {
            const auto& stage = late[(size_t) (channel * lateLanesPerChannel + s)];
            for (int i = 0; i < stage.count; ++i)
                longestLate = std::max (longestLate, -stage.offsets[(size_t) i]);
        }
    }
}

} // namespace korvalin

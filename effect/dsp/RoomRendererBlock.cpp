// The block form of the room renderer: same room, same mix, but every tap reads a contiguous run.
#include "effect/dsp/RoomRenderer.h"

#include <algorithm>

namespace korvalin
{

namespace
{
    constexpr int N = room::historyLength;

    /** The two-sample interpolation of a reflection tap, over a run: h points at the oldest
        sample the first output reads. */
    void addInterpolatedRun (float* run, const float* h, float fraction, float gain, int n) noexcept
    {
        for (int j = 0; j < n; ++j)
            run[j] += (h[j] + fraction * (h[j + 1] - h[j])) * gain;
    }

    /** Sum of unit taps over a run: newest points at the newest sample of the run's first step. */
    void sumUnitTaps (float* run, const float* newest, const int* offsets, int count, int n) noexcept
    {
        std::fill (run, run + n, 0.0f);
        for (int i = 0; i < count; ++i)
        {
            const auto* h = newest - offsets[i];
            for (int j = 0; j < n; ++j)
                run[j] += h[j];
        }
    }

    /** Runs the one-pole recursion of every lane over n frames of `lanes` values each, in place,
        lanes side by side so that the recursions of all lanes run together. */
    void runLanes (float* frames, int lanes, const float* coefficients, float* states, int n) noexcept
    {
        for (int j = 0; j < n; ++j)
        {
            auto* x = frames + j * lanes;
            for (int lane = 0; lane < lanes; ++lane)
            {
                const auto v = (x[lane] - states[lane]) * coefficients[lane];
                const auto y = states[lane] + v;
                states[lane] = y + v;
                x[lane] = y;
            }
        }
    }

    void sumLanes (float* out, const float* frames, int stride, int first, int count, int n) noexcept
    {
        for (int j = 0; j < n; ++j)
        {
            const auto* x = frames + j * stride + first;
            float sum = 0.0f;
            for (int lane = 0; lane < count; ++lane)
                sum += x[lane];
            out[j] = sum;
        }
    }
} // namespace

void RoomRenderer::allocateBlockBuffers()
{
    groupedTaps.reserve ((size_t) (room::numPaths * room::maxTapsPerPath));
    laneCoefficients.assign ((size_t) maxReflectionLanes, 0.0f);
    laneStates.assign ((size_t) maxReflectionLanes, 0.0f);
    laneRuns.assign ((size_t) (maxReflectionLanes * blockLength), 0.0f);
    laneFrames.assign ((size_t) (maxReflectionLanes * blockLength), 0.0f);
    lateFrames.assign ((size_t) (lateLanes * blockLength), 0.0f);
    for (auto& scratch : blockScratch)
        scratch.assign ((size_t) blockLength, 0.0f);
}

void RoomRenderer::buildTapGroups()
{
    groupedTaps.clear();
    int lanes = 0;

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
                    laneCoefficients[(size_t) lanes++] = coefficient;
                groupedTaps.push_back ({ p, t, lane });
            }
        }
        lanesOfMicrophone[microphone] = lanes - firstLane;
    }

    // A rebuild restarts every reflection filter from silence, as the per-sample form does.
    std::fill (laneStates.begin(), laneStates.end(), 0.0f);

    for (int s = 0; s < room::numLateStages; ++s)
    {
        const auto coefficient = lateFilters[(size_t) s].getCoefficient();
        lateCoefficients[(size_t) s] = coefficient;
        lateCoefficients[(size_t) (room::numLateStages + s)] = coefficient;
    }
}

void RoomRenderer::clearBlockStates() noexcept
{
    std::fill (laneStates.begin(), laneStates.end(), 0.0f);
    lateStates.fill (0.0f);
}

//==============================================================================
void RoomRenderer::processBlockPerSample (float* left, float* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        double l = left[i], r = right[i];
        processSample (&l, &r);
        left[i] = (float) l;
        right[i] = (float) r;
    }
}

void RoomRenderer::processBlock (float* left, float* right, int numSamples) noexcept
{
    // Runs never cross the end of the rings, so each tap's run is one contiguous stretch.
    for (int done = 0; done < numSamples;)
    {
        const auto n = std::min ({ blockLength, numSamples - done, N - writeIndex });
        renderRun (left + done, right + done, n);
        done += n;
    }
}

void RoomRenderer::renderRun (float* left, float* right, int n) noexcept
{
    const int w = writeIndex;
    auto* direct1 = blockScratch[0].data();
    auto* direct2 = blockScratch[1].data();
    auto* earlyIn1 = blockScratch[2].data();
    auto* earlyIn2 = blockScratch[3].data();
    auto* late1 = blockScratch[4].data();
    auto* late2 = blockScratch[5].data();
    auto* dryLeft = blockScratch[6].data();
    auto* dryRight = blockScratch[7].data();

    for (int j = 0; j < n; ++j)
    {
        dryLeft[j] = left[j];
        dryRight[j] = right[j];
        write (inputLeft, w + j, left[j]);
        write (inputRight, w + j, right[j]);
    }

    const float* const inputOf[room::numPaths] = { inputLeft.data(), inputLeft.data(), inputRight.data(), inputRight.data() };

    // Direct sound: the unfiltered first tap of each path.
    std::fill (direct1, direct1 + n, 0.0f);
    std::fill (direct2, direct2 + n, 0.0f);
    for (int p = 0; p < room::numPaths; ++p)
    {
        const auto& path = geometry.getPath (p);
        if (path.count == 0)
            continue;
        const auto& tap = path.taps[0];
        const auto volume = microphoneVolume[(size_t) (p % 2)];
        const auto* h = inputOf[p] + w + N - tap.integerDelay;
        auto* out = p % 2 == 0 ? direct1 : direct2;
        for (int j = 0; j < n; ++j)
            out[j] += (h[j] + tap.fraction * (h[j + 1] - h[j])) * tap.gain * volume;
    }

    // Reflections: each group's input is the sum of its taps' runs; then the groups' filters.
    const int lanes = lanesOfMicrophone[0] + lanesOfMicrophone[1];
    auto* runs = laneRuns.data();
    auto* frames = laneFrames.data();
    std::fill (runs, runs + lanes * blockLength, 0.0f);

    for (const auto& grouped : groupedTaps)
    {
        const auto& tap = geometry.getPath (grouped.path).taps[(size_t) grouped.tap];
        addInterpolatedRun (runs + grouped.lane * blockLength, inputOf[grouped.path] + w + N - tap.integerDelay,
                            tap.fraction, tap.gain, n);
    }

    for (int lane = 0; lane < lanes; ++lane)
        for (int j = 0; j < n; ++j)
            frames[j * lanes + lane] = runs[lane * blockLength + j];

    runLanes (frames, lanes, laneCoefficients.data(), laneStates.data(), n);

    auto* early1Run = earlyIn1;
    auto* early2Run = earlyIn2;
    sumLanes (early1Run, frames, lanes, 0, lanesOfMicrophone[0], n);
    sumLanes (early2Run, frames, lanes, lanesOfMicrophone[0], lanesOfMicrophone[1], n);

    for (int j = 0; j < n; ++j)
    {
        early1Run[j] *= microphoneVolume[0];
        early2Run[j] *= microphoneVolume[1];
        write (early1, w + j, early1Run[j]);
        write (early2, w + j, early2Run[j]);
    }

    // Diffuse taps thicken the early signal; they may read the samples just written.
    float positive[blockLength], negative[blockLength];
    for (int microphone = 0; microphone < 2; ++microphone)
    {
        const auto& set = geometry.getDiffuseTaps (microphone);
        const auto* newest = (microphone == 0 ? early1 : early2).data() + w + N;
        auto* out = microphone == 0 ? earlyIn1 : earlyIn2;

        std::fill (positive, positive + n, 0.0f);
        std::fill (negative, negative + n, 0.0f);
        for (int i = 0; i < set.positiveCount; ++i)
        {
            const auto* h = newest - set.positiveOffsets[(size_t) i];
            const auto gain = set.positiveGains[(size_t) i];
            for (int j = 0; j < n; ++j)
                positive[j] += gain * h[j];
        }
        for (int i = 0; i < set.negativeCount; ++i)
        {
            const auto* h = newest - set.negativeOffsets[(size_t) i];
            const auto gain = set.negativeGains[(size_t) i];
            for (int j = 0; j < n; ++j)
                negative[j] += gain * h[j];
        }
        for (int j = 0; j < n; ++j)
            out[j] += positive[j] - negative[j];
    }

    // Late stages: 25 unit taps each, then a gain and the stage's low-pass.
    for (int channel = 0; channel < 2; ++channel)
    {
        const auto* newest = (channel == 0 ? early1 : early2).data() + w + N;
        for (int s = 0; s < room::numLateStages; ++s)
        {
            const auto& stage = geometry.getLateStage (channel, s);
            sumUnitTaps (positive, newest, stage.positiveOffsets.data(), stage.positiveCount, n);
            sumUnitTaps (negative, newest, stage.negativeOffsets.data(), stage.negativeCount, n);
            const int lane = channel * room::numLateStages + s;
            for (int j = 0; j < n; ++j)
                lateFrames[(size_t) (j * lateLanes + lane)] = (positive[j] - negative[j]) * stage.gain;
        }
    }

    runLanes (lateFrames.data(), lateLanes, lateCoefficients.data(), lateStates.data(), n);
    sumLanes (late1, lateFrames.data(), lateLanes, 0, room::numLateStages, n);
    sumLanes (late2, lateFrames.data(), lateLanes, room::numLateStages, room::numLateStages, n);

    for (int j = 0; j < n; ++j)
        mixSample ({ direct1[j], direct2[j], earlyIn1[j], earlyIn2[j], late1[j], late2[j], dryLeft[j], dryRight[j] },
                   left[j], right[j]);

    writeIndex += n;
    if (writeIndex >= N)
        writeIndex = 0;
}

} // namespace korvalin

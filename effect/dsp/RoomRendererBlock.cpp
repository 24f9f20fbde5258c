// The block form of the room renderer: same room, same mix, but every tap reads a contiguous run.
#include "effect/dsp/RoomRenderer.h"
#include "effect/dsp/LaneFilters.h"
#include "effect/dsp/TapRuns.h"

#include <algorithm>

namespace korvalin
{

namespace
{
    constexpr int N = room::historyLength;

    /** Writes a run into a doubled ring at index w (the run never crosses the ring's end). */
    void writeRun (std::vector<float>& history, int w, const float* run, int n) noexcept
    {
        std::copy (run, run + n, history.data() + w);
        std::copy (run, run + n, history.data() + w + N);
    }

} // namespace

void RoomRenderer::allocateBlockBuffers()
{
    groupedTaps.reserve ((size_t) (room::numPaths * room::maxTapsPerPath));
    laneCoefficients.assign ((size_t) maxReflectionLanes, 0.0f);
    laneStates.assign ((size_t) maxReflectionLanes, 0.0f);
    laneRuns.assign ((size_t) (maxReflectionLanes * blockLength), 0.0f);
    lateRuns.assign ((size_t) (lateLanes * blockLength), 0.0f);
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
                const auto& tap = path.taps[(size_t) t];
                const auto source = p < 2 ? 0 : 1;
                groupedTaps.push_back ({ source, tap.integerDelay, lane, tap.gain * (1.0f - tap.fraction), tap.gain * tap.fraction });
            }
        }
        // Silent lanes (no taps, no input, no state) fill the microphone's last group of eight.
        const int paddedEnd = firstLane + (lanes - firstLane + 7) / 8 * 8;
        for (; lanes < paddedEnd; ++lanes)
            laneCoefficients[(size_t) lanes] = 0.0f;
        lanesOfMicrophone[microphone] = lanes - firstLane;
    }

    // Taps of one lane side by side (insertion sort: no allocation, and the order within a lane
    // stays as built).
    for (size_t i = 1; i < groupedTaps.size(); ++i)
    {
        const auto item = groupedTaps[i];
        auto j = i;
        for (; j > 0 && groupedTaps[j - 1].lane > item.lane; --j)
            groupedTaps[j] = groupedTaps[j - 1];
        groupedTaps[j] = item;
    }

    // A rebuild restarts every reflection filter from silence, as the per-sample form does.
    std::fill (laneStates.begin(), laneStates.end(), 0.0f);
    // Only lanes with taps write their runs; the silent padding lanes read these zeros.
    std::fill (laneRuns.begin(), laneRuns.end(), 0.0f);

    for (int s = 0; s < room::numLateStages; ++s)
    {
        const auto coefficient = lateFilters[(size_t) s].getCoefficient();
        lateCoefficients[(size_t) s] = coefficient;
        lateCoefficients[(size_t) (lateLanesPerChannel + s)] = coefficient;

        for (int channel = 0; channel < 2; ++channel)
        {
            const auto& stage = geometry.getLateStage (channel, s);
            const auto lane = (size_t) (channel * lateLanesPerChannel + s);
            int count = 0;
            for (int i = 0; i < stage.positiveCount; ++i, ++count)
            {
                lateTapOffsets[lane][(size_t) count] = stage.positiveOffsets[(size_t) i];
                lateTapWeights[lane][(size_t) count] = stage.gain;
            }
            for (int i = 0; i < stage.negativeCount; ++i, ++count)
            {
                lateTapOffsets[lane][(size_t) count] = stage.negativeOffsets[(size_t) i];
                lateTapWeights[lane][(size_t) count] = -stage.gain;
            }
            lateTapCounts[lane] = count;
        }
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

    std::copy (left, left + n, dryLeft);
    std::copy (right, right + n, dryRight);
    writeRun (inputLeft, w, dryLeft, n);
    writeRun (inputRight, w, dryRight, n);

    const float* const inputOf[room::numPaths] = { inputLeft.data(), inputLeft.data(), inputRight.data(), inputRight.data() };

    // Direct sound: the unfiltered first tap of each path, paths 0 and 2 to microphone 1 and
    // paths 1 and 3 to microphone 2.
    for (int microphone = 0; microphone < 2; ++microphone)
    {
        const float* h[2];
        float earlier[2], later[2];
        int count = 0;
        for (const int p : { microphone, microphone + 2 })
        {
            const auto& path = geometry.getPath (p);
            if (path.count == 0)
                continue;
            const auto& tap = path.taps[0];
            const auto gain = tap.gain * microphoneVolume[(size_t) microphone];
            h[count] = inputOf[p] + w + N - tap.integerDelay;
            earlier[count] = gain * (1.0f - tap.fraction);
            later[count] = gain * tap.fraction;
            ++count;
        }
        tapruns::sumInterpolated (microphone == 0 ? direct1 : direct2, h, earlier, later, count, n);
    }

    // Reflections: each group's input is the sum of its taps' runs; then the groups' filters.
    auto* runs = laneRuns.data();

    // The grouped taps are sorted by lane, so each lane's taps are one stretch of the list.
    const auto numGrouped = (int) groupedTaps.size();
    const float* const sources[2] = { inputLeft.data(), inputRight.data() };
    const float* h[maxTapsPerLane];
    float earlier[maxTapsPerLane], later[maxTapsPerLane];
    for (int g = 0; g < numGrouped;)
    {
        const auto lane = groupedTaps[(size_t) g].lane;
        int count = 0;
        for (; g < numGrouped && groupedTaps[(size_t) g].lane == lane && count < maxTapsPerLane; ++g, ++count)
        {
            const auto& tap = groupedTaps[(size_t) g];
            h[count] = sources[tap.source] + w + N - tap.integerDelay;
            earlier[count] = tap.earlierWeight;
            later[count] = tap.laterWeight;
        }
        tapruns::sumInterpolated (runs + lane * blockLength, h, earlier, later, count, n);
    }

    auto* early1Run = earlyIn1;
    auto* early2Run = earlyIn2;
    lanefilters::runAndSum (runs, blockLength, lanesOfMicrophone[0], laneCoefficients.data(), laneStates.data(), early1Run, n);
    lanefilters::runAndSum (runs + lanesOfMicrophone[0] * blockLength, blockLength, lanesOfMicrophone[1],
                            laneCoefficients.data() + lanesOfMicrophone[0], laneStates.data() + lanesOfMicrophone[0], early2Run, n);

    for (int j = 0; j < n; ++j)
    {
        early1Run[j] *= microphoneVolume[0];
        early2Run[j] *= microphoneVolume[1];
    }
    writeRun (early1, w, early1Run, n);
    writeRun (early2, w, early2Run, n);

    // Diffuse taps thicken the early signal; they may read the samples just written.
    static_assert (maxTapsPerLane >= 2 * room::maxDiffuseTaps && maxTapsPerLane >= room::tapsPerLateStage,
                   "the tap lists above also hold the diffuse and late taps");
    float run[blockLength];
    for (int microphone = 0; microphone < 2; ++microphone)
    {
        const auto& set = geometry.getDiffuseTaps (microphone);
        const auto* newest = (microphone == 0 ? early1 : early2).data() + w + N;
        int count = 0;
        for (int i = 0; i < set.positiveCount; ++i, ++count)
        {
            h[count] = newest - set.positiveOffsets[(size_t) i];
            earlier[count] = set.positiveGains[(size_t) i];
        }
        for (int i = 0; i < set.negativeCount; ++i, ++count)
        {
            h[count] = newest - set.negativeOffsets[(size_t) i];
            earlier[count] = -set.negativeGains[(size_t) i];
        }
        tapruns::sumWeighted (run, h, earlier, count, n);

        auto* out = microphone == 0 ? earlyIn1 : earlyIn2;
        for (int j = 0; j < n; ++j)
            out[j] += run[j];
    }

    // Late stages: 25 signed unit taps each, scaled by the stage gain, then the stage's low-pass.
    // The padding lanes past each channel's stages keep the zero runs they were given.
    for (int channel = 0; channel < 2; ++channel)
    {
        const auto* newest = (channel == 0 ? early1 : early2).data() + w + N;
        for (int s = 0; s < room::numLateStages; ++s)
        {
            const auto lane = channel * lateLanesPerChannel + s;
            const auto count = lateTapCounts[(size_t) lane];
            for (int t = 0; t < count; ++t)
                h[t] = newest - lateTapOffsets[(size_t) lane][(size_t) t];
            tapruns::sumWeighted (lateRuns.data() + lane * blockLength, h, lateTapWeights[(size_t) lane].data(), count, n);
        }
    }

    lanefilters::runAndSum (lateRuns.data(), blockLength, lateLanesPerChannel, lateCoefficients.data(), lateStates.data(), late1, n);
    lanefilters::runAndSum (lateRuns.data() + lateLanesPerChannel * blockLength, blockLength, lateLanesPerChannel,
                            lateCoefficients.data() + lateLanesPerChannel, lateStates.data() + lateLanesPerChannel, late2, n);

    earlyPredelayLeft.processBlock (earlyIn1, n);
    earlyPredelayRight.processBlock (earlyIn2, n);
    firstAllpassLeft.processBlock (late1, n);
    firstAllpassRight.processBlock (late2, n);
    secondAllpassLeft.processBlock (late1, n);
    secondAllpassRight.processBlock (late2, n);
    latePredelayLeft.processBlock (late1, n);
    latePredelayRight.processBlock (late2, n);

    const float* const mixInputs[8] = { direct1, direct2, earlyIn1, earlyIn2, late1, late2, dryLeft, dryRight };
    if (! mixRunAtRest (mixInputs, left, right, n))
        for (int j = 0; j < n; ++j)
            mixSample ({ direct1[j], direct2[j], earlyIn1[j], earlyIn2[j], late1[j], late2[j], dryLeft[j], dryRight[j] },
                       left[j], right[j]);

    writeIndex += n;
    if (writeIndex >= N)
        writeIndex = 0;
}

bool RoomRenderer::mixRunAtRest (const float* const* in, float* left, float* right, int n) noexcept
{
    const auto glide = context.glideF;
    const auto resting = [glide] (float current, float target) { return current - (current - target) * glide == current; };
    if (! resting (dryWetCurrent, dryWetTarget) || ! resting (outputCurrent, outputTarget) || ! volumes.isAtRest()
        || ! balances.isAtRest() || ! lowCutFrequency.isAtRest())
        return false;

    // The same expressions as mixSample, in the same order, so the result is bit for bit the same.
    const auto* v = volumes.getCurrentValues();
    const auto* b = balances.getCurrentValues();
    const auto directGain = v[directVolume] * v[directSoundGain];
    const auto earlyGain = v[earlyVolume] * v[earlyCompensation];
    const auto lateGain = v[lateVolume] * v[lateCompensation];
    const auto directLeft = std::min (1.0f, 2.0f - b[directComponent]), directRight = std::min (1.0f, b[directComponent]);
    const auto earlyLeft = std::min (1.0f, 2.0f - b[earlyComponent]), earlyRight = std::min (1.0f, b[earlyComponent]);
    const auto lateLeft = std::min (1.0f, 2.0f - b[lateComponent]), lateRight = std::min (1.0f, b[lateComponent]);

    const float* __restrict direct1 = in[0];
    const float* __restrict direct2 = in[1];
    const float* __restrict early1In = in[2];
    const float* __restrict early2In = in[3];
    const float* __restrict late1In = in[4];
    const float* __restrict late2In = in[5];
    const bool decodeMidSide = midSide;
    for (int j = 0; j < n; ++j)
    {
        auto outLeft = directLeft * (direct1[j] * directGain) + earlyLeft * (early1In[j] * earlyGain) + lateLeft * (late1In[j] * lateGain);
        auto outRight = directRight * (direct2[j] * directGain) + earlyRight * (early2In[j] * earlyGain) + lateRight * (late2In[j] * lateGain);
        if (decodeMidSide)
        {
            const auto mid = outLeft, side = outRight;
            outLeft = mid + side;
            outRight = mid - side;
        }
        left[j] = outLeft;
        right[j] = outRight;
    }

    lowCut.setCutoff (lowCutFrequency.getCurrent (0));
    const auto* dryLeft = in[6];
    const auto* dryRight = in[7];
    for (int j = 0; j < n; ++j)
    {
        auto outLeft = left[j], outRight = right[j];
        if (tiltActive)
        {
            highShelf.processStereo (&outLeft, &outRight);
            lowShelf.processStereo (&outLeft, &outRight);
        }

        finishSample (outLeft, outRight, dryLeft[j], dryRight[j], left[j], right[j]);
    }
    return true;
}

} // namespace korvalin

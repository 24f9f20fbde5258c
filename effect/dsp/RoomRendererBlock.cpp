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
    void writeRun (float* history, int w, const float* run, int n) noexcept
    {
        tapruns::writeDoubled (history + w, history + w + N, run, n);
    }

} // namespace

void RoomRenderer::allocateBlockBuffers()
{
    laneStates.assign ((size_t) maxReflectionLanes, 0.0f);
    laneRuns.assign ((size_t) (maxReflectionLanes * runStride), 0.0f);
    lateRuns.assign ((size_t) (lateLanes * runStride), 0.0f);
    for (auto& runs : diffuseRuns)
        runs.assign ((size_t) runStride, 0.0f);
    for (auto& scratch : blockScratch)
        scratch.assign ((size_t) blockLength, 0.0f);
}

void RoomRenderer::installBlockTables() noexcept
{
    // A rebuild restarts every reflection filter from silence, as the per-sample form does.
    std::fill (laneStates.begin(), laneStates.end(), 0.0f);

    // Only lanes with taps write their runs; the silent padding lanes must read zeros, whatever an
    // earlier room left in them.
    int firstLane = 0;
    for (int microphone = 0; microphone < 2; ++microphone)
    {
        const auto used = current->usedLanesOfMicrophone[microphone];
        const auto padded = current->lanesOfMicrophone[microphone];
        std::fill (laneRuns.begin() + (firstLane + used) * runStride, laneRuns.begin() + (firstLane + padded) * runStride, 0.0f);
        firstLane += padded;
    }

    // The window's far sums were taken with the old room's taps.
    farSumsStale = true;

    nearReflectionLaneCount = 0;
    for (int microphone = 0, firstLane = 0; microphone < 2; firstLane += current->lanesOfMicrophone[microphone++])
        for (int lane = firstLane; lane < firstLane + current->usedLanesOfMicrophone[microphone]; ++lane)
            if (current->laneCount[(size_t) lane] > current->laneFarCount[(size_t) lane])
                nearReflectionLanes[(size_t) nearReflectionLaneCount++] = lane;

    nearLateLaneCount = 0;
    for (int lane = 0; lane < lateLanes; ++lane)
        if (current->late[(size_t) lane].count > current->late[(size_t) lane].farCount)
            nearLateLanes[(size_t) nearLateLaneCount++] = lane;

    updateDirectTaps();

    for (int s = 0; s < room::numLateStages; ++s)
    {
        const auto coefficient = lateFilters[(size_t) s].getCoefficient();
        lateCoefficients[(size_t) s] = coefficient;
        lateCoefficients[(size_t) (lateLanesPerChannel + s)] = coefficient;
    }
}

void RoomRenderer::updateDirectTaps() noexcept
{
    // Paths 0 and 2 reach microphone 1, paths 1 and 3 microphone 2; paths 0 and 1 start at the
    // left input (offset 0 in the one input buffer), 2 and 3 at the right one (2N).
    for (int microphone = 0; microphone < 2; ++microphone)
    {
        auto& taps = directTaps[(size_t) microphone];
        taps.count = 0;
        for (const int p : { microphone, microphone + 2 })
        {
            const auto& path = current->geometry.getPath (p);
            if (path.count == 0)
                continue;
            const auto& tap = path.taps[0];
            const auto gain = tap.gain * microphoneVolume[(size_t) microphone];
            taps.offsets[taps.count] = (p < 2 ? 0 : 2 * N) + N - tap.integerDelay;
            taps.earlier[taps.count] = gain * (1.0f - tap.fraction);
            taps.later[taps.count] = gain * tap.fraction;
            ++taps.count;
        }
    }
}

void RoomRenderer::clearBlockStates() noexcept
{
    std::fill (laneStates.begin(), laneStates.end(), 0.0f);
    lateStates.fill (0.0f);
    farSumsStale = true;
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
    // Runs never cross the end of the rings, so each tap's run is one contiguous stretch, nor the
    // end of a window.
    for (int done = 0; done < numSamples;)
    {
        const auto windowEnd = std::min (writeIndex - writeIndex % blockLength + blockLength, N);
        const auto n = std::min (numSamples - done, windowEnd - writeIndex);
        renderRun (left + done, right + done, n);
        done += n;
    }
}

void RoomRenderer::computeFarSums (int length) noexcept
{
    // From the write position to the window's end. A far tap reads only samples from before the
    // window, all written already; the sums past length (up to whole vectors) are never used.
    const int w = writeIndex;
    const int r = w % blockLength;
    const int padded = (length + tapSumPadding - 1) / tapSumPadding * tapSumPadding;
    const auto& built = *current;

    const auto* inputBase = inputs.data() + w;
    const auto& reflections = built.reflections;
    for (int microphone = 0, firstLane = 0; microphone < 2; firstLane += built.lanesOfMicrophone[microphone++])
        for (int lane = firstLane; lane < firstLane + built.usedLanesOfMicrophone[microphone]; ++lane)
        {
            const auto start = (size_t) built.laneStart[(size_t) lane];
            tapruns::sumInterpolated (laneRuns.data() + lane * runStride + r, inputBase, reflections.offsets.data() + start,
                                      reflections.earlier.data() + start, reflections.later.data() + start,
                                      built.laneFarCount[(size_t) lane], padded);
        }

    for (int microphone = 0; microphone < 2; ++microphone)
    {
        const auto& taps = built.diffuse[(size_t) microphone];
        const auto* newest = (microphone == 0 ? early1 : early2).data() + w + N;
        tapruns::sumWeighted (diffuseRuns[(size_t) microphone].data() + r, newest, taps.offsets.data(), taps.weights.data(),
                              taps.farCount, padded);
    }

    // The padding lanes past each channel's stages keep the zero runs they were given.
    for (int channel = 0; channel < 2; ++channel)
    {
        const auto* newest = (channel == 0 ? early1 : early2).data() + w + N;
        for (int s = 0; s < room::numLateStages; ++s)
        {
            const auto lane = channel * lateLanesPerChannel + s;
            const auto& taps = built.late[(size_t) lane];
            tapruns::sumWeighted (lateRuns.data() + lane * runStride + r, newest, taps.offsets.data(), taps.weights.data(),
                                  taps.farCount, padded);
        }
    }
}

void RoomRenderer::renderRun (float* left, float* right, int n) noexcept
{
    const int w = writeIndex;
    const int r = w % blockLength; // the run's place in its window
    auto* direct1 = blockScratch[0].data();
    auto* direct2 = blockScratch[1].data();
    auto* earlyIn1 = blockScratch[2].data();
    auto* earlyIn2 = blockScratch[3].data();
    auto* late1 = blockScratch[4].data();
    auto* late2 = blockScratch[5].data();

    if (r == 0 || farSumsStale)
    {
        computeFarSums (std::min (w - r + blockLength, N) - w);
        farSumsStale = false;
    }

    // The input rings keep the dry run for the mix, where the output overwrites it.
    writeRun (inputs.data(), w, left, n);
    writeRun (inputs.data() + 2 * N, w, right, n);
    const auto* dryLeft = inputs.data() + w;
    const auto* dryRight = inputs.data() + 2 * N + w;

    const auto& built = *current;

    // The direct sound's sums run over whole vectors: samples past n are computed from the rings'
    // slack and the runs' spare room and never used, which costs less than a run's last odd
    // samples one by one.
    static_assert (blockLength % tapSumPadding == 0, "padded runs fit the run buffers");
    const int padded = (n + tapSumPadding - 1) / tapSumPadding * tapSumPadding;

    // Every tap table is relative to the newest sample of the run's first step.
    const auto* inputBase = inputs.data() + w;

    // Direct sound: the unfiltered first tap of each path.
    for (int microphone = 0; microphone < 2; ++microphone)
    {
        const auto& taps = directTaps[(size_t) microphone];
        tapruns::sumInterpolated (microphone == 0 ? direct1 : direct2, inputBase, taps.offsets, taps.earlier, taps.later,
                                  taps.count, padded);
    }

    // Reflections: each lane's input is the sum of its taps' runs, the far ones' already in the
    // window; only the lanes with near taps add theirs. Then the lanes' filters.
    auto* runs = laneRuns.data() + r;
    const auto& reflections = built.reflections;
    for (int i = 0; i < nearReflectionLaneCount; ++i)
    {
        const auto lane = (size_t) nearReflectionLanes[(size_t) i];
        const auto far = built.laneFarCount[lane];
        const auto start = (size_t) (built.laneStart[lane] + far);
        tapruns::addInterpolated (runs + lane * runStride, inputBase, reflections.offsets.data() + start,
                                  reflections.earlier.data() + start, reflections.later.data() + start,
                                  built.laneCount[lane] - far, n);
    }

    const auto lanes1 = built.lanesOfMicrophone[0];
    lanefilters::runAndSum (runs, runStride, lanes1, built.laneCoefficients.data(), laneStates.data(), earlyIn1, n);
    lanefilters::runAndSum (runs + lanes1 * runStride, runStride, built.lanesOfMicrophone[1],
                            built.laneCoefficients.data() + lanes1, laneStates.data() + lanes1, earlyIn2, n);

    for (int j = 0; j < n; ++j)
    {
        earlyIn1[j] *= microphoneVolume[0];
        earlyIn2[j] *= microphoneVolume[1];
    }
    writeRun (early1.data(), w, earlyIn1, n);
    writeRun (early2.data(), w, earlyIn2, n);

    // Diffuse taps thicken the early signal; the near ones may read the samples just written.
    for (int microphone = 0; microphone < 2; ++microphone)
    {
        const auto& taps = built.diffuse[(size_t) microphone];
        const auto* newest = (microphone == 0 ? early1 : early2).data() + w + N;
        const auto* run = diffuseRuns[(size_t) microphone].data() + r;
        auto* out = microphone == 0 ? earlyIn1 : earlyIn2;
        const auto nearCount = taps.count - taps.farCount;
        if (nearCount == 0)
        {
            for (int j = 0; j < n; ++j)
                out[j] += run[j];
            continue;
        }

        // The near taps' sums go straight into the output with the window's far ones, in whole
        // vectors: adding them to the window first and reading that back would load what the
        // tap sums' last partial vector has just stored, which cannot be forwarded and stalls.
        float nearSums[blockLength];
        tapruns::sumWeighted (nearSums, newest, taps.offsets.data() + taps.farCount, taps.weights.data() + taps.farCount,
                              nearCount, padded);
        for (int j = 0; j < n; ++j)
            out[j] += run[j] + nearSums[j];
    }

    // Late stages: 25 signed unit taps each, scaled by the stage gain, then the stage's low-pass.
    for (int i = 0; i < nearLateLaneCount; ++i)
    {
        const auto lane = nearLateLanes[(size_t) i];
        const auto* newest = (lane < lateLanesPerChannel ? early1 : early2).data() + w + N;
        const auto& taps = built.late[(size_t) lane];
        tapruns::addWeighted (lateRuns.data() + lane * runStride + r, newest, taps.offsets.data() + taps.farCount,
                              taps.weights.data() + taps.farCount, taps.count - taps.farCount, n);
    }

    const auto* lateWindow = lateRuns.data() + r;
    lanefilters::runAndSum (lateWindow, runStride, lateLanesPerChannel, lateCoefficients.data(), lateStates.data(), late1, n);
    lanefilters::runAndSum (lateWindow + lateLanesPerChannel * runStride, runStride, lateLanesPerChannel,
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
        || ! balances.isAtRest() || ! lowCutFrequency.isAtRest() || ! switchesAtRest())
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
    if (! tiltActive)
    {
        // finishSample in three loops: only the low cut's recursions stay sample by sample.
        float mid[blockLength], side[blockLength], lowMid[blockLength], lowSide[blockLength];
        for (int j = 0; j < n; ++j)
        {
            mid[j] = (left[j] + right[j]) * 0.5f;
            side[j] = (left[j] - right[j]) * 0.5f;
        }
        lowCut.processRuns (mid, lowMid, side, lowSide, n);

        const auto dryWet = dryWetCurrent, output = outputCurrent;
        const bool cutMid = lowCutMid, cutSide = lowCutSide;
        for (int j = 0; j < n; ++j)
        {
            const auto m = cutMid ? mid[j] - lowMid[j] : mid[j];
            const auto s = cutSide ? side[j] - lowSide[j] : side[j];
            left[j] = ((m + s - dryLeft[j]) * dryWet + dryLeft[j]) * output;
            right[j] = ((m - s - dryRight[j]) * dryWet + dryRight[j]) * output;
        }
        return true;
    }

    for (int j = 0; j < n; ++j)
    {
        auto outLeft = left[j], outRight = right[j];
        applyTilt (outLeft, outRight);

        finishSample (outLeft, outRight, dryLeft[j], dryRight[j], left[j], right[j]);
    }
    return true;
}

} // namespace korvalin

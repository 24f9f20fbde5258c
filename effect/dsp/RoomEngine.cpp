#include "effect/dsp/RoomEngine.h"

#include <algorithm>
#include <cmath>

namespace korvalin
{

namespace
{
    // Each conversion delays by 32 of its input samples; the FIR needs a few more samples before
    // its output has died away after the last loud one.
    constexpr int conversionSettle = 2 * Resampler::filterTaps;
} // namespace

RoomEngine::RoomEngine()
    : renderer (std::make_unique<RoomRenderer>())
{
    for (auto& history : passThroughHistory)
        history.assign ((size_t) passThroughCapacity, 0.0f);
    for (auto& channel : fifo)
        channel.assign ((size_t) fifoCapacity, 0.0);
    for (auto& channel : internal)
        channel.assign ((size_t) internalCapacity, 0.0f);
}

void RoomEngine::prepare (double newHostRate, bool rateChanged)
{
    renderer->prepare (rateChanged);

    if (rateChanged)
    {
        // Rates are whole numbers for the converters; a zero or absurd rate leaves them invalid,
        // which the latency and process() treat as no conversion at all.
        hostRate = newHostRate > 0.0 ? newHostRate : room::internalSampleRate;
        const auto rate = (int) hostRate;

        for (auto& r : resamplers)
            r.reset();

        if (hostRate != room::internalSampleRate && Resampler::isSupportedRate (rate))
        {
            const auto internalRate = (int) room::internalSampleRate;
            resamplers[0] = std::make_unique<Resampler> (rate, internalRate);
            resamplers[1] = std::make_unique<Resampler> (rate, internalRate);
            resamplers[2] = std::make_unique<Resampler> (internalRate, rate);
            resamplers[3] = std::make_unique<Resampler> (internalRate, rate);

            for (auto& r : resamplers)
                if (! r->isValid())
                    for (auto& s : resamplers)
                        s.reset();
        }

        latency = resamplers[0] != nullptr
                      ? (int) std::round (hostRate / room::internalSampleRate * Resampler::latencyInInputSamples
                                          + Resampler::latencyInInputSamples)
                      : 0;
        latency = std::min (latency, passThroughCapacity - 1);

        // Keeps one run's internal samples within the buffers at low host rates.
        const auto ratio = room::internalSampleRate / hostRate;
        maxHostRun = resamplers[0] != nullptr ? std::clamp ((int) ((internalCapacity - 16) / (ratio + 1.0)), 1, maxRunLength)
                                              : maxRunLength;
    }

    restartRateConversion();
}

void RoomEngine::restartRateConversion() noexcept
{
    // The converters and the FIFO between them restart as one: a FIFO that kept its fill across a
    // converter reset would shift the output by the samples left in it, every prepare again.
    for (auto& r : resamplers)
        if (r != nullptr)
            r->reset();

    clearOutputFifos();
    fifoWrite = fifoRead = 0;

    for (auto& history : passThroughHistory)
        std::fill (history.begin(), history.end(), 0.0f);
    passThroughIndex = 0;
}

void RoomEngine::clearOutputFifos() noexcept
{
    for (auto& channel : fifo)
        std::fill (channel.begin(), channel.end(), 0.0);
}

int RoomEngine::computeHoldSamples() const noexcept
{
    // Counted in host samples but derived from time, so the room rings out equally at every rate.
    const auto internalSamples = renderer->getTailLength() + conversionSettle;
    const auto hostSamples = std::ceil ((double) internalSamples * hostRate / room::internalSampleRate);
    return (int) hostSamples + latency + conversionSettle;
}

float RoomEngine::delayForPassThrough (int channel, float x) noexcept
{
    auto& history = passThroughHistory[(size_t) channel];
    history[(size_t) passThroughIndex] = x;
    auto readIndex = passThroughIndex - latency;
    if (readIndex < 0)
        readIndex += passThroughCapacity;
    return history[(size_t) readIndex];
}

void RoomEngine::renderRun (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    if (resamplers[0] == nullptr)
    {
        if (outL != inL)
            std::copy (inL, inL + n, outL);
        if (outR != inR)
            std::copy (inR, inR + n, outR);
        renderer->processBlock (outL, outR, n);
        return;
    }

    // To 44,100 Hz: each push yields the same count on both sides.
    auto* internalLeft = internal[0].data();
    auto* internalRight = internal[1].data();
    int count = 0;
    for (int i = 0; i < n; ++i)
    {
        const auto produced = resamplers[0]->process ((double) inL[i]);
        resamplers[1]->process ((double) inR[i]);
        const auto* left = resamplers[0]->getOutputs();
        const auto* right = resamplers[1]->getOutputs();
        for (int k = 0; k < produced; ++k, ++count)
        {
            internalLeft[count] = (float) left[k];
            internalRight[count] = (float) right[k];
        }
    }

    renderer->processBlock (internalLeft, internalRight, count);

    // Back to the host rate through the FIFO, which the reads below drain at one per host sample.
    for (int j = 0; j < count; ++j)
    {
        const auto produced = resamplers[2]->process ((double) internalLeft[j]);
        resamplers[3]->process ((double) internalRight[j]);
        const auto* left = resamplers[2]->getOutputs();
        const auto* right = resamplers[3]->getOutputs();
        for (int k = 0; k < produced; ++k)
        {
            fifo[0][(size_t) fifoWrite] = left[k];
            fifo[1][(size_t) fifoWrite] = right[k];
            if (++fifoWrite == fifoCapacity)
                fifoWrite = 0;
        }
    }

    for (int i = 0; i < n; ++i)
    {
        outL[i] = (float) fifo[0][(size_t) fifoRead];
        outR[i] = (float) fifo[1][(size_t) fifoRead];
        if (++fifoRead == fifoCapacity)
            fifoRead = 0;
    }
}

void RoomEngine::updateHold (const float* inL, const float* inR, const float* outL, const float* outR, int n) noexcept
{
    const auto loud = [] (float x) { return x > wakeThreshold || x < -wakeThreshold; };
    const auto hold = computeHoldSamples();
    for (int i = 0; i < n; ++i)
    {
        if (loud (inL[i]) || loud (inR[i]) || loud (outL[i]) || loud (outR[i]))
            holdRemaining = hold;
        else
            --holdRemaining;
    }
}

void RoomEngine::process (const float* inL, const float* inR, float* outL, float* outR, int numSamples, bool passThrough) noexcept
{
    // The input is kept for the delayed pass-through before the outputs (which may be the same
    // buffers) are written.
    float keptLeft[maxRunLength], keptRight[maxRunLength];

    for (int start = 0; start < numSamples;)
    {
        const auto chunk = std::min (maxRunLength, numSamples - start);
        const auto* chunkL = inL + start;
        const auto* chunkR = inR + start;
        std::copy (chunkL, chunkL + chunk, keptLeft);
        std::copy (chunkR, chunkR + chunk, keptRight);

        for (int i = 0; i < chunk; ++i)
        {
            const auto delayedL = delayForPassThrough (0, keptLeft[i]);
            const auto delayedR = delayForPassThrough (1, keptRight[i]);
            passThroughIndex = (passThroughIndex + 1) % passThroughCapacity;
            if (passThrough)
            {
                outL[start + i] = delayedL;
                outR[start + i] = delayedR;
            }
        }

        if (! passThrough)
            processAwakeOrAsleep (keptLeft, keptRight, outL + start, outR + start, chunk);

        start += chunk;
    }
}

void RoomEngine::processAwakeOrAsleep (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    const auto loud = [] (float x) { return x > wakeThreshold || x < -wakeThreshold; };

    for (int i = 0; i < n;)
    {
        if (holdRemaining <= 0)
        {
            // Asleep: silence until the first loud input sample.
            int first = i;
            while (first < n && ! loud (inL[first]) && ! loud (inR[first]))
                ++first;
            std::fill (outL + i, outL + first, 0.0f);
            std::fill (outR + i, outR + first, 0.0f);
            i = first;
            if (i == n)
                break;
            holdRemaining = computeHoldSamples();
        }

        // The hold falls by at most one per sample, so a run no longer than it never has to stop
        // for sleep half way.
        const auto run = std::min ({ n - i, holdRemaining, maxHostRun });
        renderRun (inL + i, inR + i, outL + i, outR + i, run);
        updateHold (inL + i, inR + i, outL + i, outR + i, run);
        i += run;
    }
}

} // namespace korvalin

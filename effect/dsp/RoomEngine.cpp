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
        channel.fill (0.0);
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

void RoomEngine::renderSample (double& left, double& right) noexcept
{
    if (resamplers[0] == nullptr)
    {
        renderer->processSample (&left, &right);
        return;
    }

    const auto count = resamplers[0]->process (left);
    resamplers[1]->process (right);
    const auto* internalLeft = resamplers[0]->getOutputs();
    const auto* internalRight = resamplers[1]->getOutputs();

    for (int j = 0; j < count; ++j)
    {
        double l = internalLeft[j], r = internalRight[j];
        renderer->processSample (&l, &r);

        const auto produced = resamplers[2]->process (l);
        resamplers[3]->process (r);
        const auto* outLeft = resamplers[2]->getOutputs();
        const auto* outRight = resamplers[3]->getOutputs();

        for (int k = 0; k < produced; ++k)
        {
            fifo[0][(size_t) fifoWrite] = outLeft[k];
            fifo[1][(size_t) fifoWrite] = outRight[k];
            fifoWrite = (fifoWrite + 1) % fifoCapacity;
        }
    }

    left = fifo[0][(size_t) fifoRead];
    right = fifo[1][(size_t) fifoRead];
    fifoRead = (fifoRead + 1) % fifoCapacity;
}

void RoomEngine::process (const float* inL, const float* inR, float* outL, float* outR, int numSamples, bool passThrough) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto xL = inL[i], xR = inR[i];
        const auto delayedL = delayForPassThrough (0, xL);
        const auto delayedR = delayForPassThrough (1, xR);
        passThroughIndex = (passThroughIndex + 1) % passThroughCapacity;

        if (passThrough)
        {
            outL[i] = delayedL;
            outR[i] = delayedR;
            continue;
        }

        double left = xL, right = xR;

        if (std::abs (left) > wakeThreshold || std::abs (right) > wakeThreshold)
            holdRemaining = computeHoldSamples();

        if (holdRemaining <= 0)
        {
            outL[i] = 0.0f;
            outR[i] = 0.0f;
            continue;
        }

        renderSample (left, right);

        if (std::abs (left) > wakeThreshold || std::abs (right) > wakeThreshold)
            holdRemaining = computeHoldSamples();
        else
            --holdRemaining;

        outL[i] = (float) left;
        outR[i] = (float) right;
    }
}

} // namespace korvalin

#include "effect/dsp/RoomEngine.h"

#include "effect/dsp/Resampler.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <thread>

namespace korvalin
{

namespace
{
    // Each conversion delays by 32 of its input samples; the FIR needs a few more samples before
    // its output has died away after the last loud one.
    constexpr int conversionSettle = 2 * Resampler::filterTaps;

    // A late allpass keeps 0.7 of its signal per pass round its loop (3.1 dB quieter each time).
    constexpr double allpassPassGain = 0.7;
} // namespace

RoomEngine::RoomEngine()
    : renderer (std::make_unique<RoomRenderer>()),
      builderRoom (std::make_unique<RoomBuild> (&renderer->getContext())),
      givenBack (new RoomBuild (&renderer->getContext()))
{
    for (auto& history : passThroughHistory)
        history.assign ((size_t) passThroughRing, 0.0f);
    for (auto& channel : fifo)
        channel.assign ((size_t) fifoCapacity, 0.0f);
    for (auto& channel : internal)
        channel.assign ((size_t) internalCapacity, 0.0f);
}

RoomEngine::~RoomEngine()
{
    delete published.exchange (nullptr);
    delete givenBack.exchange (nullptr);
}

//==============================================================================
void RoomEngine::publishRoom() noexcept
{
    // The spare is taken before the room is handed over: the audio thread may take the room in
    // at once and give its own spare back, which would overwrite a spare still lying there. The
    // build lost that way would leave the builder none the next time no audio runs to give one
    // back, and it would wait for ever.
    std::unique_ptr<RoomBuild> spare (givenBack.exchange (nullptr, std::memory_order_acq_rel));

    if (auto* notTakenIn = published.exchange (builderRoom.release(), std::memory_order_acq_rel))
    {
        builderRoom.reset (notTakenIn);
        // A room waiting to be taken in and a spare lying there never come together; were they
        // to, the spare goes back for the next hand-over rather than be lost.
        if (spare != nullptr)
            givenBack.exchange (spare.release(), std::memory_order_acq_rel);
        return;
    }

    builderRoom = std::move (spare);

    // No spare lay there: an install in progress has taken the last room but not yet given its
    // spare back, for the few resets it still has to do.
    while (! builderRoom)
    {
        builderRoom.reset (givenBack.exchange (nullptr, std::memory_order_acq_rel));
        if (! builderRoom)
            std::this_thread::yield();
    }
}

bool RoomEngine::installPublishedRoom() noexcept
{
    if (! hasPublishedRoom())
        return false;

    std::unique_ptr<RoomBuild> room (published.exchange (nullptr, std::memory_order_acq_rel));
    if (! room)
        return false;

    installedSerial = room->serial;
    renderer->exchangeStagedRoom (room);
    renderer->installStagedRoom();

    // room now holds the renderer's former spare; the room rendered until now became its spare.
    [[maybe_unused]] auto* const spare = givenBack.exchange (room.release(), std::memory_order_acq_rel);
    assert (spare == nullptr); // the builder took the last spare when it handed this room over
    return true;
}

void RoomEngine::prepare (double newHostRate, bool rateChanged)
{
    renderer->prepare (rateChanged);

    if (rateChanged)
    {
        // Rates are whole numbers for the converters; a zero or absurd rate leaves them invalid,
        // which the latency and process() treat as no conversion at all.
        hostRate = newHostRate > 0.0 ? newHostRate : room::internalSampleRate;
        bypassStep = (float) (1.0 / (bypassFadeSeconds * hostRate));
        const auto rate = (int) hostRate;

        toInternal.reset();
        toHost.reset();

        if (hostRate != room::internalSampleRate && Resampler::isSupportedRate (rate))
        {
            const auto internalRate = (int) room::internalSampleRate;
            toInternal = std::make_unique<StereoResampler> (rate, internalRate);
            toHost = std::make_unique<StereoResampler> (internalRate, rate);

            if (! toInternal->isValid() || ! toHost->isValid())
            {
                toInternal.reset();
                toHost.reset();
            }
        }

        // A run's internal samples can each yield the most outputs the pair allows.
        const auto convertedCapacity = toHost != nullptr ? internalCapacity * toHost->getMaxOutputsPerInput() : 0;
        for (auto& channel : converted)
            channel.assign ((size_t) convertedCapacity, 0.0f);

        latency = toInternal != nullptr
                      ? (int) std::round (hostRate / room::internalSampleRate * Resampler::latencyInInputSamples
                                          + Resampler::latencyInInputSamples)
                      : 0;
        latency = std::min (latency, passThroughCapacity - 1);

        // Keeps one run's internal samples within the buffers at low host rates.
        const auto ratio = room::internalSampleRate / hostRate;
        maxHostRun = toInternal != nullptr ? std::clamp ((int) ((internalCapacity - 16) / (ratio + 1.0)), 1, maxRunLength)
                                              : maxRunLength;
    }

    holdTail = -1;
    restartRateConversion();
    bypassFromStart = true;
}

void RoomEngine::startFromSilence() noexcept
{
    renderer->beginModelChange();
    renderer->clearMixStates();
    holdRemaining = 0;
    restartRateConversion();
}

void RoomEngine::restartRateConversion() noexcept
{
    // The converters and the FIFO between them restart as one: a FIFO that kept its fill across a
    // converter reset would shift the output by the samples left in it, every prepare again.
    for (auto* converter : { toInternal.get(), toHost.get() })
        if (converter != nullptr)
            converter->reset();

    clearOutputFifos();
    fifoWrite = fifoRead = 0;

    for (auto& history : passThroughHistory)
        std::fill (history.begin(), history.end(), 0.0f);
    passThroughIndex = 0;
}

void RoomEngine::clearOutputFifos() noexcept
{
    for (auto& channel : fifo)
        std::fill (channel.begin(), channel.end(), 0.0f);
}

int RoomEngine::computeHoldSamples() noexcept
{
    const auto tail = renderer->getTailLength();
    if (tail == holdTail)
        return holdSamples;

    // Counted in host samples but derived from time, so the room rings out equally at every rate.
    const auto internalSamples = tail + conversionSettle;
    const auto hostSamples = std::ceil ((double) internalSamples * hostRate / room::internalSampleRate);
    holdTail = tail;
    holdSamples = (int) hostSamples + latency + conversionSettle;
    return holdSamples;
}

double RoomEngine::getTailSeconds() const noexcept
{
    // The last late stage reads 59 dB below the first, and the reach counts one pass round each
    // allpass; only a late signal raised above unity (allowing 6 dB for the tilt shelves) rings
    // on for as many more passes as it takes to fall back by that gain.
    const auto& geometry = renderer->getBuiltGeometry();
    const auto raised = 2.0 * (double) renderer->getLateOutputGain();
    const auto passes = raised > 1.0 ? std::log (raised) / std::log (1.0 / allpassPassGain) : 0.0;
    const auto allpassRingOut = passes * (geometry.getFirstAllpassDelay() + geometry.getSecondAllpassDelay());
    const auto internalSamples = (double) renderer->getTailLength() + allpassRingOut + conversionSettle;
    return internalSamples / room::internalSampleRate + (double) (latency + conversionSettle) / hostRate;
}

void RoomEngine::keepForPassThrough (const float* inL, const float* inR, int n) noexcept
{
    for (int done = 0; done < n;)
    {
        const auto stretch = std::min (n - done, passThroughRing - passThroughIndex);
        std::copy (inL + done, inL + done + stretch, passThroughHistory[0].data() + passThroughIndex);
        std::copy (inR + done, inR + done + stretch, passThroughHistory[1].data() + passThroughIndex);
        passThroughIndex = (passThroughIndex + stretch) % passThroughRing;
        done += stretch;
    }
}

void RoomEngine::readPassThrough (float* outL, float* outR, int n) const noexcept
{
    // The newest n kept samples end at passThroughIndex; the output trails them by the latency.
    auto readIndex = passThroughIndex - n - latency;
    while (readIndex < 0)
        readIndex += passThroughRing;

    for (int done = 0; done < n;)
    {
        const auto stretch = std::min (n - done, passThroughRing - readIndex);
        std::copy (passThroughHistory[0].data() + readIndex, passThroughHistory[0].data() + readIndex + stretch, outL + done);
        std::copy (passThroughHistory[1].data() + readIndex, passThroughHistory[1].data() + readIndex + stretch, outR + done);
        readIndex = (readIndex + stretch) % passThroughRing;
        done += stretch;
    }
}

void RoomEngine::renderRun (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    if (toInternal == nullptr)
    {
        if (outL != inL)
            std::copy (inL, inL + n, outL);
        if (outR != inR)
            std::copy (inR, inR + n, outR);
        renderer->processBlock (outL, outR, n);
        return;
    }

    auto* internalLeft = internal[0].data();
    auto* internalRight = internal[1].data();
    const auto count = toInternal->process (inL, inR, n, internalLeft, internalRight);

    renderer->processBlock (internalLeft, internalRight, count);

    // Back to the host rate through the FIFO, which the reads below drain at one per host sample.
    const auto produced = toHost->process (internalLeft, internalRight, count, converted[0].data(), converted[1].data());
    for (int k = 0; k < produced;)
    {
        const auto stretch = std::min (produced - k, fifoCapacity - fifoWrite);
        for (size_t channel = 0; channel < 2; ++channel)
            std::copy (converted[channel].data() + k, converted[channel].data() + k + stretch, fifo[channel].data() + fifoWrite);
        k += stretch;
        fifoWrite = (fifoWrite + stretch) % fifoCapacity;
    }

    for (int k = 0; k < n;)
    {
        const auto stretch = std::min (n - k, fifoCapacity - fifoRead);
        std::copy (fifo[0].data() + fifoRead, fifo[0].data() + fifoRead + stretch, outL + k);
        std::copy (fifo[1].data() + fifoRead, fifo[1].data() + fifoRead + stretch, outR + k);
        k += stretch;
        fifoRead = (fifoRead + stretch) % fifoCapacity;
    }
}

void RoomEngine::updateHold (const float* inL, const float* inR, const float* outL, const float* outR, int n) noexcept
{
    // Only the last loud sample matters: the hold restarts there and falls by one per sample after it.
    const auto loud = [] (float x) { return x > wakeThreshold || x < -wakeThreshold; };
    int last = n - 1;
    while (last >= 0 && ! (loud (inL[last]) || loud (inR[last]) || loud (outL[last]) || loud (outR[last])))
        --last;

    if (last >= 0)
        holdRemaining = computeHoldSamples() - (n - 1 - last);
    else
        holdRemaining -= n;
}

bool RoomEngine::process (const float* inL, const float* inR, float* outL, float* outR, int numSamples, bool bypass,
                          bool roomHeld) noexcept
{
    // The input is kept for the delayed pass-through before the outputs (which may be the same
    // buffers) are written.
    float keptLeft[maxRunLength], keptRight[maxRunLength];
    const float bypassTarget = bypass ? 1.0f : 0.0f;
    bool rendered = false;

    // While another thread changes the room, the delayed input at once, and no fade afterwards;
    // after a restart nothing plays on that a fade could join.
    if (roomHeld || bypassFromStart)
        bypassShare = bypassTarget;
    bypassFromStart = false;

    for (int start = 0; start < numSamples;)
    {
        const auto chunk = std::min (maxRunLength, numSamples - start);
        const auto* chunkL = inL + start;
        const auto* chunkR = inR + start;
        std::copy (chunkL, chunkL + chunk, keptLeft);
        std::copy (chunkR, chunkR + chunk, keptRight);

        keepForPassThrough (keptLeft, keptRight, chunk);

        if (roomHeld)
        {
            readPassThrough (outL + start, outR + start, chunk);
            start += chunk;
            continue;
        }

        // The room hears the input bypassed or not: its rate conversion and its memory stay
        // filled, so a fade back from bypass starts from a room that has played all along, never
        // from one that first fills its delays and then jumps in.
        processAwakeOrAsleep (keptLeft, keptRight, outL + start, outR + start, chunk);
        rendered = true;

        if (bypass && bypassShare == 1.0f)
            readPassThrough (outL + start, outR + start, chunk);
        else if (bypass || bypassShare != 0.0f)
        {
            // A fade between the room and the delayed input, sample by sample.
            float dryLeft[maxRunLength], dryRight[maxRunLength];
            readPassThrough (dryLeft, dryRight, chunk);
            crossfadeToBypass (dryLeft, dryRight, outL + start, outR + start, chunk, bypass);
        }

        start += chunk;
    }
    return rendered;
}

void RoomEngine::crossfadeToBypass (const float* dryL, const float* dryR, float* outL, float* outR, int n,
                                    bool bypass) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        bypassShare = bypass ? std::min (1.0f, bypassShare + bypassStep) : std::max (0.0f, bypassShare - bypassStep);
        // At the ends exactly one side, as outside a fade.
        if (bypassShare >= 1.0f)
        {
            outL[i] = dryL[i];
            outR[i] = dryR[i];
        }
        else if (bypassShare > 0.0f)
        {
            outL[i] += (dryL[i] - outL[i]) * bypassShare;
            outR[i] += (dryR[i] - outR[i]) * bypassShare;
        }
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

#pragma once

#include <array>
#include <atomic>

#include "effect/VorrandEffectCore.h"
#include "effect/dsp/RoomEngine.h"

/** The room reverb's DSP core: turns parameter values into the room engine's plain numbers,
    brackets preset and reverb-model loads, and renders stretches of host-rate audio.

    Threads: built on the message thread (allocates every buffer). parameterChanged, the content
    brackets and processStereo come under the plug-in's core lock; prepare takes that lock itself,
    so a host that prepares while another thread changes a parameter cannot tear the engine. */
class KorvalinCore : public VorrandEffectCore
{
public:
    /** Parameter indices of the product's table that the core reads. */
    enum Index
    {
        predelayEarly = 0, predelayLate, directBalance, directVolume, earlyBalance, earlyVolume,
        lateBalance, lateVolume, tiltActive, tiltFrequency, tiltSlope, lowCutMid, lowCutSide,
        lowCutFrequency, fx, outputVolume, reverbModel, roomWidth, roomLength, frontWallDamp,
        backWallDamp, leftWallDamp, rightWallDamp, wallsImpedance, wallsScattering,
        mic1Type, mic1X, mic1Y, mic1Angle, mic1Volume, mic2Type, mic2X, mic2Y, mic2Angle, mic2Volume,
        speaker1X, speaker1Y, speaker1Angle, speaker2X, speaker2Y, speaker2Angle, msMode,
        directSound, earlyAmpComp, lateAmpComp, earlyLength, lateLength
    };

    /** Content types of the bracket calls. */
    enum ContentType
    {
        presetContent = 0,
        reverbModelContent = 1
    };

    /** Message thread. plugin gives the host rate and the core lock; it must outlive the core. */
    explicit KorvalinCore (VorrandEffect& plugin);

    /** Host preparation: restarts the glides and, on a rate change, the rate conversion. Takes the
        core lock. Never during processing. */
    void prepare (bool rateChanged, bool blockSizeChanged) override;

    /** Under the core lock. Room parameters rebuild the room at once unless a reverb model is
        loading; the rest set where their value glides to. */
    void parameterChanged (Parameter& parameter) override;

    /** Under the core lock. 0: preset (output is the dry input until the end), 1: reverb model
        (rebuilds deferred to the end). */
    void beginContentChange (int type) override;
    void endContentChange (int type) override;

    /** Renders numSamples host-rate samples; input and output may be the same buffers. Audio
        thread, under the core lock. */
    void processStereo (float* inL, float* inR, float* outL, float* outR, int numSamples, bool bypass) override;

    /** Host samples by which the output trails the input. Any thread. */
    int getLatencySamples() const noexcept { return latency.load(); }

    /** Seconds the output can still ring after the last sound, for the current room, predelays
        and host rate. Any thread. */
    double getTailSeconds() const noexcept { return tailSeconds.load(); }

    korvalin::RoomEngine& getEngine() noexcept { return engine; }
    bool isMuted() const noexcept { return muted; }
    bool isSuspended() const noexcept { return suspended; }

private:
    void rebuildRoomUnlessSuspended();
    void applyMicrophone (int microphone);
    void applySpeaker (int speaker);
    void updateMeters (const float* outL, const float* outR, int numSamples, bool rendered) noexcept;

    korvalin::RoomEngine engine;
    std::atomic<int> latency { 0 };
    std::atomic<double> tailSeconds { 0.0 };

    bool muted = false;
    bool suspended = false;

    korvalin::RoomSettings room;
    std::array<korvalin::Microphone, 2> microphones {};
    std::array<korvalin::Placement, 2> speakers {};

    std::array<double, 2> peaks { 0.0, 0.0 };
};

#pragma once

#include <array>
#include <atomic>

#include "effect/KorvalinParameterIndex.h"
#include "effect/VorrandEffectCore.h"
#include "effect/dsp/RoomEngine.h"

/** The room reverb's DSP core: turns parameter values into the room engine's plain numbers,
    brackets preset and reverb-model loads, and renders stretches of host-rate audio.

    Threads: built on the message thread (allocates every buffer). parameterChanged, the content
    brackets and processStereo come under the plug-in's core lock; prepare takes that lock itself,
    so a host that prepares while another thread changes a parameter cannot tear the engine.
    A room change only records the new values under the lock; finishChanges() (without the lock)
    builds the room and swaps it in under the lock, so the audio thread never waits for a build. */
class KorvalinCore : public VorrandEffectCore,
                     public KorvalinParameterIndex
{
public:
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

    /** Under the core lock. Room parameters ask for a rebuild, which finishChanges() carries out;
        the rest set where their value glides to. */
    void parameterChanged (Parameter& parameter) override;

    /** Under the core lock. 0: preset (output is the dry input until the end), 1: reverb model
        (output is the dry input until the room built at its end is in place). Rebuilds wait for
        the outermost load to end. */
    void beginContentChange (int type) override;
    void endContentChange (int type) override;

    /** Without the core lock, on the thread that changed parameters or loaded content (the
        plug-in calls it after each): builds the room the changes asked for, outside the lock, and
        swaps it in under the lock. Nothing happens while a load is still open. If another thread
        is building, that thread picks the changes up. Never on the audio thread. */
    void finishChanges() override;

    /** End of the start-up push of every value: the room is built once, from all of them. */
    void reset() override;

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
    /** True while a reverb model loads or the room it asked for is not yet in place. */
    bool isSuspended() const noexcept { return modelLoading || awaitingRoom; }

private:
    void requestRoom() noexcept { roomPending = true; }
    bool roomCanBeBuilt() const noexcept { return roomPending && ! muted && ! modelLoading; }
    /** Under the core lock, on the building thread: stages the changes for the next build and
        returns true, or, when there are none, ends the build and returns false. */
    bool stageNextRoom() noexcept;
    void applyMicrophone (int microphone);
    void applySpeaker (int speaker);
    void updateMeters (const float* outL, const float* outR, int numSamples, bool rendered) noexcept;

    korvalin::RoomEngine engine;
    std::atomic<int> latency { 0 };
    std::atomic<double> tailSeconds { 0.0 };

    bool muted = false;
    bool modelLoading = false;

    // Under the core lock: values changed since the last staged room; the output stays dry until
    // a room staged after a load is in place (awaitingRoom, stagedAfterLoad).
    bool roomPending = false;
    bool awaitingRoom = false;
    bool stagedAfterLoad = false;

    // One thread builds at a time; the others leave their changes to it.
    std::atomic<bool> building { false };

    korvalin::RoomSettings room;
    std::array<korvalin::Microphone, 2> microphones {};
    std::array<korvalin::Placement, 2> speakers {};

    std::array<double, 2> peaks { 0.0, 0.0 };
};

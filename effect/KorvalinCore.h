#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "effect/KorvalinParameterIndex.h"
#include "effect/VorrandEffectCore.h"
#include "effect/dsp/RoomEngine.h"

/** The room reverb's DSP core: turns parameter values into the room engine's plain numbers,
    brackets preset and reverb-model loads, and renders stretches of host-rate audio.

    Threads: built on the message thread (allocates every buffer). processStereo comes under the
    plug-in's core lock. Every other thread that changes the core (parameter changes, content
    brackets, prepare, a room taken in without audio) holds the change lock, and the core lock too
    only while the audio thread renders what it changes: a load's opening and closing hold the core
    lock for a few field writes, and in between the audio thread renders the dry input and leaves
    the room alone, so the load's parameters change the room without it. A preset or reverb-model
    load thus never makes the audio thread wait for the loading thread.
    A room change only records the new values; finishChanges() (without the core lock) builds the
    room and hands it to the audio thread, which swaps it in before its next stretch, so a room
    rebuild never holds the lock the audio thread waits on. */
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

    /** Under the change lock, and under the core lock too unless a load is open (see the class
        comment), or at start-up. Room parameters ask for a rebuild, which finishChanges() carries
        out; the rest set where their value glides to. */
    void parameterChanged (Parameter& parameter) override;

    /** Any thread but an audio thread in real time (which uses tryApplyParameterChange): takes
        the change lock, and the core lock only while no load is open, then calls parameterChanged. */
    void applyParameterChange (Parameter& parameter) override;
    /** Audio thread, in real time: the change lock, the core lock unless a load is open, and for a
        room parameter the settings lock, each tried once; false, with nothing changed, when one of
        them is taken. A room change is built by finishChanges() on another thread. */
    bool tryApplyParameterChange (Parameter& parameter) override;

    /** Any thread but the audio thread; take their locks themselves. 0: preset (output is the dry
        input until the end), 1: reverb model (output is the dry input until the room built at its
        end is in place). Rebuilds wait for the outermost load to end. */
    void beginContentChange (int type) override;
    void endContentChange (int type) override;
    void applyContentChange (int type, bool opens) override;

    /** Without the core lock, on the thread that changed parameters or loaded content (the
        plug-in calls it after each): builds the room the changes asked for and hands it over.
        While audio runs, the audio thread swaps it in before its next stretch and this thread
        waits for that (a block at most); otherwise this thread swaps it in itself, so the room is
        in place when it returns. Nothing happens while a load is still open. If another thread
        is building, that thread picks the changes up. In real time the audio thread never calls
        it: a room parameter it changes is built from the message thread; a render that is not in
        real time has it built before its next stretch (settleBeforeStretch). */
    void finishChanges() override;

    /** How long after the audio thread's last stretch the builder stops waiting for it to take a
        room in and takes it in itself: longer than the host's blocks up to 882 samples at
        44.1 kHz; with longer blocks a wait for the lock is short beside the block. */
    static constexpr double audioIdleSeconds = 0.02;

    /** Audio thread, before a stretch, without the core lock. In non-realtime processing (the
        host's flag for this call, bypassed or not) a room asked for before the stretch is in
        place for it: a build another thread runs is waited for, and one nobody has started is
        built here. Realtime: nothing (the room goes in when it is ready, and the audio thread
        never waits). */
    void settleBeforeStretch() override;

    /** End of the start-up push of every value: the room is built once, from all of them. */
    void reset() override;

    /** Audio thread, under the core lock, offline: the next stretch starts afresh, from the mix
        the parameters hold now. */
    void exportBegins() override;

    /** Renders numSamples host-rate samples; input and output may be the same buffers. The first
        stretch of an export that a host begins after stretches in real time (a host that prepares
        in real time and then freewheels to export) restarts the engine from silence first, as a
        prepare for an offline render does, so every export of a session comes out the same.
        Audio thread, under the core lock. */
    void processStereo (float* inL, float* inR, float* outL, float* outR, int numSamples, bool bypass) override;

    /** Host samples by which the output trails the input. Any thread. */
    int getLatencySamples() const noexcept { return latency.load(); }

    /** Seconds the output can still ring after the last sound, for the current room, predelays
        and host rate. Any thread. */
    double getTailSeconds() const noexcept { return tailSeconds.load(); }

    korvalin::RoomEngine& getEngine() noexcept { return engine; }
    /** Any thread. True while a thread builds a room that changes asked for. */
    bool isBuildingRoom() const noexcept { return building.load(); }
    bool isMuted() const noexcept { return muted; }
    /** True while a reverb model loads or the room a load asked for is not yet in place. */
    bool isSuspended() const noexcept
    {
        return modelLoading || engine.getInstalledSerial() < awaitedSerial.load (std::memory_order_relaxed);
    }

private:
    /** Under the core lock: changes the room's inputs and asks for a rebuild. While the audio
        thread only tries (onlyTrying), a taken settings lock changes nothing and sets
        roomChangeRefused. */
    template <typename Change>
    void changeRoom (Change&& change);
    /** On the building thread: stages the changes for the next build and returns true, or, when
        there are none (or a load is open), ends the build and returns false. */
    bool stageNextRoom (bool& clearMemory) noexcept;
    /** On the building thread, before the room a reverb-model load asked for. */
    void clearRoomMemory();
    /** On the building thread, after a room was handed over. */
    void waitUntilRoomTakenIn();
    /** Under the core lock, after a room was swapped in. */
    void roomTakenIn() noexcept { tailSeconds.store (engine.getTailSeconds()); }
    void updateMeters (const float* outL, const float* outR, int numSamples, bool rendered) noexcept;
    /** Audio thread, under the core lock: restarts the engine for an offline render; false when a
        load keeps the room from this thread now. */
    bool startOfflineRender() noexcept;

    korvalin::RoomEngine engine;
    std::atomic<int> latency { 0 };
    std::atomic<double> tailSeconds { 0.0 };

    /** True while a load is open: the audio thread renders the dry input, takes no room in and
        leaves the room to the threads that hold the change lock. Under either lock. */
    bool isLoadOpen() const noexcept { return muted || modelLoading; }

    // Serialises the threads that change the core, so that while a load is open they may change
    // the room without the core lock. Taken before the core lock, never inside it.
    juce::CriticalSection changeLock;
    bool onlyTrying = false;        // under the change lock: the audio thread applies a change
    bool roomChangeRefused = false; // under the change lock: its room change found the lock taken

    // Under the core lock (read by the audio thread); the load flags under both locks.
    bool muted = false;
    bool modelLoading = false;
    bool roomMemoryUsed = false; // rendered into since the room's memory was last cleared
    bool clearingMemory = false; // the builder clears it without the locks; predelays wait (both locks)
    bool startAfresh = false; // the host began an export; the next stretch restarts the engine
    float earlyPredelaySamples = 0.0f, latePredelaySamples = 0.0f;

    // Between the threads that change parameters or load content and the one that builds; the
    // audio thread never takes this lock, so the builder copies the room's inputs under it
    // instead of the core lock. Taken inside the core lock where both are needed.
    std::mutex settingsLock;
    korvalin::RoomInputs inputs;       // the room's latest values
    bool roomPending = false;          // changed since the last staged build
    bool loading = false;              // a preset or model load is open: rooms wait for its end
    std::uint64_t stagedSerial = 0;    // serial of the last staged build
    bool memoryToClear = false;        // before the next build (a reverb model was loaded)

    // The output stays dry until a room at least this new is in place: one staged after the last
    // load ended. Written under the core lock and the settings lock.
    std::atomic<std::uint64_t> awaitedSerial { 0 };

    // One thread builds at a time; the others leave their changes to it.
    std::atomic<bool> building { false };

    // When and on which thread the audio thread last rendered a stretch.
    std::atomic<juce::int64> lastStretchTicks { 0 };
    std::atomic<juce::Thread::ThreadID> audioThread { nullptr };

    std::array<double, 2> peaks { 0.0, 0.0 };
};

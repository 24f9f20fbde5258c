#pragma once

#include "effect/dsp/RoomRenderer.h"
#include "effect/dsp/SignalDetector.h"
#include "effect/dsp/StereoResampler.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace korvalin
{

/** Runs the room at the host rate: resamples to the room's fixed 44,100 Hz and back, lets the room
    sleep while nothing it could still play back is audible, and passes the input through (delayed
    by the reported latency, so tracks stay aligned) when asked to.

    The room itself is a RoomRenderer held on the heap: its blocks point into it, so it must never
    move, and the owner changes its settings through getRenderer().

    Threads: construction and prepare() allocate (never while audio runs). process() runs on the
    audio thread without allocating, locking or throwing; the owner serialises it with the setters.
*/
class RoomEngine
{
public:
    /** Longest stretch of host samples converted and rendered in one go. */
    static constexpr int maxRunLength = 1024;

    /** Internal-rate samples one run may produce (a host rate of 8,000 Hz yields 5.5 per sample). */
    static constexpr int internalCapacity = 6 * maxRunLength + 16;

    /** Output FIFO size: one run's output plus the few samples the resamplers' pattern leaves
        waiting between runs. */
    static constexpr int fifoCapacity = 2 * maxRunLength + 64;

    /** The longest latency (in host samples) the delayed pass-through covers; enough for the
        highest host rate the framework accepts. */
    static constexpr int passThroughCapacity = 1024;

    RoomEngine();
    ~RoomEngine();
    RoomEngine (const RoomEngine&) = delete;
    RoomEngine& operator= (const RoomEngine&) = delete;

    RoomRenderer& getRenderer() noexcept { return *renderer; }
    const RoomRenderer& getRenderer() const noexcept { return *renderer; }

    /** Host preparation: snaps the room's glides; on a rate change builds the resamplers (none at
        44,100 Hz) and restarts the shelves and allpasses. Resamplers, output FIFOs and the delayed
        pass-through always restart together, so the latency is the same after every prepare.
        Not on the audio thread (allocates on a rate change). */
    void prepare (double hostRate, bool rateChanged);

    /** Host samples by which the output trails the input: 0 at 44,100 Hz, otherwise
        round(hostRate / 44,100 x 32 + 32). */
    int getLatencySamples() const noexcept { return latency; }

    double getHostRate() const noexcept { return hostRate; }

    /** Seconds the output can still ring after the last sound: as far back as the room reads
        (predelays, reflections, diffuse and late taps), the late allpasses dying away to -60 dB,
        the rate conversions settling and the latency. Changes with the room, the predelays and
        the host rate. Not on the audio thread while the room is being rebuilt. */
    double getTailSeconds() const noexcept;

    /** Renders numSamples host-rate samples. Input and output may be the same buffers. With
        bypass set the output is the input delayed by the latency, while the room goes on hearing
        the input (at the room's own cost), so that a change of bypass either way crossfades over
        bypassFadeSeconds between two signals that both play on. With roomHeld (another thread
        changes the room) the output is the delayed input at once and the room is not touched.
        Returns whether the room was rendered. Audio thread. */
    bool process (const float* inL, const float* inR, float* outL, float* outR, int numSamples, bool bypass,
                  bool roomHeld = false) noexcept;

    /** How long a change of bypass takes to fade between the room and the delayed input. */
    static constexpr double bypassFadeSeconds = 0.005;

    /** True once a change to bypass has faded all the way: only the delayed input is heard. Audio
        thread. */
    bool isBypassed() const noexcept { return bypassShare == 1.0f; }

    /** True while the room renders; false once input and output have stayed below the threshold
        for as long as the room can still read a sound back. */
    bool isAwake() const noexcept { return holdRemaining > 0; }

    //==============================================================================
    // Room hand-over. A room is computed on a builder thread while the audio thread renders, then
    // handed over without a lock and taken in at a block boundary by whoever holds the owner's
    // lock next: the audio thread before it renders, or the builder when no audio runs. Four
    // builds circulate (the rendered one, the renderer's spare, the builder's, the one handed
    // over or given back), so nothing is allocated or freed on the way.

    /** The build the builder computes the next room into; the audio thread never reads it.
        Builder thread (one at a time). */
    RoomBuild& getBuilderRoom() noexcept { return *builderRoom; }

    /** Hands the builder's computed room over (replacing one not yet taken in) and gives the
        builder a spare for the next. Builder thread; waits only while an install in progress
        gives its spare back, never for a lock. */
    void publishRoom() noexcept;

    /** True while a handed-over room waits to be taken in. Any thread. */
    bool hasPublishedRoom() const noexcept { return published.load (std::memory_order_acquire) != nullptr; }

    /** Takes the latest handed-over room in, if there is one, and returns whether it did: a
        pointer swap and a few dozen resets. Under the owner's lock (the audio thread before it
        renders, or the builder when no audio runs). */
    bool installPublishedRoom() noexcept;

    /** The serial (RoomBuild::serial) of the room being rendered. Under the owner's lock. */
    std::uint64_t getInstalledSerial() const noexcept { return installedSerial; }

    /** Clears everything the room remembers of past sound (histories, filters, delay lines, rate
        conversion) and puts it to sleep, so the next sound renders as in a new instance. Not
        in real time (clears megabytes): outside processing, or at the start of a render that is
        not in real time. */
    void startFromSilence() noexcept;

    /** The sleep threshold, about -96.3 dBFS: the sleep detector's. The engine wakes on it the
        same way but holds for as long as the room can still read a sound back (getTailSeconds),
        where the detector's fixed envelope (0.63 s at 44,100 Hz) would put a long room to sleep
        while its late taps, up to seven seconds back, still hold sound. */
    static constexpr double wakeThreshold = SignalDetector::threshold;

private:
    /** The kept input: a whole chunk is written before it is read back, so the ring holds the
        longest latency plus one chunk. */
    static constexpr int passThroughRing = passThroughCapacity + maxRunLength;

    /** Renders n host samples (n at most maxRunLength) while the room is awake. */
    void renderRun (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;
    void processAwakeOrAsleep (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;
    void updateHold (const float* inL, const float* inR, const float* outL, const float* outR, int n) noexcept;
    void restartRateConversion() noexcept;
    void clearOutputFifos() noexcept;
    int computeHoldSamples() noexcept;
    void keepForPassThrough (const float* inL, const float* inR, int n) noexcept;
    void readPassThrough (float* outL, float* outR, int n) const noexcept;

    std::unique_ptr<RoomRenderer> renderer;

    std::unique_ptr<RoomBuild> builderRoom;
    std::atomic<RoomBuild*> published { nullptr }; // handed over, not yet taken in
    std::atomic<RoomBuild*> givenBack { nullptr }; // a spare for the builder
    std::uint64_t installedSerial = 0;

    // Host rate to 44,100 Hz and back; both null at 44,100 Hz.
    std::unique_ptr<StereoResampler> toInternal, toHost;
    double hostRate = room::internalSampleRate;
    int latency = 0;

    std::array<std::vector<float>, 2> fifo;
    std::array<std::vector<float>, 2> converted; // one run's outputs of toHost, before the FIFO
    int fifoWrite = 0, fifoRead = 0;
    std::array<std::vector<float>, 2> internal; // one run's samples at 44,100 Hz
    int maxHostRun = maxRunLength;

    std::array<std::vector<float>, 2> passThroughHistory;
    int passThroughIndex = 0;

    // How far the output has faded to the delayed input, 0..1 (1: bypassed), moving by
    // bypassStep per host sample towards where bypass asks.
    float bypassShare = 0.0f;
    bool bypassFromStart = true; // the first block after prepare() takes bypass as it is, no fade
    float bypassStep = (float) (1.0 / (bypassFadeSeconds * room::internalSampleRate));
    void crossfadeToBypass (const float* dryL, const float* dryR, float* outL, float* outR, int n, bool bypass) noexcept;

    int holdRemaining = 0;
    // computeHoldSamples for the room's tail length holdTail (-1: none yet), kept because a loud
    // run asks for it every time; prepare() forgets it, as the rate and latency go into it.
    int holdTail = -1, holdSamples = 0;
};

} // namespace korvalin

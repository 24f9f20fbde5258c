#pragma once

#include "effect/dsp/InterpolatedDelay.h"
#include "effect/dsp/OnePoleLowpass.h"
#include "effect/dsp/RoomBuild.h"
#include "effect/dsp/RoomGeometry.h"
#include "effect/dsp/SampleRateContext.h"
#include "effect/dsp/SmoothedValueSet.h"
#include "effect/dsp/StateVariableFilter.h"

#include <array>
#include <memory>
#include <vector>

namespace korvalin
{

/** Renders the simulated room at the internal rate of 44,100 Hz, one stereo sample at a time.

    The left input drives speaker 1 and the right input speaker 2; microphone 1 becomes the left
    output and microphone 2 the right one. Each microphone hears the direct sound and the filtered
    early reflections of both speakers; its early signal runs into a 7-second history from which
    sparse diffuse taps thicken the early part and 20 sparse late stages with falling gain and
    cutoff build the tail (two allpasses deep per channel). Direct, early and late parts are then
    balanced and mixed, optionally mid/side-decoded, tilt-equalised, low-cut and crossfaded with
    the dry input.

    This is the reference form of the room engine: plain per-sample code in the order the room was
    designed in. The owner maps its parameters to the plain numbers of the setters and brackets
    preset and model loads with the begin/end calls.

    Threads: construction allocates everything (message thread). Setters, prepare(), the begin/end
    calls and installStagedRoom() run outside rendering or under the owner's lock; a room is
    computed (computeStagedRoom()) without that lock, so rendering never waits for a room build.
    processSample() and processBlock() run on the audio thread, which never allocates, locks or
    throws.
    The object must stay where it was built: its blocks keep pointers to its rate context.
*/
class RoomRenderer
{
public:
    /** Slots of the six volumes (linear gains). */
    enum VolumeSlot
    {
        directVolume = 0,
        earlyVolume = 1,
        lateVolume = 2,
        directSoundGain = 3,
        earlyCompensation = 4,
        lateCompensation = 5
    };

    /** The three components that have a balance. */
    enum Component
    {
        directComponent = 0,
        earlyComponent = 1,
        lateComponent = 2
    };

    RoomRenderer();
    RoomRenderer (const RoomRenderer&) = delete;
    RoomRenderer& operator= (const RoomRenderer&) = delete;

    //==============================================================================
    // The room. Change the settings' values, then rebuild: at once (rebuildRoom), or in three
    // steps so the slow one runs without the owner's lock (stage, compute, install).

    /** The room's inputs (room, speakers, microphones, lengths). Its results are not maintained:
        the room being rendered is getBuiltGeometry(). */
    RoomGeometry& getGeometry() noexcept { return geometry; }
    const RoomGeometry& getGeometry() const noexcept { return geometry; }

    /** The room as the last installed build left it: inputs and taps. */
    const RoomGeometry& getBuiltGeometry() const noexcept { return current->geometry; }

    /** stageRoom(), computeStagedRoom() and installStagedRoom() in one go. Not on the audio thread. */
    void rebuildRoom();

    /** Copies the settings' values for the next build (a few dozen numbers). Under the owner's lock
        when other threads change settings; not on the audio thread. */
    void stageRoom() noexcept;

    /** Computes the staged room (image sources, late tail, tap tables): the slow step. Touches only
        the staged build, so it runs without the owner's lock while the audio thread renders; one
        thread at a time. */
    void computeStagedRoom();

    /** Swaps the computed room in and hands its allpass lengths to the running engine; reflection
        filters restart from silence, late filters retune and keep their tails, the histories keep
        running. A pointer swap and a few dozen resets: under the owner's lock, at a block
        boundary. Not on the audio thread. */
    void installStagedRoom() noexcept;

    /** Puts a room computed elsewhere in the staged build's place, for installStagedRoom(), and
        hands back the build it replaces (not read by rendering). Where installStagedRoom() runs. */
    void exchangeStagedRoom (std::unique_ptr<RoomBuild>& build) noexcept { staged.swap (build); }

    //==============================================================================
    // Mix values. Each sets a target the current value glides to (0.002 per sample; predelays
    // 0.001), unless noted.

    /** Both early (or late) predelays, in samples at 44,100 Hz. */
    void setEarlyPredelay (float samples);
    void setLatePredelay (float samples);

    /** slot: a VolumeSlot; linear gain. */
    void setVolume (int slot, float gain) { volumes.setTarget (slot, gain); }

    /** component: a Component; 0 = left only, 1 = centre, 2 = right only. */
    void setBalance (int component, float balance) { balances.setTarget (component, balance); }

    /** microphone 0 or 1; linear gain on the microphone's direct and early signal (no glide). */
    void setMicrophoneVolume (int microphone, float gain);

    /** Left/right become mid (microphone 1) and side (microphone 2) when on (no glide). */
    void setMidSide (bool on) noexcept { midSide = on; }

    /** The tilt and the two low cuts fade in and out over switchFadeSeconds rather than jump. */
    void setTiltActive (bool on) noexcept { tiltActive = on; }
    void setTiltFrequency (float hertz);

    /** Slope in dB: -slope below the tilt frequency, +slope above it. The shelves are retuned at
        once, so the sound never depends on whether slope or frequency was set last. */
    void setTiltSlope (float decibels);

    void setLowCutMid (bool on) noexcept { lowCutMid = on; }
    void setLowCutSide (bool on) noexcept { lowCutSide = on; }

    /** How long an on/off switch takes to fade its effect in or out. */
    static constexpr double switchFadeSeconds = 0.005;
    void setLowCutFrequency (float hertz) { lowCutFrequency.setTarget (0, hertz); }

    /** 0 = dry only, 1 = room only. */
    void setDryWet (float amount) noexcept { dryWetTarget = amount; }

    /** Linear output gain. */
    void setOutputGain (float gain) noexcept { outputTarget = gain; }

    //==============================================================================
    // Lifecycle, driven by the owner.

    /** Snaps every glide to its target and clears the predelays; on a rate change also restarts
        the tilt shelves and the late allpasses. The rest of the room keeps its state. */
    void prepare (bool rateChanged);

    /** A preset is about to load: the tilt shelves restart from silence. */
    void beginPresetChange();

    /** A preset has loaded: mix glides, predelays and the low cut jump to the new values. */
    void endPresetChange();

    /** A reverb model is about to load: every history, tap and stage filter, allpass and predelay
        is cleared so the new room starts from silence. */
    void beginModelChange();

    /** Clears the tilt shelves' and the low cut's states. */
    void clearMixStates() noexcept
    {
        lowShelf.reset();
        highShelf.reset();
        lowCut.reset();
    }

    /** A reverb model has loaded: the volumes jump to their new values (the balances keep
        gliding). The owner then rebuilds the room once, from all the model's values. */
    void endModelChange();

    //==============================================================================
    /** One stereo sample in place: reads the dry input from left and right, writes the output.
        Audio thread. */
    void processSample (double* left, double* right) noexcept;

    /** numSamples stereo samples in place, at 44,100 Hz, in the fast block form: the room is
        feed-forward apart from its filter recursions, so each block's input and early signal are
        written first and every tap then reads one contiguous run. Equal to processSample() within
        float rounding. Use one form per renderer: each keeps its own reflection filter states.
        Audio thread. */
    void processBlock (float* left, float* right, int numSamples) noexcept;

    /** The same through processSample(), one sample at a time (the reference). Audio thread. */
    void processBlockPerSample (float* left, float* right, int numSamples) noexcept;

    const SampleRateContext& getContext() const noexcept { return context; }

    /** How many samples at 44,100 Hz after a sound the room can still read it back: the longest
        reflection, diffuse and late taps, both predelays and one pass through each late allpass.
        Updated by rebuildRoom() and the predelay setters. */
    int getTailLength() const noexcept { return tailLength; }

    /** The gain the late signal is heading for on its way out: late volume and compensation, the
        wet share and the output gain (their targets). */
    float getLateOutputGain() const noexcept
    {
        return volumes.getTarget (lateVolume) * volumes.getTarget (lateCompensation) * dryWetTarget * outputTarget;
    }

private:
    /** What the mix stage takes for one sample: both microphones' direct sound, predelayed early
        signal (reflections plus diffuse taps) and late signal (after allpasses and predelay), and
        the dry input. */
    struct MixInput
    {
        float direct1, direct2, early1, early2, late1, late2, dryLeft, dryRight;
    };

    /** Glides, balances, mid/side, tilt, low cut and dry/wet of one sample. */
    void mixSample (const MixInput& in, float& left, float& right) noexcept;

    /** mixSample over a run while no glide moves: the gains are worked out once and the run's
        mix is vectorised; only the filter recursions stay per sample. Gives exactly what mixSample
        gives. Returns false (and does nothing) while any glide still moves. */
    bool mixRunAtRest (const float* const* in, float* left, float* right, int n) noexcept;

    /** The last steps of every sample, alike in both render forms: the low cut on mid and side,
        then the dry/wet crossfade and the output gain. */
    void finishSample (float outLeft, float outRight, float dryLeft, float dryRight, float& left, float& right) noexcept
    {
        auto mid = (outLeft + outRight) * 0.5f;
        auto side = (outLeft - outRight) * 0.5f;
        const auto lowMid = lowCut.process (0, mid);
        const auto lowSide = lowCut.process (1, side);
        // Fully on the share is 1, and x - y * 1 is x - y exactly: the same as before any fade.
        if (lowCutMidShare > 0.0f)
            mid = mid - lowMid * lowCutMidShare;
        if (lowCutSideShare > 0.0f)
            side = side - lowSide * lowCutSideShare;

        left = ((mid + side - dryLeft) * dryWetCurrent + dryLeft) * outputCurrent;
        right = ((mid - side - dryRight) * dryWetCurrent + dryRight) * outputCurrent;
    }

    void snapTiltSlope();
    /** One sample's glide of the tilt slope, the shelves retuned to it. */
    void stepTiltSlope() noexcept;

    /** Moves each switch's share one sample's step towards its setting (0 off, 1 on). */
    void stepSwitchShares() noexcept
    {
        const auto towards = [step = switchStep] (float share, bool on)
        {
            return on ? (share + step < 1.0f ? share + step : 1.0f) : (share - step > 0.0f ? share - step : 0.0f);
        };
        tiltShare = towards (tiltShare, tiltActive);
        lowCutMidShare = towards (lowCutMidShare, lowCutMid);
        lowCutSideShare = towards (lowCutSideShare, lowCutSide);
    }
    bool switchesAtRest() const noexcept
    {
        return tiltSlopeCurrent == tiltSlopeTarget && tiltShare == (tiltActive ? 1.0f : 0.0f) && lowCutMidShare == (lowCutMid ? 1.0f : 0.0f)
            && lowCutSideShare == (lowCutSide ? 1.0f : 0.0f);
    }
    void snapSwitchShares()
    {
        if (tiltSlopeCurrent != tiltSlopeTarget)
            snapTiltSlope();
        tiltShare = tiltActive ? 1.0f : 0.0f;
        lowCutMidShare = lowCutMid ? 1.0f : 0.0f;
        lowCutSideShare = lowCutSide ? 1.0f : 0.0f;
    }
    /** The tilt faded in by tiltShare; fully on, exactly the shelves' output. */
    void applyTilt (float& left, float& right) noexcept
    {
        if (tiltShare <= 0.0f)
            return;
        auto tiltedLeft = left, tiltedRight = right;
        highShelf.processStereo (&tiltedLeft, &tiltedRight);
        lowShelf.processStereo (&tiltedLeft, &tiltedRight);
        if (tiltShare >= 1.0f)
        {
            left = tiltedLeft;
            right = tiltedRight;
            return;
        }
        left += (tiltedLeft - left) * tiltShare;
        right += (tiltedRight - right) * tiltShare;
    }

    void allocateBlockBuffers();
    void installBlockTables() noexcept;
    void clearBlockStates() noexcept;
    void computeFarSums (int length) noexcept;
    void renderRun (float* left, float* right, int numSamples) noexcept;

    float readTap (const float* history, const ReflectionTap& tap) const noexcept;
    float readDiffuse (const std::vector<float>& history, const DiffuseTaps& set) const noexcept;
    float readLateStage (const std::vector<float>& history, const LateStage& stage) const noexcept;
    float renderReflection (int path, int tap, const float* input) noexcept;
    void applyAllpassLength (InterpolatedDelay& allpass, float delay) noexcept;
    static void write (float* history, int index, float value) noexcept;
    void updateTailLength() noexcept;

    SampleRateContext context;
    RoomGeometry geometry; // the settings

    // The room being rendered and the one being built; installing swaps them.
    std::unique_ptr<RoomBuild> current, staged;

    std::vector<OnePoleLowpass> lateFilters; // one per stage; channel 0 left, channel 1 right

    // Doubled rings of 2 x historyLength: the left and right input side by side in one buffer (so
    // the block form's reflection tables share one base), and the two early signals.
    std::vector<float> inputs, early1, early2;
    int writeIndex = 0;

    std::array<float, 2> microphoneVolume { 1.0f, 1.0f };

    InterpolatedDelay earlyPredelayLeft, earlyPredelayRight, latePredelayLeft, latePredelayRight;
    InterpolatedDelay firstAllpassLeft, firstAllpassRight, secondAllpassLeft, secondAllpassRight;

    SmoothedValueSet volumes, balances, lowCutFrequency;

    bool midSide = false;
    bool tiltActive = false;
    StateVariableFilter lowShelf, highShelf;
    float tiltFrequency = 0.0f; // 0 until the first frequency arrives
    int tailLength = 0;

    bool lowCutMid = false, lowCutSide = false;
    OnePoleLowpass lowCut; // channel 0 mid, channel 1 side

    // How far each switch's effect is faded in, 0..1; at rest 0 or 1, when the output is what the
    // switch alone gives. A switch moves its share by switchStep per sample.
    float tiltShare = 0.0f, lowCutMidShare = 0.0f, lowCutSideShare = 0.0f;
    float tiltSlopeTarget = 0.0f, tiltSlopeCurrent = 0.0f; // dB; the shelves are tuned to the current
    float switchStep = (float) (1.0 / (switchFadeSeconds * 44100.0));

    float dryWetTarget = 0.0f, dryWetCurrent = 0.0f;
    float outputTarget = 0.0f, outputCurrent = 0.0f;

    //==============================================================================
    // The block form: the lanes of the room's build (RoomBuild) with their filter states and runs.
    // Runs never cross a window (whose far taps' sums are computed when it starts) nor the rings' end.
    static constexpr int blockLength = RoomBuild::windowLength;
    // The block form's tap sums run over whole multiples of this; the rings carry this much slack
    // past their end (plus one for the interpolated taps' second sample).
    static constexpr int tapSumPadding = 16;
    static constexpr int ringSlack = 2 * tapSumPadding;
    // A window's runs of tap sums, with room for the padded sums of its last samples.
    static constexpr int runStride = blockLength + tapSumPadding;
    static constexpr int maxReflectionLanes = RoomBuild::maxReflectionLanes;
    static constexpr int lateLanesPerChannel = RoomBuild::lateLanesPerChannel;
    static constexpr int lateLanes = RoomBuild::lateLanes;

    // The window's tap sums, indexed by the position in the window: the far taps' part is written
    // when the window starts, the near taps' part added by each run.
    std::vector<float> laneStates;                 // one per reflection lane
    std::vector<float> laneRuns;                   // lane-major: lane x runStride
    std::array<float, lateLanes> lateCoefficients {};
    std::array<float, lateLanes> lateStates {};
    std::vector<float> lateRuns;                   // lane-major: lateLanes x runStride; channel 1 from lateLanesPerChannel
    std::array<std::vector<float>, 2> diffuseRuns; // each microphone's diffuse sum, runStride
    bool farSumsStale = true;                      // a new room: the rest of the window's far sums are recomputed
    // Lanes that have near taps (the only ones a run adds to), listed when a room is installed, so
    // a run costs nothing for the many lanes whose taps are all far.
    std::array<int, maxReflectionLanes> nearReflectionLanes {};
    int nearReflectionLaneCount = 0;
    std::array<int, lateLanes> nearLateLanes {};
    int nearLateLaneCount = 0;
    // The direct sound's taps per microphone (microphone volume included), relative to the run's
    // first input sample: set when a room is installed or a microphone volume changes.
    struct DirectTaps
    {
        int offsets[2] {};
        float earlier[2] {}, later[2] {};
        int count = 0;
    };
    std::array<DirectTaps, 2> directTaps;
    void updateDirectTaps() noexcept;
    std::array<std::vector<float>, 6> blockScratch; // direct 1/2, early 1/2, late 1/2
};

} // namespace korvalin

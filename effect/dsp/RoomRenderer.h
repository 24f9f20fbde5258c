#pragma once

#include "effect/dsp/InterpolatedDelay.h"
#include "effect/dsp/OnePoleLowpass.h"
#include "effect/dsp/RoomGeometry.h"
#include "effect/dsp/SampleRateContext.h"
#include "effect/dsp/SmoothedValueSet.h"
#include "effect/dsp/StateVariableFilter.h"

#include <array>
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

    Threads: construction allocates everything (message thread). Setters, rebuildRoom(), prepare()
    and the begin/end calls run outside rendering or under the owner's lock; processSample() and
    processBlock() on the audio thread, which never allocates, locks or throws.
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
    // The room. Change the geometry's values, then rebuild.

    RoomGeometry& getGeometry() noexcept { return geometry; }
    const RoomGeometry& getGeometry() const noexcept { return geometry; }

    /** Recomputes the room from the geometry's values and hands the new taps, stages and allpass
        lengths to the running engine; the histories keep running. Not on the audio thread. */
    void rebuildRoom();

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

    void setTiltActive (bool on) noexcept { tiltActive = on; }
    void setTiltFrequency (float hertz);

    /** Slope in dB: -slope below the tilt frequency, +slope above it. The shelves are retuned at
        once, so the sound never depends on whether slope or frequency was set last. */
    void setTiltSlope (float decibels);

    void setLowCutMid (bool on) noexcept { lowCutMid = on; }
    void setLowCutSide (bool on) noexcept { lowCutSide = on; }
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

    /** A reverb model has loaded: one rebuild, and the volumes jump to their new values (the
        balances keep gliding). */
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
        if (lowCutMid)
            mid = mid - lowMid;
        if (lowCutSide)
            side = side - lowSide;

        left = ((mid + side - dryLeft) * dryWetCurrent + dryLeft) * outputCurrent;
        right = ((mid - side - dryRight) * dryWetCurrent + dryRight) * outputCurrent;
    }

    void allocateBlockBuffers();
    void buildTapGroups();
    void clearBlockStates() noexcept;
    void renderRun (float* left, float* right, int numSamples) noexcept;

    float readTap (const std::vector<float>& history, const ReflectionTap& tap) const noexcept;
    float readDiffuse (const std::vector<float>& history, const DiffuseTaps& set) const noexcept;
    float readLateStage (const std::vector<float>& history, const LateStage& stage) const noexcept;
    float renderReflection (int path, int tap, const std::vector<float>& input) noexcept;
    void applyAllpassLength (InterpolatedDelay& allpass, float delay);
    static void write (std::vector<float>& history, int index, float value) noexcept;
    void updateTailLength() noexcept;

    SampleRateContext context;
    RoomGeometry geometry;

    std::array<std::vector<OnePoleLowpass>, room::numPaths> tapFilters;
    std::vector<OnePoleLowpass> lateFilters; // one per stage; channel 0 left, channel 1 right

    std::vector<float> inputLeft, inputRight, early1, early2; // doubled rings of 2 x historyLength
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

    float dryWetTarget = 0.0f, dryWetCurrent = 0.0f;
    float outputTarget = 0.0f, outputCurrent = 0.0f;

    //==============================================================================
    // The block form. Reflections that share a low-pass coefficient and a microphone share one
    // filter (the filters are linear), so only the groups run the recursion; lanes hold the groups
    // of microphone 1 first, then those of microphone 2.
    static constexpr int blockLength = 256;
    // Each microphone's (and each late channel's) lanes are padded with silent ones to whole
    // groups of eight, which the lane filters take at once.
    static constexpr int maxLanesPerMicrophone = (2 * (room::maxTapsPerPath - 1) + 7) / 8 * 8;
    static constexpr int maxReflectionLanes = 2 * maxLanesPerMicrophone;
    static constexpr int maxTapsPerLane = 2 * (room::maxTapsPerPath - 1);
    static constexpr int lateLanesPerChannel = (room::numLateStages + 7) / 8 * 8;
    static constexpr int lateLanes = 2 * lateLanesPerChannel;

    /** A reflection as the block form reads it: (1 - f) g on delay I and f g on delay I - 1. */
    struct GroupedTap
    {
        int source = 0; // 0 left input, 1 right input
        int integerDelay = 0;
        int lane = 0;
        float earlierWeight = 0.0f, laterWeight = 0.0f;
    };

    std::vector<GroupedTap> groupedTaps;           // every reflection of the current room
    std::vector<float> laneCoefficients;           // one per lane
    std::vector<float> laneStates;                 // one per lane
    int lanesOfMicrophone[2] = { 0, 0 };           // padded counts, multiples of eight
    std::vector<float> laneRuns;                   // lane-major: lane x blockLength
    // Each late stage's taps as one signed list: +gain on a positive tap, -gain on a negative one.
    std::array<std::array<int, room::tapsPerLateStage>, lateLanes> lateTapOffsets {};
    std::array<std::array<float, room::tapsPerLateStage>, lateLanes> lateTapWeights {};
    std::array<int, lateLanes> lateTapCounts {};
    std::array<float, lateLanes> lateCoefficients {};
    std::array<float, lateLanes> lateStates {};
    std::vector<float> lateRuns;                   // lane-major: lateLanes x blockLength; channel 1 from lateLanesPerChannel
    std::array<std::vector<float>, 8> blockScratch; // direct 1/2, early 1/2, late 1/2, dry L/R
};

} // namespace korvalin

#pragma once

#include "effect/dsp/OnePoleLowpass.h"
#include "effect/dsp/RoomGeometry.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvalin
{

/** What a room is built from: the room, where the speakers and microphones stand, and how long
    the early and late parts reach. A few dozen numbers, so a copy is cheap to take under a lock. */
struct RoomInputs
{
    RoomSettings room;
    std::array<Placement, 2> speakers {};
    std::array<Microphone, 2> microphones {};
    float earlyLength = 1.0f; // normalised
    int lateLength = 0;       // samples

    /** The inputs a geometry holds now. */
    static RoomInputs of (const RoomGeometry& settings) noexcept;

    /** Sets them as the inputs of geometry (which clamps them as its setters do). */
    void applyTo (RoomGeometry& geometry) const noexcept;
};

/** Everything a room build computes, in the form the renderer reads it: the geometry's taps, the
    reflection filters of the per-sample form, and the block form's tap tables.

    The block form's tables are relative to the history write position: a run reads tap k at
    base + offsets[k], with base the history pointer at the run's first sample, so starting a run
    costs nothing per tap. Inputs lie in one buffer (left input at 0, right input at 2N), so the
    reflections of both speakers share one base.

    A build is computed away from the audio thread and from the owner's lock, then handed to the
    renderer whole (RoomRenderer::installStagedRoom); the renderer only reads it.

    Threads: construction allocates (message thread); compute() allocates nothing.
*/
struct RoomBuild
{
    static constexpr int maxLanesPerMicrophone = (2 * (room::maxTapsPerPath - 1) + 7) / 8 * 8;
    static constexpr int maxReflectionLanes = 2 * maxLanesPerMicrophone;
    static constexpr int lateLanesPerChannel = (room::numLateStages + 7) / 8 * 8;
    static constexpr int lateLanes = 2 * lateLanesPerChannel;

    /** The block form renders in windows of this many samples. A tap that reads no sample newer
        than this many samples back is "far": its sums for a whole window need only samples from
        before the window, so they are computed once when the window starts, in one long run,
        however short the host's blocks; only the few "near" taps run with each block. */
    static constexpr int windowLength = 256;

    /** context: the renderer's internal rate, for the reflection filters; must outlive the build. */
    explicit RoomBuild (const SampleRateContext* context);

    /** Copies the inputs of settings (room, speakers, microphones, lengths): a few dozen numbers. */
    void takeInputs (const RoomGeometry& settings) noexcept { takeInputs (RoomInputs::of (settings)); }
    void takeInputs (const RoomInputs& inputs) noexcept { inputs.applyTo (geometry); }

    /** Computes the room from the inputs taken. Never on the audio thread. */
    void compute();

    /** The inputs and the results of this build. */
    RoomGeometry geometry;

    /** Which hand-over this build came from (RoomEngine::publishRoom); 0 for the renderer's own. */
    std::uint64_t serial = 0;

    /** The per-sample form's reflection filters: cutoffs of this room, states cleared by compute(). */
    std::array<std::vector<OnePoleLowpass>, room::numPaths> tapFilters;

    //==============================================================================
    // Block form. Reflections that share a low-pass coefficient and a microphone share one filter
    // (the filters are linear), so only the lanes run the recursion; lanes hold the groups of
    // microphone 1 first, then those of microphone 2, each microphone padded with silent lanes to
    // whole groups of eight.

    /** Interpolated taps: a tap weighs the sample at offset by `earlier` and the one after it by
        `later`. */
    struct InterpolatedTaps
    {
        std::vector<int> offsets;
        std::vector<float> earlier, later;
        int count = 0;
    };

    /** Weighted taps on one base; the far taps come first, [0, farCount). */
    template <size_t capacity>
    struct WeightedTaps
    {
        std::array<int, capacity> offsets {};
        std::array<float, capacity> weights {};
        int count = 0;
        int farCount = 0;
    };

    /** All reflections, lane by lane on the input buffer; lane k's taps are
        [laneStart[k], laneStart[k] + laneCount[k]), its far taps first (laneFarCount[k] of them). */
    InterpolatedTaps reflections;
    std::array<int, maxReflectionLanes> laneStart {}, laneCount {}, laneFarCount {};
    std::array<float, maxReflectionLanes> laneCoefficients {};
    int lanesOfMicrophone[2] = { 0, 0 };  // padded counts, multiples of eight
    int usedLanesOfMicrophone[2] = { 0, 0 }; // lanes with taps; the rest are padding

    /** Each microphone's diffuse taps on its early history, relative to the newest sample. */
    std::array<WeightedTaps<(size_t) (2 * room::maxDiffuseTaps)>, 2> diffuse;

    /** Each late stage's signed unit taps times the stage gain, relative to the newest sample of
        its channel's early history; lane = channel * lateLanesPerChannel + stage. */
    std::array<WeightedTaps<(size_t) room::tapsPerLateStage>, (size_t) lateLanes> late;

    /** How far back the room reads: the longest reflection, diffuse and late tap. */
    int longestReflection = 0, longestDiffuse = 0, longestLate = 0;

private:
    template <size_t capacity>
    static void placeFarTapsFirst (WeightedTaps<capacity>& taps) noexcept;

    void buildReflectionLanes();
    void buildDiffuse();
    void buildLateStages();
    void measureReach() noexcept;

    std::vector<int> laneOfTap; // scratch while grouping
};

} // namespace korvalin

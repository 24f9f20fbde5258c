#pragma once

#include "effect/dsp/DiffuseTaps.h"
#include "effect/dsp/LateStage.h"
#include "effect/dsp/ReflectionPath.h"

#include <array>
#include <cstddef>
#include <vector>

namespace korvalin
{

/** The room as plain numbers. Wall coefficients are 1 - damping (0..1); impedance and scattering
    are 0..1. Width and length are in metres. */
struct RoomSettings
{
    double width = 0.0;
    double length = 0.0;
    double impedance = 0.0;
    double frontCoefficient = 0.0;
    double rightCoefficient = 0.0;
    double leftCoefficient = 0.0;
    double backCoefficient = 0.0;
    double scattering = 0.0;
};

/** Turns the room, the two speakers and the two microphones into what the renderer reads: for each
    of the four speaker-to-microphone paths the direct sound and up to 99 early reflections, two
    sets of diffuse taps, the 2 x 20 late stages and the late allpass lengths.

    The model is a 2-D image-source model of a rectangular room (origin in the front-left corner)
    with images of orders -10..10 across each pair of walls, jittered by the scattering, weighted by
    microphone and speaker directivity, angle-dependent wall impedance and 1/distance, with one
    polarity inversion per reflection and a low-pass cutoff from the product of the walls hit.
    All randomness comes from fixed seeds, so the same values always give bit-identical data.

    Path 0 is speaker 1 to microphone 1, path 1 speaker 1 to microphone 2, path 2 speaker 2 to
    microphone 1, path 3 speaker 2 to microphone 2.

    Not for the audio thread: rebuild() runs where the room values change (under the owner's lock).
    It allocates nothing; the candidate list is reserved at construction.
*/
class RoomGeometry
{
public:
    RoomGeometry();

    //==============================================================================
    // Inputs. Setting a value does not rebuild; call rebuild() after the last change.

    void setRoom (const RoomSettings& newRoom) noexcept { roomSettings = newRoom; }
    const RoomSettings& getRoom() const noexcept { return roomSettings; }

    /** speakerIndex 0 or 1; the internal angle faces angle + pi. */
    void setSpeaker (int speakerIndex, const Placement& speaker) noexcept;
    const Placement& getSpeaker (int speakerIndex) const noexcept;

    /** microphoneIndex 0 or 1; the internal angle faces angle + pi. */
    void setMicrophone (int microphoneIndex, const Microphone& microphone) noexcept;
    const Microphone& getMicrophone (int microphoneIndex) const noexcept;

    /** Normalised 0..1: how far the diffuse taps spread beyond the early reflections. */
    void setEarlyLength (float normalised) noexcept;
    float getEarlyLength() const noexcept { return earlyLength; }

    /** Slot length of the late tail in samples, clamped to minLateLength..maxLateLength so the
        tail always fits in the history. */
    void setLateLength (int samples) noexcept;
    int getLateLength() const noexcept { return lateLength; }

    //==============================================================================
    /** Recomputes every path, the diffuse sets and the late tail from the current values. */
    void rebuild();

    //==============================================================================
    // Results of the last rebuild.

    const ReflectionPath& getPath (int index) const noexcept { return paths[(std::size_t) index]; }

    /** microphoneIndex 0 or 1. */
    const DiffuseTaps& getDiffuseTaps (int microphoneIndex) const noexcept { return diffuse[(std::size_t) microphoneIndex]; }

    /** channel 0 left (microphone 1), 1 right (microphone 2). */
    const LateStage& getLateStage (int channel, int stage) const noexcept { return lateStages[(std::size_t) channel][(std::size_t) stage]; }

    /** Longest early-reflection delay of all four paths, samples; 0 when no path has a reflection. */
    double getMaxReflectionDelay() const noexcept { return maxReflectionDelay; }

    /** Delays the late allpasses are set to, in samples: a prime near five slot lengths, and 1.7
        times that. */
    float getFirstAllpassDelay() const noexcept { return firstAllpassDelay; }
    float getSecondAllpassDelay() const noexcept { return secondAllpassDelay; }

    //==============================================================================
    /** A kept image before sorting; k and l are its orders across the front/back and left/right
        walls and make the order of equal gains repeatable. */
    struct Candidate
    {
        ReflectionTap tap;
        int k = 0;
        int l = 0;
    };

    /** Strongest first (descending |gain|); equal gains by ascending k, then l. */
    static void sortReflections (std::vector<Candidate>& candidates);

private:
    void computeReflections (ReflectionPath& path);
    void buildDiffuseTaps();
    void buildLateTail();

    RoomSettings roomSettings;
    float earlyLength = 1.0f;
    int lateLength = 200;

    std::array<ReflectionPath, room::numPaths> paths {};
    std::array<DiffuseTaps, 2> diffuse {};
    std::array<std::array<LateStage, room::numLateStages>, 2> lateStages {};

    double maxReflectionDelay = 0.0;
    float firstAllpassDelay = 0.0f;
    float secondAllpassDelay = 0.0f;

    std::vector<Candidate> candidates;
};

} // namespace korvalin

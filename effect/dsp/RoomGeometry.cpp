/*
 * Turns room, speaker and microphone values into the tap tables of a reverb: reflections for each
 * speaker-to-microphone path, two diffuse sets, the late stages and two allpass lengths. The
 * setters only store; rebuild() does the work. It runs the paths first because they raise the
 * shared maxReflectionDelay, from which buildDiffuseTaps() derives its spread. Within a path,
 * images gather in the shared candidates list, are sorted by strength and cut to the strongest.
 * Each builder restarts its own seeded generator, so the order of the draws is part of the result.
 */
#include "effect/dsp/RoomGeometry.h"

#include "effect/dsp/PrimeTable.h"
#include "effect/dsp/RoomDirectivity.h"
#include "effect/dsp/SeededRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace korvalin
{

namespace
{
    constexpr int maxImageOrder = 10;
    // 21 x 21 = 441 images. The direct one goes straight to taps[0], so at most 440 are pushed and
    // the reserved list never reallocates during a rebuild.
    constexpr int candidatesPerPath = (2 * maxImageOrder + 1) * (2 * maxImageOrder + 1);

    constexpr int64_t reflectionSeed = 873642;
    constexpr int64_t diffuseSeed = 1542;
    constexpr int64_t lateTailSeed = 7642;

    constexpr double directCutoffSpan = 21850.0; // cutoff = wall product x span + floor
    constexpr double cutoffFloor = 100.0;

    // Holds for negative orders too: -3 % 2 is -1, which is still not 0.
    bool isOdd (int n) noexcept { return (n % 2) != 0; }

    int intPower (int base, int exponent) noexcept
    {
        int result = 1;
        for (int i = 0; i < exponent; ++i)
            result *= base;
        return result;
    }

    /** The product of the wall coefficients an image's sound met on its way: each order across a
        pair of walls alternates between the two walls, starting with the right wall for positive
        l and the left one otherwise (the back wall for positive k and the front one otherwise). */
    double wallProduct (const RoomSettings& settings, int k, int l) noexcept
    {
        // Integer halves: l = 3 gives hl = 1, so right squared times left, three hits that start
        // and end on the right wall; l = -3 gives left squared times right.
        const int hl = std::abs (l) / 2;
        const int hk = std::abs (k) / 2;

        const auto across = l > 0 ? std::pow (settings.rightCoefficient, hl + 1) * std::pow (settings.leftCoefficient, hl)
                                  : std::pow (settings.leftCoefficient, hl + 1) * std::pow (settings.rightCoefficient, hl);
        const auto along = k > 0 ? std::pow (settings.backCoefficient, hk + 1) * std::pow (settings.frontCoefficient, hk)
                                 : std::pow (settings.frontCoefficient, hk + 1) * std::pow (settings.backCoefficient, hk);
        return across * along;
    }

    // Expects a finite distance, which computeReflections() checks beforehand: NaN would pass
    // through std::min and converting it to int is undefined. A delay of 12.25 samples becomes
    // fraction 0.25 and integerDelay 13, the older of the two samples the renderer mixes. A
    // wallFactor of 1 gives a cutoff of 21950, a factor of 0 leaves the floor of 100.
    ReflectionTap makeTap (double gain, double distance, double wallFactor) noexcept
    {
        ReflectionTap tap;
        tap.gain = (float) gain;

        const auto delay = std::min ((float) (distance / room::speedOfSound * room::internalSampleRate), room::maxTapDelay);
        tap.delay = delay;
        tap.fraction = delay - std::floor (delay);
        tap.integerDelay = (int) delay + 1;
        tap.cutoff = (float) (wallFactor * directCutoffSpan + cutoffFloor);
        return tap;
    }
} // namespace

RoomGeometry::RoomGeometry()
{
    candidates.reserve ((size_t) candidatesPerPath);
}

void RoomGeometry::setSpeaker (int speakerIndex, const Placement& speaker) noexcept
{
    // The speaker is stored in both of its paths, 0 and 1 or 2 and 3. The copies have to stay
    // equal, since getSpeaker() reads only the first.
    paths[(size_t) (2 * speakerIndex)].speaker = speaker;
    paths[(size_t) (2 * speakerIndex + 1)].speaker = speaker;
}

const Placement& RoomGeometry::getSpeaker (int speakerIndex) const noexcept
{
    return paths[(size_t) (2 * speakerIndex)].speaker;
}

void RoomGeometry::setMicrophone (int microphoneIndex, const Microphone& microphone) noexcept
{
    // Microphone 0 ends paths 0 and 2, microphone 1 ends paths 1 and 3, hence the step of 2.
    paths[(size_t) microphoneIndex].microphone = microphone;
    paths[(size_t) (microphoneIndex + 2)].microphone = microphone;
}

const Microphone& RoomGeometry::getMicrophone (int microphoneIndex) const noexcept
{
    return paths[(size_t) microphoneIndex].microphone;
}

void RoomGeometry::setEarlyLength (float normalised) noexcept
{
    earlyLength = std::clamp (normalised, 0.0f, 1.0f);
}

void RoomGeometry::setLateLength (int samples) noexcept
{
    lateLength = std::clamp (samples, room::minLateLength, room::maxLateLength);
}

void RoomGeometry::rebuild()
{
    // computeReflections() can only raise this value, so without the reset a room made smaller
    // would keep the longer delay of the previous one.
    maxReflectionDelay = 0.0;

    for (auto& path : paths)
        computeReflections (path);

    // Every path used to rebuild the diffuse sets from the longest delay so far, so only the sets
    // built after the last path remained; building them once from the final longest delay gives
    // the same sets.
    buildDiffuseTaps();
    buildLateTail();
}

// Walks the grid of images, puts the direct sound in taps[0] and the reflections in candidates,
// then copies the strongest into the records from 1 up. path.count includes the direct sound.
void RoomGeometry::computeReflections (ReflectionPath& path)
{
    const auto& settings = roomSettings;
    // Restarted for each path, so image (k, l) of a speaker gets the same jitter for both
    // microphones and they hear it from one common position.
    SeededRandom random (reflectionSeed);
    path.count = 0;
    candidates.clear();

    const auto width = settings.width;
    const auto length = settings.length;
    const auto jitterScale = 2.0 * std::min (width, length) * settings.scattering;

    // Positions are taken relative to the room's centre, so that mirroring in a wall becomes a
    // change of sign plus a whole number of room sizes.
    const auto sx = path.speaker.x - width / 2.0;
    const auto sy = path.speaker.y - length / 2.0;
    const auto mx = path.microphone.placement.x - width / 2.0;
    const auto my = path.microphone.placement.y - length / 2.0;

    for (int k = -maxImageOrder; k <= maxImageOrder; ++k)
    {
        for (int l = -maxImageOrder; l <= maxImageOrder; ++l)
        {
            const bool isDirect = (k == 0 && l == 0);
            double jitterX = 0.0, jitterY = 0.0;

            if (! isDirect)
            {
                // Both draws happen for every image, kept or not, so the sequence stays aligned.
                const auto scale = (intPower (std::abs (k), 3) + intPower (std::abs (l), 3)) / 2000.0;
                // Separate statements fix which draw belongs to which axis; inside one expression
                // the order could be left to the compiler.
                const auto r1 = random.nextDouble();
                const auto r2 = random.nextDouble();
                // The scale grows with the cube of the order, from 0.0005 for a first-order image
                // to 1 at k = l = 10. With jitterScale 4 a first-order image moves by 0.002 x r1,
                // so near reflections stay almost exact while far ones scatter.
                jitterX = scale * r1 * jitterScale;
                jitterY = scale * r2 * jitterScale;
            }

            // With width 10 and sx = 2, l = 1 gives 10 - 2 = 8, the mirror image in the wall at x
            // = 5; l = 2 gives 20 + 2 = 22.
            const auto ix = l * width + jitterX + (isOdd (l) ? -sx : sx);
            const auto iy = k * length + jitterY + (isOdd (k) ? -sy : sy);

            // Keep images within an ellipse of ten room sizes around the speaker; a room of zero
            // size gives NaN here and keeps nothing.
            const auto ex = (ix - sx) / (10.0 * width);
            const auto ey = (iy - sy) / (10.0 * length);
            // Negated so that NaN, which fails every ordered comparison, is skipped as well.
            // Without jitter k = l = 6 gives about 0.85 and stays, k = l = 8 gives about 1.13 and
            // goes. The microphone plays no part in this test.
            if (! (std::sqrt (ex * ex + ey * ey) <= 1.0))
                continue;

            const auto dx = ix - mx;
            const auto dy = iy - my;
            // The angle from the microphone to the image, set to 0 when both coincide and there is
            // no direction.
            const auto direction = (dx == 0.0 && dy == 0.0) ? 0.0 : std::atan2 (dy, dx);
            const auto distance = std::sqrt (dx * dx + dy * dy);

            const auto micGain = directivity::microphone (path.microphone.type, path.microphone.placement.angle, direction);
            const auto speakerGain = directivity::speaker (directivity::imageSpeakerAngle (path.speaker.angle, k, l), direction);
            const auto walls = isDirect ? directivity::ImpedanceFactors {}
                                        : directivity::impedance (settings.impedance, direction);

            // At distance 0 the gain stays 1, which avoids the division by zero and leaves the
            // directivities out.
            double gain = 1.0;
            if (distance != 0.0)
            {
                gain = std::pow (walls.frontBack, std::abs (k) + 1) * std::pow (walls.leftRight, std::abs (l) + 1)
                       * micGain * speakerGain / distance;

                if (isOdd (k + l))
                    gain = -gain;
            }

            // A microphone close to a wall sits close to its images; 1/distance then grows far
            // beyond 1 for either polarity, so the magnitude is what gets limited.
            gain = std::clamp (gain, -1.0, 1.0);

            // The clamp turns an infinite gain into 1 or -1 but lets NaN through, so NaN is caught
            // here, before it can upset the ordering in sortReflections().
            if (! std::isfinite (gain) || ! std::isfinite (distance))
                continue;

            const auto tap = makeTap (gain, distance, isDirect ? 1.0 : wallProduct (settings, k, l));

            if (isDirect)
                path.taps[0] = tap;
            else
                candidates.push_back ({ tap, k, l });

            ++path.count;
        }
    }

    sortReflections (candidates);

    // Cut only after sorting, so the reflections lost are the weakest.
    path.count = std::min (path.count, room::maxTapsPerPath);

    // Records beyond count keep what an earlier build left; the renderer never reads them.
    for (int t = 1; t < path.count; ++t)
    {
        // Record 0 is the direct sound, so record t takes candidate t - 1. Only reflections that
        // survive the cut raise the longest delay; a distant image too weak to be kept does not
        // widen the diffuse spread.
        path.taps[(size_t) t] = candidates[(size_t) (t - 1)].tap;
        maxReflectionDelay = std::max (maxReflectionDelay, (double) path.taps[(size_t) t].delay);
    }
}

void RoomGeometry::sortReflections (std::vector<Candidate>& list)
{
    // std::sort does not preserve the order of equals. As (k, l) is unique within a path, the last
    // two comparisons leave no ties, and the cut at the tap limit falls in the same place each
    // time.
    std::sort (list.begin(), list.end(), [] (const Candidate& a, const Candidate& b)
    {
        const auto magnitudeA = std::abs (a.tap.gain);
        const auto magnitudeB = std::abs (b.tap.gain);

        if (magnitudeA != magnitudeB)
            return magnitudeA > magnitudeB;

        if (a.k != b.k)
            return a.k < b.k;

        return a.l < b.l;
    });
}

void RoomGeometry::buildDiffuseTaps()
{
    // Cleared before the early return below, so a room without reflections ends with empty sets
    // instead of those of the previous room.
    for (auto& set : diffuse)
        set = DiffuseTaps {};

    // Between 3 and 13 percent of the longest delay: for 4000 samples, 120 at earlyLength 0 and
    // 520 at earlyLength 1.
    const auto spread = (float) (0.03 * maxReflectionDelay + earlyLength * 0.1 * maxReflectionDelay);

    // Before the first real room (zero size, or only direct sound) there is nothing to spread,
    // and the decay constant below would be zero.
    if (! (spread > 0.0f))
        return;

    SeededRandom random (diffuseSeed);
    // Three times the spread, so the gain falls by a factor of about 0.72 from one slot to the
    // next.
    const auto decay = 10.0f * spread * 0.3f;
    const auto span = spread - 1.0f;
    const auto step = std::trunc (spread);
    const auto maxOffset = room::historyLength - 1;
    float start = 0.0f;

    const auto addTap = [maxOffset, decay] (DiffuseTaps& set, float position, bool positive)
    {
        // Positions past the history collect on its oldest sample, yet their gain still follows
        // the unclamped position. The lower bound matters for a spread below 1, where span is
        // negative.
        const auto offset = std::clamp ((int) position, 0, maxOffset);
        const auto gain = 0.6f * std::exp (-position / decay);

        if (positive)
        {
            set.positiveOffsets[(size_t) set.positiveCount] = offset;
            set.positiveGains[(size_t) set.positiveCount++] = gain;
        }
        else
        {
            set.negativeOffsets[(size_t) set.negativeCount] = offset;
            set.negativeGains[(size_t) set.negativeCount++] = gain;
        }
    };

    for (int j = 0; j < room::maxDiffuseTaps; ++j)
    {
        // The draws run r1, r2, sign for set 0, sign for set 1. Reordering them changes the tail
        // for the same settings.
        const auto r1 = random.nextFloat();
        const auto r2 = random.nextFloat();

        const auto position1 = r1 * span + start;
        addTap (diffuse[0], position1, random.nextBool());

        const auto position2 = r2 * span + start;
        addTap (diffuse[1], position2, random.nextBool());

        start += step;
    }
}

void RoomGeometry::buildLateTail()
{
    const auto& settings = roomSettings;
    // The most absorbent wall alone sets how fast the tail darkens.
    const auto minCoefficient = (float) std::min ({ settings.frontCoefficient, settings.rightCoefficient,
                                                    settings.leftCoefficient, settings.backCoefficient });
    const int slot = lateLength;

    SeededRandom random (lateTailSeed);
    float gain = 1.0f;
    int base = 0;

    for (int s = 0; s < room::numLateStages; ++s)
    {
        auto& left = lateStages[0][(size_t) s];
        auto& right = lateStages[1][(size_t) s];
        left = LateStage {};
        right = LateStage {};

        left.gain = right.gain = gain;
        // One more power per stage: a coefficient of 0.5 gives 11025 for stage 0 and 5562.5 for
        // stage 1.
        left.cutoff = right.cutoff = std::pow (minCoefficient, (float) (s + 1)) * 21850.0f + 100.0f;

        const auto addTap = [] (LateStage& stage, int offset, bool positive)
        {
            if (positive)
                stage.positiveOffsets[(size_t) stage.positiveCount++] = offset;
            else
                stage.negativeOffsets[(size_t) stage.negativeCount++] = offset;
        };

        for (int k = 0; k < room::tapsPerLateStage; ++k)
        {
            const auto r1 = random.nextFloat();
            // One tap per slot at a random place inside it: slot 200, r1 = 0.5, k = 3 and base 0
            // give 100 + 600 = 700. Nothing is clamped here; the limit in setLateLength() keeps
            // the offsets within the history.
            const auto offsetLeft = (int) std::lround (r1 * (float) (slot - 1)) + base + k * slot;
            const auto r2 = random.nextFloat();
            addTap (left, offsetLeft, random.nextBool());

            const auto offsetRight = (int) std::lround (r2 * (float) (slot - 1)) + base + k * slot;
            addTap (right, offsetRight, random.nextBool());
        }

        gain *= 0.7f;
        // The next stage starts where this one's last slot ends, so the stages follow each other
        // without overlap.
        base += slot * room::tapsPerLateStage;
    }

    // A fifth of one stage's length. The second delay need not be whole: a prime of 1009 would
    // give 1715.3, which is why the delays are floats.
    const auto target = (int) ((float) (slot * room::tapsPerLateStage) * 0.2f);
    const auto prime = firstTablePrimeAtLeast (target);
    firstAllpassDelay = (float) prime;
    secondAllpassDelay = 1.7f * (float) prime;
}

} // namespace korvalin

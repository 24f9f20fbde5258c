/*
 * Renders the room sample by sample from the tables RoomGeometry builds. Input goes into mirrored
 * history rings read by the reflection taps; the sum of the reflections goes into two further
 * rings that feed both the diffuse taps and the late stages. The late sum passes two allpasses and
 * a predelay before mixSample() applies gains, balance, mid/side decoding, tilt and low cut. A new
 * room is staged, computed in a second build and then swapped in, in that order. Within a sample,
 * rings are written before they are read, and writeIndex moves on last.
 */
#include "effect/dsp/RoomRenderer.h"

#include <algorithm>
#include <cmath>

namespace korvalin
{

namespace
{
    constexpr int N = room::historyLength;

    constexpr float predelayCapacitySeconds = 1.1f;
    // The longest late allpass, at the longest late length, is 1.7 times the first prime of
    // 5 x 500 samples: about 4,260 samples, under 0.1 s. Twice that leaves every stretch of the
    // block form its full length; a short ring also stays in the processor's caches, where one of
    // seconds sent every write out to memory.
    constexpr float allpassCapacitySeconds = 0.2f;
    constexpr float predelayGlide = 0.001f;
    constexpr float allpassGain = 0.7f;

    // Uses the rate at which makeTap() turns distances into delays, so taps, filters and delay
    // lines share one time base.
    SampleRateContext makeInternalContext()
    {
        SampleRateContext context;
        context.forceSampleRate (room::internalSampleRate);
        return context;
    }
} // namespace

// Many members take the address of context, so it must be declared before them: members initialise
// in declaration order, whatever this list says. inputs holds two mirrored rings of 2 x N, left
// then right; early1 and early2 hold one each. The rebuild at the end of the body needs the late
// filters and allpasses to exist already.
RoomRenderer::RoomRenderer()
    : context (makeInternalContext()),
      current (std::make_unique<RoomBuild> (&context)),
      staged (std::make_unique<RoomBuild> (&context)),
      inputs ((size_t) (4 * N + ringSlack), 0.0f),
      early1 ((size_t) (2 * N + ringSlack), 0.0f),
      early2 ((size_t) (2 * N + ringSlack), 0.0f),
      earlyPredelayLeft (&context, false, predelayCapacitySeconds),
      earlyPredelayRight (&context, false, predelayCapacitySeconds),
      latePredelayLeft (&context, false, predelayCapacitySeconds),
      latePredelayRight (&context, false, predelayCapacitySeconds),
      firstAllpassLeft (&context, true, allpassCapacitySeconds),
      firstAllpassRight (&context, true, allpassCapacitySeconds),
      secondAllpassLeft (&context, true, allpassCapacitySeconds),
      secondAllpassRight (&context, true, allpassCapacitySeconds),
      volumes (&context, 6),
      balances (&context, 3),
      lowCutFrequency (&context, 1),
      lowShelf (&context),
      highShelf (&context),
      lowCut (&context)
{
    for (auto* predelay : { &earlyPredelayLeft, &earlyPredelayRight, &latePredelayLeft, &latePredelayRight })
        predelay->setGlide (predelayGlide);

    lowShelf.setMode (StateVariableFilter::lowShelf);
    highShelf.setMode (StateVariableFilter::highShelf);

    lateFilters.reserve ((size_t) room::numLateStages);
    for (int s = 0; s < room::numLateStages; ++s)
        lateFilters.emplace_back (&context);

    for (auto* allpass : { &firstAllpassLeft, &firstAllpassRight, &secondAllpassLeft, &secondAllpassRight })
        allpass->setAllpassGain (allpassGain);

    allocateBlockBuffers();

    // The room starts with zero size: every path without taps until real values arrive.
    rebuildRoom();
}

//==============================================================================
void RoomRenderer::rebuildRoom()
{
    // The three steps are separate so that the costly middle one can run while current is still
    // being rendered. Skipping the first would compute the room from stale inputs.
    stageRoom();
    computeStagedRoom();
    installStagedRoom();
}

void RoomRenderer::stageRoom() noexcept
{
    staged->takeInputs (geometry);
}

void RoomRenderer::computeStagedRoom()
{
    // Works on the staged build alone; nothing the renderer reads through current changes until
    // the swap.
    staged->compute();
}

void RoomRenderer::installStagedRoom() noexcept
{
    // Only pointers change hands, so nothing is copied or allocated. The tap filters belong to the
    // build and change with it, and the old build becomes the next staging area, to be refilled by
    // stageRoom().
    std::swap (current, staged);

    // Late stages only retune: their filters carry the running tail across rebuilds.
    for (int s = 0; s < room::numLateStages; ++s)
        lateFilters[(size_t) s].setCutoff (current->geometry.getLateStage (0, s).cutoff);

    installBlockTables();

    const auto& built = current->geometry;
    // Left and right get equal lengths; the channels differ only through their taps and what those
    // read.
    applyAllpassLength (firstAllpassLeft, built.getFirstAllpassDelay());
    applyAllpassLength (firstAllpassRight, built.getFirstAllpassDelay());
    applyAllpassLength (secondAllpassLeft, built.getSecondAllpassDelay());
    applyAllpassLength (secondAllpassRight, built.getSecondAllpassDelay());

    // Has to follow the swap, because it reads the lengths from current.
    updateTailLength();
}

void RoomRenderer::applyAllpassLength (InterpolatedDelay& allpass, float delay) noexcept
{
    // Grows (allocates) only past the capacity, which no late length reaches.
    allpass.setMaximumLength (delay / (float) room::internalSampleRate);
    // The room for the longer delay is made before the delay is set. Snapping then skips the
    // glide, which would bend the pitch of whatever is still in the line.
    allpass.grow();
    allpass.setDelay (delay);
    allpass.snapToTarget();
}

//==============================================================================
void RoomRenderer::setEarlyPredelay (float samples)
{
    earlyPredelayLeft.setDelay (samples);
    earlyPredelayRight.setDelay (samples);
    updateTailLength();
}

void RoomRenderer::setLatePredelay (float samples)
{
    latePredelayLeft.setDelay (samples);
    latePredelayRight.setDelay (samples);
    updateTailLength();
}

void RoomRenderer::setMicrophoneVolume (int microphone, float gain)
{
    // Any other index is ignored, so it cannot write past the two volumes.
    if (microphone == 0 || microphone == 1)
        microphoneVolume[(size_t) microphone] = gain;
    updateDirectTaps();
}

void RoomRenderer::setTiltFrequency (float hertz)
{
    tiltFrequency = hertz;
    lowShelf.setFrequency (hertz, 0.0f);
    highShelf.setFrequency (hertz, 0.0f);
}

void RoomRenderer::setTiltSlope (float decibels)
{
    // While the tilt is heard the slope glides there (a jump in the shelves' gain clicks);
    // otherwise it is set at once.
    tiltSlopeTarget = decibels;
    // Both conditions are needed: a share above 0 means the tilt is still in the mix even when it
    // is no longer active.
    if (tiltShare == 0.0f && ! tiltActive)
        snapTiltSlope();
}

void RoomRenderer::snapTiltSlope()
{
    tiltSlopeCurrent = tiltSlopeTarget;
    // The two gains mirror each other: a slope of 6 gives about 0.708 for the low shelf and 1.413
    // for the high one, whose product is 1. Dividing by 40 instead of 20 yields the square root of
    // the usual amplitude gain.
    lowShelf.setGain (std::pow (10.0f, -tiltSlopeCurrent / 40.0f));
    highShelf.setGain (std::pow (10.0f, tiltSlopeCurrent / 40.0f));

    // The shelves' coefficient folds in the gain's warping; without this retune the same settings
    // would sound different depending on which of slope and frequency was set last.
    if (tiltFrequency > 0.0f)
        setTiltFrequency (tiltFrequency);
}

void RoomRenderer::stepTiltSlope() noexcept
{
    // Covers a fixed share of the remaining distance per sample: from 0 towards 6 with glideF 0.01
    // it goes to 0.06, then 0.1194.
    auto next = tiltSlopeCurrent - (tiltSlopeCurrent - tiltSlopeTarget) * context.glideF;
    // Near the target the step becomes too small to change a float. Without this test the slope
    // would stall just short of it, and mixSample(), which compares the two, would recompute both
    // gains on every sample for good.
    if (next == tiltSlopeCurrent)
        next = tiltSlopeTarget; // at rest: exactly the target, as snapTiltSlope sets it
    tiltSlopeCurrent = next;
    const auto low = std::pow (10.0f, -tiltSlopeCurrent / 40.0f), high = std::pow (10.0f, tiltSlopeCurrent / 40.0f);
    // Retuning needs a frequency, so until one has been set only the gain is stored, as in
    // snapTiltSlope().
    if (tiltFrequency > 0.0f)
    {
        lowShelf.retuneGain (low);
        highShelf.retuneGain (high);
    }
    else
    {
        lowShelf.setGain (low);
        highShelf.setGain (high);
    }
}

void RoomRenderer::updateTailLength() noexcept
{
    // Takes the target delays, not the gliding ones, so the length already covers where the
    // predelays will end up. Rounding up keeps a fractional delay from being cut short.
    const auto earlyPredelay = (int) std::ceil (std::max (earlyPredelayLeft.getTargetDelay(), earlyPredelayRight.getTargetDelay()));
    const auto latePredelay = (int) std::ceil (std::max (latePredelayLeft.getTargetDelay(), latePredelayRight.getTargetDelay()));
    const auto& built = current->geometry;
    const auto allpasses = (int) std::ceil (built.getFirstAllpassDelay() + built.getSecondAllpassDelay());

    const auto earlyReach = current->longestDiffuse + earlyPredelay;
    const auto lateReach = current->longestLate + allpasses + latePredelay;
    // Diffuse and late parts run side by side, so only the longer counts, but both start from the
    // reflections, whose delay comes on top. With a longest reflection of 4000, an early reach of
    // 1700 and a late reach of 11700 the result is 15701.
    tailLength = current->longestReflection + 1 + std::max (earlyReach, lateReach);
}

//==============================================================================
void RoomRenderer::prepare (bool rateChanged)
{
    // Everything that glides jumps to its target, so playback does not open with a fade from older
    // settings.
    dryWetCurrent = dryWetTarget;
    outputCurrent = outputTarget;
    lowCutFrequency.snap();
    volumes.snap();
    balances.snap();
    snapSwitchShares();
    snapTiltSlope();

    for (auto* predelay : { &earlyPredelayLeft, &earlyPredelayRight, &latePredelayLeft, &latePredelayRight })
        predelay->prepare();

    if (rateChanged)
    {
        lowShelf.prepare();
        highShelf.prepare();

        for (auto* allpass : { &firstAllpassLeft, &firstAllpassRight, &secondAllpassLeft, &secondAllpassRight })
            allpass->prepare();
    }
}

void RoomRenderer::beginPresetChange()
{
    lowShelf.reset();
    highShelf.reset();
}

void RoomRenderer::endPresetChange()
{
    // Belongs after the new values are set: snapping copies the targets, and any earlier it would
    // settle on those of the old preset.
    volumes.snap();
    balances.snap();
    lowCutFrequency.snap();
    lowCut.reset();
    snapSwitchShares();
    dryWetCurrent = dryWetTarget;
    outputCurrent = outputTarget;

    for (auto* predelay : { &earlyPredelayLeft, &earlyPredelayRight, &latePredelayLeft, &latePredelayRight })
        predelay->snapToTarget();
}

void RoomRenderer::beginModelChange()
{
    // Everything that still holds sound is emptied from here on: filters, block states, delay
    // lines and rings. Anything left out would be heard through the new model.
    for (auto& filters : current->tapFilters)
        for (auto& filter : filters)
            filter.reset();

    for (auto& filter : lateFilters)
        filter.reset();

    clearBlockStates();

    for (auto* line : { &firstAllpassLeft, &firstAllpassRight, &secondAllpassLeft, &secondAllpassRight,
                        &earlyPredelayLeft, &earlyPredelayRight, &latePredelayLeft, &latePredelayRight })
        line->reset();

    // The taps reach far back into the rings, so old samples would return as echoes even with the
    // filters cleared.
    for (auto* history : { &inputs, &early1, &early2 })
        std::fill (history->begin(), history->end(), 0.0f);

    // With the rings all zero the position carries no meaning, so it can restart anywhere.
    writeIndex = 0;
}

void RoomRenderer::endModelChange()
{
    volumes.snap();
}

//==============================================================================
void RoomRenderer::write (float* history, int index, float value) noexcept
{
    history[index] = value;
    history[index + N] = value;
}

float RoomRenderer::readTap (const float* history, const ReflectionTap& tap) const noexcept
{
    // Mixes the samples tap.integerDelay and tap.integerDelay - 1 old: the effective delay is
    // floor(D) + 1 - f, one sample later than D itself.
    const auto* h = history + writeIndex + N - tap.integerDelay;
    return h[0] + tap.fraction * (h[1] - h[0]);
}

float RoomRenderer::readDiffuse (const std::vector<float>& history, const DiffuseTaps& set) const noexcept
{
    // Points at the sample just written, so offset 0 means the current one and the ring must be
    // written before this is called.
    const auto* newest = history.data() + writeIndex + N;
    float positive = 0.0f, negative = 0.0f;

    for (int i = 0; i < set.positiveCount; ++i)
        positive += set.positiveGains[(size_t) i] * newest[-set.positiveOffsets[(size_t) i]];

    for (int i = 0; i < set.negativeCount; ++i)
        negative += set.negativeGains[(size_t) i] * newest[-set.negativeOffsets[(size_t) i]];

    return positive - negative;
}

// Taps carry no gain of their own here, since the whole stage shares one that the caller applies.
// Keeping the two polarities in separate lists leaves only additions in the loops.
float RoomRenderer::readLateStage (const std::vector<float>& history, const LateStage& stage) const noexcept
{
    const auto* newest = history.data() + writeIndex + N;
    float positive = 0.0f, negative = 0.0f;

    for (int i = 0; i < stage.positiveCount; ++i)
        positive += newest[-stage.positiveOffsets[(size_t) i]];

    for (int i = 0; i < stage.negativeCount; ++i)
        negative += newest[-stage.negativeOffsets[(size_t) i]];

    return positive - negative;
}

float RoomRenderer::renderReflection (int path, int tap, const float* input) noexcept
{
    // Each tap has its own filter, whose state advances with every call, so a tap must be rendered
    // exactly once per sample.
    const auto& record = current->geometry.getPath (path).taps[(size_t) tap];
    return current->tapFilters[(size_t) path][(size_t) tap].process (0, readTap (input, record) * record.gain);
}

void RoomRenderer::processSample (double* left, double* right) noexcept
{
    // Copied first, because the result is written back through the same pointers and the mix still
    // needs the dry signal.
    const auto dryLeft = (float) *left;
    const auto dryRight = (float) *right;

    auto* left0 = inputs.data();
    auto* right0 = inputs.data() + 2 * N;
    write (left0, writeIndex, dryLeft);
    write (right0, writeIndex, dryRight);

    // Paths 0 and 1 start at speaker 1 (left input), 2 and 3 at speaker 2 (right input); paths 0
    // and 2 end at microphone 1, 1 and 3 at microphone 2.
    const auto& built = current->geometry;
    const float* const inputOf[room::numPaths] = { left0, left0, right0, right0 };
    int counts[room::numPaths];
    float direct[room::numPaths];

    for (int p = 0; p < room::numPaths; ++p)
    {
        const auto& path = built.getPath (p);
        counts[p] = path.count;
        // A path with count 0 may still have an old record in taps[0], so the count decides, not
        // the record.
        direct[p] = path.count > 0 ? readTap (inputOf[p], path.taps[0]) * path.taps[0].gain : 0.0f;
    }

    // Early reflections. Paths of one speaker share a count, but the two speakers' counts differ
    // when one stands far outside a small room; each path sounds only its own taps, never records
    // left over from an earlier room. The common taps run in lock step.
    float e1 = 0.0f, e2 = 0.0f;
    // With counts of 100, 100, 60 and 60 the first loop runs taps 1 to 59 on all four paths and
    // the second adds taps 60 to 99 of paths 0 and 1.
    const int common = std::min ({ counts[0], counts[1], counts[2], counts[3] });

    for (int t = 1; t < common; ++t)
    {
        const auto y0 = renderReflection (0, t, left0);
        const auto y1 = renderReflection (1, t, left0);
        const auto y2 = renderReflection (2, t, right0);
        const auto y3 = renderReflection (3, t, right0);
        e1 = e1 + y0 + y2;
        e2 = e2 + y1 + y3;
    }

    for (int p = 0; p < room::numPaths; ++p)
    {
        // Even paths end at microphone 1, odd ones at microphone 2. Starting no lower than 1 keeps
        // the direct sound out of the sum when some path is empty.
        auto& sum = (p % 2 == 0) ? e1 : e2;
        for (int t = std::max (common, 1); t < counts[p]; ++t)
            sum += renderReflection (p, t, inputOf[p]);
    }

    // Applied before the rings are written, so a microphone's volume also scales the diffuse and
    // late sound made from them. The direct sound bypasses the rings and gets the same factor
    // separately below.
    e1 *= microphoneVolume[0];
    e2 *= microphoneVolume[1];
    write (early1.data(), writeIndex, e1);
    write (early2.data(), writeIndex, e2);

    const auto s1 = readDiffuse (early1, built.getDiffuseTaps (0));
    const auto s2 = readDiffuse (early2, built.getDiffuseTaps (1));

    const auto direct1 = direct[0] * microphoneVolume[0] + direct[2] * microphoneVolume[0];
    const auto direct2 = direct[1] * microphoneVolume[1] + direct[3] * microphoneVolume[1];

    // Late stages: the left stage's filter carries both channels.
    float lateLeft = 0.0f, lateRight = 0.0f;
    for (int s = 0; s < room::numLateStages; ++s)
    {
        // One filter per stage is enough because buildLateTail() gives both channels the same
        // cutoff; their signals stay apart as filter channels 0 and 1.
        const auto& stageLeft = built.getLateStage (0, s);
        const auto& stageRight = built.getLateStage (1, s);
        const auto xLeft = readLateStage (early1, stageLeft) * stageLeft.gain;
        const auto xRight = readLateStage (early2, stageRight) * stageRight.gain;
        auto& filter = lateFilters[(size_t) s];
        lateLeft += filter.process (0, xLeft);
        lateRight += filter.process (1, xRight);
    }

    const auto earlyOut1 = earlyPredelayLeft.process (e1 + s1);
    const auto earlyOut2 = earlyPredelayRight.process (e2 + s2);
    // Read from the inside out: first allpass, second allpass, then predelay.
    const auto lateOut1 = latePredelayLeft.process (secondAllpassLeft.processAllpass (firstAllpassLeft.processAllpass (lateLeft)));
    const auto lateOut2 = latePredelayRight.process (secondAllpassRight.processAllpass (firstAllpassRight.processAllpass (lateRight)));

    float outLeft, outRight;
    mixSample ({ direct1, direct2, earlyOut1, earlyOut2, lateOut1, lateOut2, dryLeft, dryRight }, outLeft, outRight);
    *left = outLeft;
    *right = outRight;

    // Moved only after all reads, since every reader measures its offsets from this position.
    if (++writeIndex >= N)
        writeIndex = 0;
}

void RoomRenderer::mixSample (const MixInput& in, float& left, float& right) noexcept
{
    const auto earlyOut1 = in.early1, earlyOut2 = in.early2;
    const auto lateOut1 = in.late1, lateOut2 = in.late2;

    const auto glide = context.glideF;
    // The glides step before their values are used, so this sample already hears the new ones.
    dryWetCurrent = dryWetCurrent - (dryWetCurrent - dryWetTarget) * glide;
    outputCurrent = outputCurrent - (outputCurrent - outputTarget) * glide;
    volumes.step();
    balances.step();

    const auto* v = volumes.getCurrentValues();
    const auto* b = balances.getCurrentValues();

    const auto directGain = v[directVolume] * v[directSoundGain];
    const auto earlyGain = v[earlyVolume] * v[earlyCompensation];
    const auto lateGain = v[lateVolume] * v[lateCompensation];

    const auto d1 = in.direct1 * directGain, d2 = in.direct2 * directGain;
    const auto er1 = earlyOut1 * earlyGain, er2 = earlyOut2 * earlyGain;
    const auto l1 = lateOut1 * lateGain, l2 = lateOut2 * lateGain;

    // A balance of 1 leaves both sides at full level. At 1.5 the left falls to 0.5 and the right
    // stays at 1; at 0.25 the right falls to 0.25. One side is turned down and neither is ever
    // raised above 1.
    auto outLeft = std::min (1.0f, 2.0f - b[directComponent]) * d1
                 + std::min (1.0f, 2.0f - b[earlyComponent]) * er1
                 + std::min (1.0f, 2.0f - b[lateComponent]) * l1;
    auto outRight = std::min (1.0f, b[directComponent]) * d2
                  + std::min (1.0f, b[earlyComponent]) * er2
                  + std::min (1.0f, b[lateComponent]) * l2;

    if (midSide)
    {
        // Both are copied before outLeft is overwritten. The left channel is taken as mid and the
        // right as side: 0.6 and 0.2 become 0.8 and 0.4. As this follows the balances, they weigh
        // mid against side in this mode.
        const auto mid = outLeft, side = outRight;
        outLeft = mid + side;
        outRight = mid - side;
    }

    stepSwitchShares();
    // Skipped once the slope has arrived, which saves two powers per sample.
    if (tiltSlopeCurrent != tiltSlopeTarget)
        stepTiltSlope();
    applyTilt (outLeft, outRight);

    // The cutoff follows the frequency as it stood before this sample's glide step.
    lowCut.setCutoff (lowCutFrequency.getCurrent (0));
    lowCutFrequency.step();

    finishSample (outLeft, outRight, in.dryLeft, in.dryRight, left, right);
}

} // namespace korvalin

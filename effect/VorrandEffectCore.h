#pragma once

#include "core/state/BasePluginCore.h"

#include <array>
#include <atomic>
#include <cmath>

class VorrandEffect;

/**
    The base of the line's DSP cores: dispatches a rendered stretch to stereo or mono processing and
    holds the two output meter levels that the editor shows.

    Everything but the meter levels and prepare is called under the plug-in's core lock, on the
    audio thread (processing) or on whichever thread changed a parameter; parameter changes and
    content brackets come through applyParameterChange and applyContentChange, which take it.
*/
class VorrandEffectCore : public BasePluginCore
{
public:
    static constexpr int meterTableSize = 400;

    /** Message thread. Builds the meter table; both levels start at 0. */
    explicit VorrandEffectCore (VorrandEffect& plugin);
    ~VorrandEffectCore() override;

    /** Any thread but an audio thread in real time (see tryApplyParameterChange): hands a
        parameter's new value to parameterChanged under the core lock. A core overrides it where it
        can take changes without holding up the audio thread. */
    virtual void applyParameterChange (Parameter& parameter);
    /** Audio thread, in real time: applies the change as applyParameterChange does when every lock
        it needs is free at once, and otherwise changes nothing and returns false (the change is
        then applied from the message thread). Never waits. */
    virtual bool tryApplyParameterChange (Parameter& parameter);
    /** On the loading thread: opens (opens true) or closes a content change through
        beginContentChange / endContentChange, under the core lock. A core overrides it where its
        brackets take the locks they need themselves. */
    virtual void applyContentChange (int slot, bool opens);

    /** Without the core lock, on the thread that changed a parameter or loaded content, after the
        change: slow work the change asked for (a core may build new tables here, then swap them
        in under the lock briefly), so the audio thread never waits for it. Never on the audio
        thread. */
    virtual void finishChanges() {}

    /** Audio thread, before each stretch and without the core lock. In non-realtime processing
        a core may wait here for work other threads still do for the room, so that a render does
        not depend on their timing. */
    virtual void settleBeforeStretch() {}

    /** Audio thread, under the core lock, at the start of a block with which the host begins an
        export: a core that keeps what played before starts its next stretch afresh. */
    virtual void exportBegins() {}

    /** Audio thread, once per block when the effect asks the host for it. */
    virtual void setHostTempo (double beatsPerMinute);
    /** Audio thread, once per block while the host transport plays. */
    virtual void setHostPosition (double quarterNotes);
    /** Audio thread. Renders a stretch in stereo, in place: the out pointers equal the in pointers,
        except that a mono input gives inR == inL while outR is the second output channel. */
    virtual void processStereo (float* inL, float* inR, float* outL, float* outR, int numSamples, bool bypass);
    /** Audio thread. Renders a stretch of a mono-to-mono layout in place. */
    virtual void processMono (float* samples, int numSamples, bool bypass);

    /** Audio thread. channels[1] is read only when the input or the output is stereo. A stereo
        output goes to processStereo (a mono input feeding both sides), anything else to
        processMono. */
    void process (float* const* channels, int numSamples, bool stereoIn, bool stereoOut, bool bypass);

    /** Any thread. Meter position 0..1 of a sample value: -24 dBFS and below at 0, 0 dBFS at 0.8,
        +6 dBFS at 1, read from a table in steps of 0.01 between -2 and 2. */
    double meterScale (double sampleValue) const noexcept
    {
        // Inline: the meters read it for every output sample.
        if (std::isnan (sampleValue))
            return meterTable[(size_t) (meterTableSize / 2)];

        // Limit before converting so that huge values cannot overflow the integer.
        const double limited = sampleValue < -3.0 ? -3.0 : (sampleValue > 3.0 ? 3.0 : sampleValue);
        int index = (int) (limited * 100.0) + meterTableSize / 2;
        index = index < 0 ? 0 : (index >= meterTableSize ? meterTableSize - 1 : index);
        return meterTable[(size_t) index];
    }

    /** Any thread. The table meterScale reads: meterScale (x) is getMeterTable()[i] with i the
        index it computes, for loops that compute the indices of many samples at once. */
    const double* getMeterTable() const noexcept { return meterTable.data(); }

    /** Audio thread. Publishes both levels, each clamped to 0..1 (NaN counts as 0). */
    void setMeterLevels (float left, float right) noexcept;
    /** Any thread (the editor's timer). */
    float getLeftMeterLevel() const noexcept { return leftLevel.load(); }
    float getRightMeterLevel() const noexcept { return rightLevel.load(); }

    VorrandEffect& getPlugin() const noexcept { return plugin; }

private:
    VorrandEffect& plugin;
    std::atomic<float> leftLevel { 0.0f };
    std::atomic<float> rightLevel { 0.0f };
    std::array<double, meterTableSize> meterTable {};
};

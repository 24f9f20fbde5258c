#include "effect/VorrandEffectCore.h"

#include "effect/MeterCurve.h"
#include "effect/ShortHoldLock.h"
#include "effect/VorrandEffect.h"

#include <cmath>

namespace
{
    float clampLevel (float level) noexcept
    {
        if (! (level > 0.0f)) // NaN too
            return 0.0f;
        return level < 1.0f ? level : 1.0f;
    }
}

VorrandEffectCore::VorrandEffectCore (VorrandEffect& owner)
    : BasePluginCore (&owner.getParameterManager()),
      plugin (owner)
{
    // A logarithm per sample would be too dear on the audio thread; the meter resolution of 0.01 in
    // sample value is plenty for a bar graph.
    for (int j = 0; j < meterTableSize; ++j)
    {
        const double x = (double) (j - meterTableSize / 2) / 100.0;
        const double magnitude = std::abs (x);
        if (magnitude <= 1.0e-16)
        {
            meterTable[(size_t) j] = 0.0;
            continue;
        }
        meterTable[(size_t) j] = meterPositionOfDecibels (20.0 * std::log10 (magnitude));
    }
}

VorrandEffectCore::~VorrandEffectCore() = default;

void VorrandEffectCore::applyParameterChange (Parameter& parameter)
{
    // Not by sleeping on it: handed the lock while it waits to run again, this thread would
    // keep the audio thread waiting for that.
    const ShortHoldLock lock (plugin.getCoreLock(), ShortHoldLock::pollLock);
    parameterChanged (parameter);
}

bool VorrandEffectCore::tryApplyParameterChange (Parameter& parameter)
{
    const juce::ScopedTryLock lock (plugin.getCoreLock());
    if (! lock.isLocked())
        return false;
    parameterChanged (parameter);
    return true;
}

void VorrandEffectCore::applyContentChange (int slot, bool opens)
{
    const ShortHoldLock lock (plugin.getCoreLock(), ShortHoldLock::pollLock);
    if (opens)
        beginContentChange (slot);
    else
        endContentChange (slot);
}

void VorrandEffectCore::setHostTempo (double) {}
void VorrandEffectCore::setHostPosition (double) {}
void VorrandEffectCore::processStereo (float*, float*, float*, float*, int, bool) {}
void VorrandEffectCore::processMono (float*, int, bool) {}

void VorrandEffectCore::process (float* const* channels, int numSamples, bool stereoIn, bool stereoOut, bool bypass)
{
    if (stereoOut)
        processStereo (channels[0], stereoIn ? channels[1] : channels[0], channels[0], channels[1], numSamples, bypass);
    else
        processMono (channels[0], numSamples, bypass);
}

void VorrandEffectCore::setMeterLevels (float left, float right) noexcept
{
    leftLevel.exchange (clampLevel (left));
    rightLevel.exchange (clampLevel (right));
}

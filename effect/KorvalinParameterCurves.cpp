/*
 * Turns positions into natural values and back: a power law for the predelays, a note scale for
 * the tilt frequency and the shared volume curve, the two directions being inverses.
 */
#include "effect/KorvalinParameterManager.h"

#include "core/parameters/FloatCurves.h"

#include <cmath>

// The exact curves are evaluated only while the lookup tables are built; parameters read the tables.

float KorvalinParameterManager::PredelayParameterWrapper::computeFromNormalised (float n)
{
    return (float) std::pow ((double) n, (double) exponent);
}

float KorvalinParameterManager::PredelayParameterWrapper::computeToNormalised (float v)
{
    // The inverse root: 0.1 s gives 0.1^(1 / 3.321928) = 0.5, the middle position.
    return (float) std::pow ((double) v, 1.0 / (double) exponent);
}

//==================================================================================================
namespace
{
    // Note 69 is 440 Hz and note 9 is 440 / 32 = 13.75 Hz; both constants are of log10 2.
    constexpr double note9Frequency = 13.75;
    constexpr double nineLog10Of2 = 2.7092699609758286;
    constexpr double log10Of2 = 0.301029995663981;
}

float KorvalinParameterManager::TiltFreqParameterWrapper::computeFromNormalised (float n)
{
    const float note = lowestNote + (highestNote - lowestNote) * n;
    // At n = 0.5 the note is about 83.21, so 13.75 * 2^(74.21 / 12) gives about 1000 Hz.
    return (float) (note9Frequency * std::pow (2.0, ((double) note - 9.0) / 12.0));
}

float KorvalinParameterManager::TiltFreqParameterWrapper::computeToNormalised (float v)
{
    // Equals 12 * log2 (v / 13.75) + 9: 440 Hz gives (18.062 + 2.709) / 0.30103 = 69. v must be
    // above zero, as the logarithm needs.
    const double note = (12.0 * std::log10 ((double) v * 32.0 / 440.0) + nineLog10Of2) / log10Of2;
    return (float) ((note - (double) lowestNote) / ((double) highestNote - (double) lowestNote));
}

//==================================================================================================
float KorvalinParameterManager::OutputVolumeParameterWrapper::computeFromNormalised (float n)
{
    return FloatCurves::OutputVolume::fromNormalised (n);
}

float KorvalinParameterManager::OutputVolumeParameterWrapper::computeToNormalised (float v)
{
    return FloatCurves::OutputVolume::toNormalised (v);
}

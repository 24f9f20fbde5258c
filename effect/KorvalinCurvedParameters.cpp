#include "effect/KorvalinParameterManager.h"

KorvalinParameterManager::CurvedParameter::CurvedParameter (const InterpolatedFloatParameterWrapper& curveToUse,
                                                            int indexToUse, const juce::String& nameToUse,
                                                            float min, float max, float initial)
    : FloatParameter (indexToUse, nameToUse, min, max, initial),
      curve (curveToUse)
{
    // The base constructor placed the position on a straight line; move it onto this curve.
    setNormalisedDirect (curve.toNormalised (initial));
}

KorvalinParameterManager::CurvedParameter::CurvedParameter (const CurvedParameter& source, int newIndex,
                                                            const juce::String& newName)
    : FloatParameter (source, newIndex, newName),
      curve (source.curve)
{
}

float KorvalinParameterManager::CurvedParameter::fromNormalised (float n) const
{
    return curve.fromNormalised (n);
}

float KorvalinParameterManager::CurvedParameter::toNormalised (float v) const
{
    // The volume curves run on to +12.04 dB past the range's +12 dB, so every position above
    // +12 dB holds the same value; the range's top is read back as the knob's top, where a user
    // who turned it all the way left it.
    if (v >= getMaximum())
        return 1.0f;
    return curve.toNormalised (v);
}

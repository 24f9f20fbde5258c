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
    return curve.toNormalised (v);
}

//==================================================================================================
KorvalinParameterManager::PredelayParameter::PredelayParameter (const PredelayParameterWrapper& curveToUse, int indexToUse,
                                                                const juce::String& nameToUse, float min, float max,
                                                                float initial)
    : CurvedParameter (curveToUse, indexToUse, nameToUse, min, max, initial)
{
}

KorvalinParameterManager::PredelayParameter::PredelayParameter (const PredelayParameter& source, int newIndex,
                                                                const juce::String& newName)
    : CurvedParameter (source, newIndex, newName)
{
}

Parameter* KorvalinParameterManager::PredelayParameter::clone (int newIndex, const juce::String& newName) const
{
    return new PredelayParameter (*this, newIndex, newName);
}

//==================================================================================================
KorvalinParameterManager::OutputVolumeParameter::OutputVolumeParameter (const OutputVolumeParameterWrapper& curveToUse,
                                                                        int indexToUse, const juce::String& nameToUse,
                                                                        float min, float max, float initial)
    : CurvedParameter (curveToUse, indexToUse, nameToUse, min, max, initial)
{
}

KorvalinParameterManager::OutputVolumeParameter::OutputVolumeParameter (const OutputVolumeParameter& source,
                                                                        int newIndex, const juce::String& newName)
    : CurvedParameter (source, newIndex, newName)
{
}

Parameter* KorvalinParameterManager::OutputVolumeParameter::clone (int newIndex, const juce::String& newName) const
{
    return new OutputVolumeParameter (*this, newIndex, newName);
}

//==================================================================================================
KorvalinParameterManager::TiltFreqParameter::TiltFreqParameter (const TiltFreqParameterWrapper& curveToUse, int indexToUse,
                                                                const juce::String& nameToUse, float min, float max,
                                                                float initial)
    : CurvedParameter (curveToUse, indexToUse, nameToUse, min, max, initial)
{
}

KorvalinParameterManager::TiltFreqParameter::TiltFreqParameter (const TiltFreqParameter& source, int newIndex,
                                                                const juce::String& newName)
    : CurvedParameter (source, newIndex, newName)
{
}

Parameter* KorvalinParameterManager::TiltFreqParameter::clone (int newIndex, const juce::String& newName) const
{
    return new TiltFreqParameter (*this, newIndex, newName);
}

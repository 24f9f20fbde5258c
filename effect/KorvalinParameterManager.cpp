/*
 * Gives seven parameters of the table their own value curves, decides which parameters can be
 * locked or MIDI-learned, and words the room's state for the editor. The constructor binds the
 * shared curves first, because createParameter hands references to them to the parameters it
 * makes. cacheParameters then looks up the room parameters the text methods read, and until it has
 * run those texts fall back to their defaults.
 */
#include "effect/KorvalinParameterManager.h"

#include "core/parameters/BoolParameter.h"

namespace
{
    /** A curve whose tables are built as it is constructed. */
    template <typename Curve>
    struct BuiltCurve
    {
        // Filling the tables inside the constructor puts it under the static's one-time
        // initialisation in sharedCurve: a second thread waits there and never gets a curve with
        // unfilled tables.
        BuiltCurve() { curve.buildTables(); }
        Curve curve;
    };

    /** The process's one copy of a curve: built by the first caller (thread-safe), read-only after. */
    template <typename Curve>
    const Curve& sharedCurve()
    {
        static const BuiltCurve<Curve> built;
        return built.curve;
    }
} // namespace

KorvalinParameterManager::KorvalinParameterManager (const void* tableBytes, int tableByteCount)
    : ParameterManager (tableBytes, tableByteCount),
      predelayCurve (sharedCurve<PredelayParameterWrapper>()),
      tiltFreqCurve (sharedCurve<TiltFreqParameterWrapper>()),
      volumeCurve (sharedCurve<OutputVolumeParameterWrapper>())
{
}

KorvalinParameterManager::~KorvalinParameterManager() = default;

//==================================================================================================
bool KorvalinParameterManager::isParameterLocked (int index)
{
    return index == fxIndex && fxPadlock.isLocking (index);
}

bool KorvalinParameterManager::isMidiLearnable (const Parameter& parameter)
{
    // Relies on the enum's order: 17 to 50 also takes in quality (47), while the reverb model's
    // name (16) goes on to the base class.
    if (parameter.index >= firstRoomIndex && parameter.index <= lastModelEditorIndex)
        return false;
    return ParameterManager::isMidiLearnable (parameter);
}

Parameter* KorvalinParameterManager::createParameter (int index, const juce::String& name, const juce::String& subtype,
                                                      float min, float max, float initial)
{
    // The index alone picks the class here; subtype counts only for parameters left to the base
    // class.
    switch (index)
    {
        case predelayEarlyIndex:
        case predelayLateIndex:
            return new PredelayParameter (predelayCurve, index, name, min, max, initial);
        case directVolumeIndex:
        case earlyVolumeIndex:
        case lateVolumeIndex:
        case outputVolumeIndex:
            return new OutputVolumeParameter (volumeCurve, index, name, min, max, initial);
        case tiltFreqIndex:
            return new TiltFreqParameter (tiltFreqCurve, index, name, min, max, initial);
        default:
            return ParameterManager::createParameter (index, name, subtype, min, max, initial);
    }
}

void KorvalinParameterManager::cacheParameters()
{
    // A missing parameter or one of another type becomes null, which the readers below allow for.
    auto floatAt = [this] (int index) { return dynamic_cast<FloatParameter*> (getParameter (index)); };

    wallsScattering = floatAt (wallsScatteringIndex);
    frontWallDamp = floatAt (frontWallDampIndex);
    backWallDamp = floatAt (backWallDampIndex);
    leftWallDamp = floatAt (leftWallDampIndex);
    rightWallDamp = floatAt (rightWallDampIndex);
    msMode = dynamic_cast<StateParameter*> (getParameter (msModeIndex));
}

//==================================================================================================
namespace
{
    float normalisedOf (const FloatParameter* parameter)
    {
        return parameter != nullptr ? parameter->getNormalisedValue() : 0.0f;
    }
}

juce::String KorvalinParameterManager::levelText (float normalised)
{
    // Both limits lie just under the thirds, so a position of 1/3 reads "Medium" and 2/3 reads
    // "High".
    if (normalised > 0.6666666f)
        return "High";
    if (normalised > 0.3333333f)
        return "Medium";
    return "Low";
}

juce::String KorvalinParameterManager::getScatteringText() const
{
    return levelText (normalisedOf (wallsScattering));
}

juce::String KorvalinParameterManager::getDampingText() const
{
    // Averages positions, not values: 1, 1, 0 and 0.4 give 0.6, "Medium". A missing wall adds 0
    // but still counts among the four.
    const float sum = normalisedOf (frontWallDamp) + normalisedOf (backWallDamp)
                      + normalisedOf (leftWallDamp) + normalisedOf (rightWallDamp);
    return levelText (sum / 4.0f);
}

bool KorvalinParameterManager::isMsModeOn() const
{
    return msMode != nullptr && msMode->getBoolValue();
}

juce::String KorvalinParameterManager::getConfigLeftText() const
{
    return isMsModeOn() ? "M" : "L";
}

juce::String KorvalinParameterManager::getConfigRightText() const
{
    return isMsModeOn() ? "S" : "R";
}

#pragma once

#include "core/parameters/FloatParameter.h"
#include "core/parameters/InterpolatedFloatParameterWrapper.h"
#include "core/parameters/ParameterManager.h"
#include "core/parameters/ParameterPadlockRange.h"
#include "effect/KorvalinParameterIndex.h"

class StateParameter;

/**
    The reverb's parameter manager: the framework's table reader plus the reverb's own value curves
    for the predelays, the four volumes and the tilt frequency, a padlock over "FX", the rule that
    room and model-editor parameters cannot be MIDI-learned, and the short room texts of the editor.

    The curves are exact formulas turned into lookup tables once per process, by the first manager
    built; the tables never change after that, so every instance shares them.
*/
class KorvalinParameterManager : public ParameterManager
{
public:
    static constexpr int predelayEarlyIndex = KorvalinParameterIndex::predelayEarly;
    static constexpr int predelayLateIndex = KorvalinParameterIndex::predelayLate;
    static constexpr int directVolumeIndex = KorvalinParameterIndex::directVolume;
    static constexpr int earlyVolumeIndex = KorvalinParameterIndex::earlyVolume;
    static constexpr int lateVolumeIndex = KorvalinParameterIndex::lateVolume;
    static constexpr int tiltFreqIndex = KorvalinParameterIndex::tiltFrequency;
    static constexpr int fxIndex = KorvalinParameterIndex::fx;
    static constexpr int outputVolumeIndex = KorvalinParameterIndex::outputVolume;
    static constexpr int firstRoomIndex = KorvalinParameterIndex::roomWidth;
    static constexpr int lastModelEditorIndex = KorvalinParameterIndex::reverbModelSave;
    static constexpr int frontWallDampIndex = KorvalinParameterIndex::frontWallDamp;
    static constexpr int backWallDampIndex = KorvalinParameterIndex::backWallDamp;
    static constexpr int leftWallDampIndex = KorvalinParameterIndex::leftWallDamp;
    static constexpr int rightWallDampIndex = KorvalinParameterIndex::rightWallDamp;
    static constexpr int wallsScatteringIndex = KorvalinParameterIndex::wallsScattering;
    static constexpr int msModeIndex = KorvalinParameterIndex::msMode;

    //==============================================================================================
    // Curves: from = position n in 0..1 to the natural value, to = the inverse.

    /** Predelay time n^p seconds with p = log2 10, so the middle position is 0.1 s. */
    class PredelayParameterWrapper : public InterpolatedFloatParameterWrapper
    {
    public:
        float computeFromNormalised (float n) override;
        float computeToNormalised (float v) override;

        float exponent = 3.321928f;
    };

    /** Frequency on a MIDI-note scale (note 69 = 440 Hz): equal steps of n are equal intervals,
        100 Hz at 0, 1 kHz in the middle, 10 kHz at 1. */
    class TiltFreqParameterWrapper : public InterpolatedFloatParameterWrapper
    {
    public:
        float computeFromNormalised (float n) override;
        float computeToNormalised (float v) override;

        float lowestNote = 43.34996f;
        float highestNote = 123.0762f;
    };

    /** The shared output-volume curve (FloatCurves::OutputVolume) read through tables. */
    class OutputVolumeParameterWrapper : public InterpolatedFloatParameterWrapper
    {
    public:
        float computeFromNormalised (float n) override;
        float computeToNormalised (float v) override;
    };

    //==============================================================================================
    /** A float parameter whose position follows one of the manager's curves. The curve is shared,
        not owned: the manager outlives its parameters. */
    class CurvedParameter : public FloatParameter
    {
    public:
        float fromNormalised (float n) const override;
        float toNormalised (float v) const override;

    protected:
        /** The value is the initial value; its position is placed on the curve. */
        CurvedParameter (const InterpolatedFloatParameterWrapper& curve, int index, const juce::String& name,
                         float min, float max, float initial);
        CurvedParameter (const CurvedParameter& source, int newIndex, const juce::String& newName);

        const InterpolatedFloatParameterWrapper& curve;
    };

    /** A curved parameter tied to one kind of curve, so a clone keeps its class and its curve. */
    template <typename Curve>
    class CurvedParameterOf : public CurvedParameter
    {
    public:
        CurvedParameterOf (const Curve& curveToUse, int indexToUse, const juce::String& nameToUse, float min, float max,
                           float initial)
            : CurvedParameter (curveToUse, indexToUse, nameToUse, min, max, initial)
        {
        }

        CurvedParameterOf (const CurvedParameterOf& source, int newIndex, const juce::String& newName)
            : CurvedParameter (source, newIndex, newName)
        {
        }

        Parameter* clone (int newIndex, const juce::String& newName) const override
        {
            return new CurvedParameterOf (*this, newIndex, newName);
        }
    };

    using PredelayParameter = CurvedParameterOf<PredelayParameterWrapper>;
    using OutputVolumeParameter = CurvedParameterOf<OutputVolumeParameterWrapper>;
    using TiltFreqParameter = CurvedParameterOf<TiltFreqParameterWrapper>;

    //==============================================================================================
    /** Message thread. The first manager of the process builds the curves' tables; the table bytes
        are read later by load() and must stay alive until then. */
    KorvalinParameterManager (const void* tableData, int tableSize);
    ~KorvalinParameterManager() override;

    /** Any thread. Only "FX" can be locked, and only while its padlock is closed. */
    bool isParameterLocked (int index) override;
    /** Any thread. Room and model-editor parameters (17-50) are set by reverb models, not by
        controllers; the rest follows the framework. */
    bool isMidiLearnable (const Parameter& parameter) override;

    /** The padlock the editor's lock button switches (message thread); starts open, never saved. */
    ParameterPadlock& getFxPadlock() noexcept { return fxPadlock; }

    // Short descriptions of the room for the editor (message thread). Each is computed from the
    // current values; a table without the room parameters gives "Low" and "L"/"R".
    juce::String getScatteringText() const;
    juce::String getDampingText() const;
    juce::String getConfigLeftText() const;
    juce::String getConfigRightText() const;

    /** The three curves, for whoever must map values the same way (the DSP core). */
    const PredelayParameterWrapper& getPredelayCurve() const noexcept { return predelayCurve; }
    const TiltFreqParameterWrapper& getTiltFreqCurve() const noexcept { return tiltFreqCurve; }
    const OutputVolumeParameterWrapper& getVolumeCurve() const noexcept { return volumeCurve; }

protected:
    Parameter* createParameter (int index, const juce::String& name, const juce::String& subtype,
                                float min, float max, float initial) override;
    void cacheParameters() override;

private:
    static juce::String levelText (float normalised);
    bool isMsModeOn() const;

    // Built once per process and shared by every instance (read-only once built).
    const PredelayParameterWrapper& predelayCurve;
    const TiltFreqParameterWrapper& tiltFreqCurve;
    const OutputVolumeParameterWrapper& volumeCurve;

    FloatParameter* wallsScattering = nullptr;
    FloatParameter* frontWallDamp = nullptr;
    FloatParameter* backWallDamp = nullptr;
    FloatParameter* leftWallDamp = nullptr;
    FloatParameter* rightWallDamp = nullptr;
    StateParameter* msMode = nullptr;

    ParameterPadlockRange fxPadlock { fxIndex };

    JUCE_DECLARE_NON_COPYABLE (KorvalinParameterManager)
};

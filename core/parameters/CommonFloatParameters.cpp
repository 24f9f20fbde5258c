/*
 * Maps positions in 0..1 to decibels, times and frequencies on fixed curves, and back.
 * FloatParameter's setters call these virtual mappings and clamp what they return, so the mappings
 * themselves do no range checks. The FloatParameter constructor can place the initial value only
 * linearly, so each constructor here moves the position onto its curve afterwards through
 * placeInitialPosition. Clones copy the stored value and position instead of computing them anew.
 */
#include "core/parameters/CommonFloatParameters.h"

#include <cmath>

namespace CommonFloatParameters
{
    namespace
    {
        // The inverse curves give NaN or a negative position for values off the curve's domain
        // (below 1 for the time curves, below 2 Hz for the frequency curve); those start at 0.
        void placeInitialPosition (FloatParameter& parameter, float position)
        {
            // NaN is tested first because jlimit would pass it through. Only the position is
            // replaced; the value stays as the base constructor clamped it, and no listener is
            // told.
            parameter.setNormalisedDirect (std::isnan (position) ? 0.0f : juce::jlimit (0.0f, 1.0f, position));
        }

        constexpr double attDecScale = 0.7830802603036866;
        constexpr double attDecRate = 6.458694249470994;
        constexpr double freqExponent = 3.46074;
        // The reciprocal of freqExponent; the two must change together, or a frequency no longer
        // maps back to the position it came from.
        constexpr double freqInverseExponent = 0.2889555413004155;
    }

    // --- OutputVolume ------------------------------------------------------------------------------

    OutputVolume::OutputVolume (int indexToUse, const juce::String& nameToUse, float min, float max, float initial)
        : FloatParameter (indexToUse, nameToUse, min, max, initial)
    {
        // In a range of -60 to 12 dB, for example, the base constructor puts 0 dB at 60 / 72 =
        // 0.83; this call moves it to 0.5, where the curve has it.
        placeInitialPosition (*this, OutputVolume::toNormalised (initial));
    }

    OutputVolume::OutputVolume (const OutputVolume& source, int newIndex, const juce::String& newName)
        : FloatParameter (source, newIndex, newName)
    {
    }

    Parameter* OutputVolume::clone (int newIndex, const juce::String& newName) const
    {
        return new OutputVolume (*this, newIndex, newName);
    }

    float OutputVolume::fromNormalised (float n) const
    {
        const double gain = 4.0 * (double) n * (double) n;
        // The floor avoids log10 (0), which is minus infinity, and meets the curve without a jump,
        // as a gain of 1e-16 is itself -320 dB.
        return gain > 1.0e-16 ? (float) (20.0 * std::log10 (gain)) : -320.0f;
    }

    float OutputVolume::toNormalised (float v) const
    {
        // Solves v = 20 log10 (4 n^2) for n: 0 dB gives sqrt (1 x 0.25) = 0.5. The floor of -320
        // dB gives 5e-9 and not 0, which is still below the 1e-8 under which
        // valueFormatDecimal1Inf shows "-inf.".
        return (float) std::sqrt (std::pow (10.0, (double) v / 20.0) * 0.25);
    }

    // --- AttDec1To500 ------------------------------------------------------------------------------

    AttDec1To500::AttDec1To500 (int indexToUse, const juce::String& nameToUse, float min, float max, float initial)
        : FloatParameter (indexToUse, nameToUse, min, max, initial)
    {
        // The formula of toNormalised with the division spread out, 1.27700... being 1 /
        // attDecScale; the last digits may round differently. For 20 the logarithm is taken of
        // 25.540 - 1.277 + 1 = 25.263, which gives 3.2293 / 6.4587 = 0.5.
        const double position = std::log ((double) initial / attDecScale - 1.277008310249309 + 1.0) / attDecRate;
        placeInitialPosition (*this, (float) position);
    }

    AttDec1To500::AttDec1To500 (const AttDec1To500& source, int newIndex, const juce::String& newName)
        : FloatParameter (source, newIndex, newName), a (source.a), b (source.b)
    {
    }

    Parameter* AttDec1To500::clone (int newIndex, const juce::String& newName) const
    {
        return new AttDec1To500 (*this, newIndex, newName);
    }

    float AttDec1To500::fromNormalised (float n) const
    {
        return (float) ((1.0 - std::exp (b * (double) n)) * a + 1.0);
    }

    float AttDec1To500::toNormalised (float v) const
    {
        // An input of 1 gives log (1) = 0. Somewhat lower inputs give a negative position and
        // those below about 0.217 give NaN; FloatParameter::setValue turns both into 0 through
        // clampNormalised.
        return (float) (std::log (((double) v - 1.0) / attDecScale + 1.0) / attDecRate);
    }

    // --- AttDec1To1000 -----------------------------------------------------------------------------

    AttDec1To1000::AttDec1To1000 (int indexToUse, const juce::String& nameToUse, float min, float max, float initial)
        : FloatParameter (indexToUse, nameToUse, min, max, initial)
    {
        placeInitialPosition (*this, AttDec1To1000::toNormalised (initial));
    }

    AttDec1To1000::AttDec1To1000 (const AttDec1To1000& source, int newIndex, const juce::String& newName)
        : FloatParameter (source, newIndex, newName)
    {
    }

    Parameter* AttDec1To1000::clone (int newIndex, const juce::String& newName) const
    {
        return new AttDec1To1000 (*this, newIndex, newName);
    }

    float AttDec1To1000::fromNormalised (float n) const
    {
        return 999.0f * n * n + 1.0f;
    }

    float AttDec1To1000::toNormalised (float v) const
    {
        // Inputs below 1 give the root of a negative number, NaN, which setValue's clampNormalised
        // turns into 0.
        return std::sqrt ((v - 1.0f) / 999.0f);
    }

    // --- Freq2To22kHz ------------------------------------------------------------------------------

    Freq2To22kHz::Freq2To22kHz (int indexToUse, const juce::String& nameToUse, float min, float max, float initial)
        : FloatParameter (indexToUse, nameToUse, min, max, initial)
    {
        placeInitialPosition (*this, Freq2To22kHz::toNormalised (initial));
    }

    Freq2To22kHz::Freq2To22kHz (const Freq2To22kHz& source, int newIndex, const juce::String& newName)
        : FloatParameter (source, newIndex, newName)
    {
    }

    Parameter* Freq2To22kHz::clone (int newIndex, const juce::String& newName) const
    {
        return new Freq2To22kHz (*this, newIndex, newName);
    }

    float Freq2To22kHz::fromNormalised (float n) const
    {
        // The power is computed in double but narrowed before the scaling, so the rest runs in
        // single precision; moving the cast can change the last digits. Position 0.5 gives
        // 0.09083, hence about 2000 Hz.
        const float shaped = (float) std::pow ((double) n, freqExponent);
        return shaped * 21998.0f + 2.0f;
    }

    float Freq2To22kHz::toNormalised (float v) const
    {
        // Below 2 Hz the base is negative, and a fractional power of it is NaN; the callers map
        // that to position 0.
        return (float) std::pow (((double) v - 2.0) / 21998.0, freqInverseExponent);
    }
}

#pragma once

#include "core/parameters/FloatCurves.h"
#include "core/parameters/FloatParameter.h"

#include <cmath>

/**
    The shared curved float kinds, chosen by a parameter table's "subtype". The curves do not
    depend on the range; the range only clamps. The constructors place the initial position on the
    curve from the initial argument itself, clamped into 0..1 (a value off the curve's domain
    gives position 0).
*/
namespace CommonFloatParameters
{
    /** A float parameter on one of FloatCurves' curves, evaluated exactly. */
    template <typename Curve>
    class CurvedFloat : public FloatParameter
    {
    public:
        CurvedFloat (int indexToUse, const juce::String& nameToUse, float min, float max, float initial)
            : FloatParameter (indexToUse, nameToUse, min, max, initial)
        {
            // The inverse curves give NaN or a negative position for values off the curve's
            // domain (below 1 for the time curves, below 2 Hz for the frequency curve); those
            // start at 0.
            const auto position = (float) Curve::initialPosition (initial);
            setNormalisedDirect (std::isnan (position) ? 0.0f : juce::jlimit (0.0f, 1.0f, position));
        }

        CurvedFloat (const CurvedFloat& source, int newIndex, const juce::String& newName)
            : FloatParameter (source, newIndex, newName)
        {
        }

        Parameter* clone (int newIndex, const juce::String& newName) const override
        {
            return new CurvedFloat (*this, newIndex, newName);
        }

        float fromNormalised (float n) const override { return Curve::fromNormalised (n); }
        float toNormalised (float v) const override { return Curve::toNormalised (v); }
    };

    using OutputVolume = CurvedFloat<FloatCurves::OutputVolume>;
    using AttDec1To500 = CurvedFloat<FloatCurves::AttDec1To500>;
    using AttDec1To1000 = CurvedFloat<FloatCurves::AttDec1To1000>;
    using Freq2To22kHz = CurvedFloat<FloatCurves::Freq2To22kHz>;
}

#pragma once

#include "core/parameters/FloatParameter.h"

/**
    The shared curved float kinds, chosen by a parameter table's "subtype". The curves do not
    depend on the range; the range only clamps. The constructors place the initial position on the
    curve from the initial argument itself, clamped into 0..1 (a value off the curve's domain
    gives position 0).
*/
namespace CommonFloatParameters
{
    /** Decibels of the gain 4n^2: n = 0 -> -320, 0.5 -> 0 dB, 1 -> +12.04 dB. */
    class OutputVolume : public FloatParameter
    {
    public:
        OutputVolume (int index, const juce::String& name, float min, float max, float initial);
        OutputVolume (const OutputVolume& source, int newIndex, const juce::String& newName);
        Parameter* clone (int newIndex, const juce::String& newName) const override;
        float fromNormalised (float n) const override;
        float toNormalised (float v) const override;
    };

    /** Exponential time curve 1 + 0.78308 (e^(6.45869 n) - 1): 1, 20, 500 at n = 0, 0.5, 1. */
    class AttDec1To500 : public FloatParameter
    {
    public:
        AttDec1To500 (int index, const juce::String& name, float min, float max, float initial);
        AttDec1To500 (const AttDec1To500& source, int newIndex, const juce::String& newName);
        Parameter* clone (int newIndex, const juce::String& newName) const override;
        float fromNormalised (float n) const override;
        float toNormalised (float v) const override;

    private:
        double a = -0.7830802603036866;
        double b = 6.458694249470994;
    };

    /** Quadratic time curve 999 n^2 + 1: 1, 250.75, 1000 at n = 0, 0.5, 1. */
    class AttDec1To1000 : public FloatParameter
    {
    public:
        AttDec1To1000 (int index, const juce::String& name, float min, float max, float initial);
        AttDec1To1000 (const AttDec1To1000& source, int newIndex, const juce::String& newName);
        Parameter* clone (int newIndex, const juce::String& newName) const override;
        float fromNormalised (float n) const override;
        float toNormalised (float v) const override;
    };

    /** Frequency curve n^3.46074 x 21998 + 2: 2 Hz, about 2 kHz, 22 kHz at n = 0, 0.5, 1. */
    class Freq2To22kHz : public FloatParameter
    {
    public:
        Freq2To22kHz (int index, const juce::String& name, float min, float max, float initial);
        Freq2To22kHz (const Freq2To22kHz& source, int newIndex, const juce::String& newName);
        Parameter* clone (int newIndex, const juce::String& newName) const override;
        float fromNormalised (float n) const override;
        float toNormalised (float v) const override;
    };
}

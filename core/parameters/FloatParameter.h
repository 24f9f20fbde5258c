#pragma once

#include "core/parameters/Parameter.h"

#include <cstdint>

/**
    A float value in [minimum, maximum] with its normalised position on the parameter's curve.

    The linear curve here is replaced by subclasses through fromNormalised / toNormalised. Value and
    position are stored together in one 64-bit atomic, so concurrent writers (host, audio and
    message threads) can never leave a value paired with another writer's position. Value
    operations may be called from any thread.
*/
class FloatParameter : public Parameter
{
public:
    /** The bounds are ordered; the value is clamped; the position uses the linear curve. */
    FloatParameter (int index, const juce::String& name, float min, float max, float initial);
    /** The copy every subclass's clone uses: configuration, range, value and position. */
    FloatParameter (const FloatParameter& source, int newIndex, const juce::String& newName);

    Parameter* clone (int newIndex, const juce::String& newName) const override;
    float getValue() const override;
    float getNormalisedValue() const override;
    int getIntValue() const override;
    bool getBoolValue() const override;
    /** Six significant digits, locale-free: the form presets and the state store. */
    juce::String getText() const override;
    juce::var getVarValue() const override;
    void setValue (float value, bool notify) override;
    void setNormalisedValue (float value, bool notify) override;
    void setIntValue (int value, bool notify) override;
    void setBoolValue (bool value, bool notify) override;
    void setValueFromText (const juce::String& text, bool notify) override;
    void copyValueFrom (const Parameter& source, bool notify) override;

    /** The curve: natural value at position n. Linear here. Must be callable from any thread. */
    virtual float fromNormalised (float n) const;
    /** The inverse curve: position of value v. Linear here. Must be callable from any thread. */
    virtual float toNormalised (float v) const;

    /** The stored value (the same as getValue, without virtual dispatch). */
    float getStoredValue() const noexcept;
    /** Stores n as the position as it comes: no clamping (beyond turning NaN into 0), no
        announcement. For subclass constructors that map the initial value on their own curve. */
    void setNormalisedDirect (float n) noexcept;
    /** True when position n gives value v on this parameter's curve (as a host write would). */
    bool positionHolds (float n, float v) const { return clampToRange (fromNormalised (clampNormalised (n))) == v; }
    /** Takes n as the position, keeping the value, only when n gives the value stored at that
        moment: the check and the store are one atomic update, so a write on another thread in
        between is never left with a position that does not give its value. No announcement.
        Returns whether the position was taken. Any thread. */
    bool takePositionIfItHolds (float n);

    float getMinimum() const noexcept { return minimum; }
    float getMaximum() const noexcept { return maximum; }

protected:
    float clampToRange (float v) const noexcept;
    /** Into 0..1; NaN becomes 0. */
    static float clampNormalised (float n) noexcept;

private:
    struct Stored { float value; float position; };
    static std::uint64_t pack (Stored s) noexcept;
    static Stored unpack (std::uint64_t bits) noexcept;
    Stored load() const noexcept;
    /** Replaces value and position together unless the stored value already equals newValue;
        returns whether it replaced them. */
    bool exchangeIfValueDiffers (float newValue, float newPosition) noexcept;
    void storeValue (float newValue, float newPosition, bool notify);

    float minimum = 0.0f;
    float maximum = 1.0f;
    std::atomic<std::uint64_t> stored { 0 };
};

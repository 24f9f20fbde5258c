/*
 * Stores a float value and its position in 0..1 together in one 64-bit atomic, so that a reader on
 * any thread gets a matching pair without a lock. The setters clamp their input, find the other
 * half through the virtual fromNormalised or toNormalised, and hand both to storeValue, which
 * notifies only if the value changed. setNormalisedDirect and takePositionIfItHolds replace just
 * the position and notify no one.
 */
#include "core/parameters/FloatParameter.h"

#include "core/parameters/NumberText.h"

#include <cmath>
#include <cstring>

FloatParameter::FloatParameter (int indexToUse, const juce::String& nameToUse, float min, float max, float initial)
    : Parameter (indexToUse, nameToUse),
      minimum (juce::jmin (min, max)),
      maximum (juce::jmax (min, max))
{
    const float v = clampToRange (initial);
    // Still a plain FloatParameter here, so the linear mapping applies whatever the subclass.
    stored.store (pack ({ v, clampNormalised (FloatParameter::toNormalised (v)) }));
}

FloatParameter::FloatParameter (const FloatParameter& source, int newIndex, const juce::String& newName)
    : Parameter (source, newIndex, newName),
      minimum (source.minimum),
      maximum (source.maximum),
      stored (source.stored.load())
{
}

Parameter* FloatParameter::clone (int newIndex, const juce::String& newName) const
{
    return new FloatParameter (*this, newIndex, newName);
}

float FloatParameter::getValue() const            { return load().value; }
float FloatParameter::getNormalisedValue() const  { return load().position; }
int FloatParameter::getIntValue() const           { return NumberText::truncateToInt ((double) load().value); }
// Judged by the position, so on a curve the switch point is not the middle of the range: for
// OutputVolume it is 0 dB.
bool FloatParameter::getBoolValue() const         { return load().position >= 0.5f; }
// Presets and states store this text: it reads back as exactly the stored float, so a recalled
// value is the one that was saved (six significant digits moved values by a few float steps).
juce::String FloatParameter::getText() const      { return NumberText::exactFloat (load().value); }
juce::var FloatParameter::getVarValue() const     { return juce::var ((double) load().value); }
float FloatParameter::getStoredValue() const noexcept { return load().value; }

void FloatParameter::setValue (float x, bool notify)
{
    const float w = clampToRange (x);
    // The position is computed from the clamped value; a curve may still answer with NaN or a
    // number outside 0..1, which clampNormalised catches.
    storeValue (w, clampNormalised (toNormalised (w)), notify);
}

void FloatParameter::setNormalisedValue (float n, bool notify)
{
    const float m = clampNormalised (n);
    // The requested position is kept, not recomputed from the clamped value.
    storeValue (clampToRange (fromNormalised (m)), m, notify);
}

void FloatParameter::setIntValue (int k, bool notify)
{
    setValue ((float) k, notify);
}

void FloatParameter::setBoolValue (bool b, bool notify)
{
    // Stores the ends of the range directly, as a curve need not reach minimum at 0 or maximum at
    // 1.
    storeValue (b ? maximum : minimum, b ? 1.0f : 0.0f, notify);
}

void FloatParameter::setValueFromText (const juce::String& text, bool notify)
{
    if (const auto x = NumberText::parameterNumber (text))
        setValue (*x, notify);
}

void FloatParameter::copyValueFrom (const Parameter& source, bool notify)
{
    // Copies the natural value and not the position, so it is clamped to this range and placed on
    // this parameter's own curve.
    setValue (source.getValue(), notify);
}

float FloatParameter::fromNormalised (float n) const
{
    return n * (maximum - minimum) + minimum;
}

float FloatParameter::toNormalised (float v) const
{
    const float span = maximum - minimum;
    // With equal limits the division would be by zero; such a parameter sits at position 0.
    return span != 0.0f ? (v - minimum) / span : 0.0f;
}

void FloatParameter::setNormalisedDirect (float n) noexcept
{
    // Replaces NaN but does not limit to 0..1, so the caller must have done that.
    const float position = std::isnan (n) ? 0.0f : n;
    auto expected = stored.load();
    // A failed exchange reloads expected, so the retry packs the position with the value another
    // thread has just stored and does not undo that change.
    while (! stored.compare_exchange_weak (expected, pack ({ unpack (expected).value, position })))
    {
    }
}

bool FloatParameter::takePositionIfItHolds (float n)
{
    auto expected = stored.load();
    for (;;)
    {
        const auto current = unpack (expected);
        // Asked again after each failed exchange, because the position has to fit the value it
        // will be stored with.
        if (! positionHolds (n, current.value))
            return false;
        if (stored.compare_exchange_weak (expected, pack ({ current.value, n })))
            return true;
    }
}

float FloatParameter::clampToRange (float v) const noexcept
{
    // Both comparisons below are false for NaN, which would otherwise be stored. The 0 is still
    // clamped: in a range of 20 to 100 it becomes 20.
    if (std::isnan (v))
        v = 0.0f; // the same fallback as a text without a number
    if (v < minimum)
        return minimum;
    if (v > maximum)
        return maximum;
    return v;
}

float FloatParameter::clampNormalised (float n) noexcept
{
    if (std::isnan (n))
        return 0.0f;
    return juce::jlimit (0.0f, 1.0f, n);
}

std::uint64_t FloatParameter::pack (Stored s) noexcept
{
    std::uint32_t valueBits, positionBits;
    std::memcpy (&valueBits, &s.value, sizeof (valueBits));
    std::memcpy (&positionBits, &s.position, sizeof (positionBits));
    // The value takes the upper 32 bits and the position the lower; unpack must split them the
    // same way. memcpy carries the bits over without converting the number.
    return ((std::uint64_t) valueBits << 32) | positionBits;
}

FloatParameter::Stored FloatParameter::unpack (std::uint64_t bits) noexcept
{
    const auto valueBits = (std::uint32_t) (bits >> 32);
    const auto positionBits = (std::uint32_t) bits;
    Stored s;
    std::memcpy (&s.value, &valueBits, sizeof (valueBits));
    std::memcpy (&s.position, &positionBits, sizeof (positionBits));
    return s;
}

FloatParameter::Stored FloatParameter::load() const noexcept
{
    return unpack (stored.load());
}

bool FloatParameter::exchangeIfValueDiffers (float newValue, float newPosition) noexcept
{
    const auto replacement = pack ({ newValue, newPosition });
    auto expected = stored.load();
    for (;;)
    {
        // Only the value is compared. If a curve is clamped at the top of its range, another
        // position that clamps to the same value changes nothing, and the old position stays. Zero
        // and minus zero count as equal.
        if (unpack (expected).value == newValue)
            return false;
        if (stored.compare_exchange_weak (expected, replacement))
            return true;
    }
}

void FloatParameter::storeValue (float newValue, float newPosition, bool notify)
{
    // The notice follows the store, so a listener called from it no longer reads the old value.
    if (exchangeIfValueDiffers (newValue, newPosition) && notify)
        notifyValueChanged();
}

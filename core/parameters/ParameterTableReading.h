#pragma once

#include <juce_core/juce_core.h>

/** Attribute readers for "PluginParameters" documents. The table is outside input (a product may
    ship it, a tool may feed it), so every reader turns malformed or absurd text into the documented
    fallback instead of garbage: no NaN, no infinity, no integer overflow. */
namespace ParameterTableReading
{
/** True when the attribute's text, after leading white space, begins with 1, t, T, y or Y. */
bool readBool (const juce::XmlElement& element, const juce::String& attribute);

/** The parameter index: the fallback when absent; -1 (no parameter) when the text is not a whole
    number, is negative or does not fit, so a typo can never land on a real index such as 0. */
int readIndex (const juce::XmlElement& element, const juce::String& attribute, int fallback);

/** The attribute's leading number as a float; the fallback when absent or not a finite float. */
float readFloat (const juce::XmlElement& element, const juce::String& attribute, float fallback);

/** The attribute's leading integer, saturated into the int range; the fallback when absent. */
int readInt (const juce::XmlElement& element, const juce::String& attribute, int fallback);

/** A float value text (absent or empty reads 0); a non-finite or out-of-range number reads 0. */
float floatFromText (const juce::String& text);

/** An integer value text: the leading integer saturated into the int range, or, for "random" in
    any letter case, the current time in milliseconds truncated to 32 bits. */
int intFromText (const juce::String& text);

/** The display-format code of a "format" name (1..20); 0 for an unknown name. */
int valueFormatFromName (const juce::String& name);

/** Element names of the table are matched without regard to letter case. */
bool hasTag (const juce::XmlElement& element, const char* tag);
} // namespace ParameterTableReading

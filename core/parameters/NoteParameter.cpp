/*
 * Converts between note names and the stored integer, leaving the value itself to IntParameter.
 */
#include "core/parameters/NoteParameter.h"

#include "core/parameters/NumberText.h"

// The -1 for an unreadable name is clamped to 0.
NoteParameter::NoteParameter (int indexToUse, const juce::String& nameToUse, const juce::String& initialNoteName)
    : IntParameter (indexToUse, nameToUse, 0, 127, juce::jlimit (0, 127, getMidiNoteNumber (initialNoteName)))
{
}

NoteParameter::NoteParameter (const NoteParameter& source, int newIndex, const juce::String& newName)
    : IntParameter (source, newIndex, newName)
{
}

Parameter* NoteParameter::clone (int newIndex, const juce::String& newName) const
{
    return new NoteParameter (*this, newIndex, newName);
}

juce::String NoteParameter::getText() const
{
    return getMidiNoteName (getIntValue());
}

// The note name is tried first. Otherwise text without a leading number counts as normalised 0,
// and NaN yields no number, so nothing is set.
void NoteParameter::setValueFromText (const juce::String& text, bool notify)
{
    const int note = getMidiNoteNumber (text);
    if (note != -1)
        setIntValue (note, notify);
    else if (const auto n = NumberText::parameterNumber (text))
        setNormalisedValue (*n, notify);
}

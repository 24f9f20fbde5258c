#pragma once

#include "core/parameters/IntParameter.h"
#include "core/parameters/MidiNotes.h"

/** An integer parameter over the MIDI notes 0..127, shown and read as note names ("A-5"). Any thread. */
class NoteParameter : public IntParameter
{
public:
    /** A text that is no note name starts at note 0. */
    NoteParameter (int index, const juce::String& name, const juce::String& initialNoteName);
    NoteParameter (const NoteParameter& source, int newIndex, const juce::String& newName);

    Parameter* clone (int newIndex, const juce::String& newName) const override;
    juce::String getText() const override;
    /** A note name selects that note; any other text is read as a normalised number. */
    void setValueFromText (const juce::String& text, bool notify) override;
};

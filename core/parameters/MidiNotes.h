#pragma once

#include <juce_core/juce_core.h>

/** MIDI note names and piano-key classes, shared by NoteParameter and the keyboard widget.
    Pure functions; any thread. */

/** "C-5" style names: letter, "#" or "-", octave digit ("H" for octave 10); empty outside 0..127. */
juce::String getMidiNoteName (int note);

/** The note of a three-character name such as "A-5" or "C#H"; -1 for anything else. */
int getMidiNoteNumber (const juce::String& name);

/** True for the pitch classes 1, 3, 6, 8 and 10. */
bool isBlackKey (int note);

/** 0..4 for C#, D#, F#, G#, A#; -1 for a white key. */
int getBlackKeyIndex (int note);

/** The lowest white key in [first, last]; -1 when none or last < first. */
int findFirstWhiteKey (int first, int last);

/** The lowest black key in [first, last]; -1 when none or last < first. */
int findFirstBlackKey (int first, int last);

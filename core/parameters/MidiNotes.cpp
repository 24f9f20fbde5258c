/*
 * Converts between note numbers and three-character names, and sorts notes into white and black
 * keys by their position in the octave. Naming accepts only 0..127, while the key functions take
 * any int because they first reduce the note to a pitch class of 0..11. The range searches and the
 * naming both rely on the same black-key test.
 */
#include "core/parameters/MidiNotes.h"

namespace
{
    bool isWhitePitchClass (int pitchClass)
    {
        switch (pitchClass)
        {
            case 0: case 2: case 4: case 5: case 7: case 9: case 11: return true;
            default: return false;
        }
    }

    // The remainder of a negative int is negative in C++, so 12 is added before the second
    // remainder: -1 becomes 11, not -1.
    int pitchClassOf (int note) { return ((note % 12) + 12) % 12; }
}

juce::String getMidiNoteName (int note)
{
    if (note < 0 || note > 127)
        return {};

    // Each black key repeats the letter of the white key below it, and the second character tells
    // them apart: 60 is "C-5", 61 is "C#5".
    static const char letters[] = "CCDDEFFGGAAB";
    const int pitchClass = note % 12;
    const int octave = note / 12;

    char name[4];
    name[0] = letters[pitchClass];
    name[1] = isBlackKey (note) ? '#' : '-';
    name[2] = octave == 10 ? 'H' : (char) ('0' + octave);
    name[3] = 0;
    return juce::String (name);
}

int getMidiNoteNumber (const juce::String& name)
{
    if (name.length() != 3)
        return -1;

    const juce::juce_wchar letter = name[0], accidental = name[1], octave = name[2];
    if (accidental != '-' && accidental != '#')
        return -1;

    //                       A   B   C  D  E  F  G
    static const int natural[] = { 9, 11, 0, 2, 4, 5, 7 };
    // E and B have no black key directly above, so their entries repeat the natural ones: "E#5"
    // gives 64, just as "E-5" does.
    static const int sharp[]   = { 10, 11, 1, 3, 4, 6, 8 };
    if (letter < 'A' || letter > 'G')
        return -1;
    const int base = (accidental == '#' ? sharp : natural)[letter - 'A'];

    int octaveOffset;
    if (octave == 'H')
        octaveOffset = 120;
    else if (octave >= '0' && octave <= '9')
        octaveOffset = (int) (octave - '0') * 12;
    else
        return -1;

    // Octave H reaches past the top note: "A-H" adds up to 129 and is returned as 127.
    return juce::jmin (127, base + octaveOffset);
}

bool isBlackKey (int note)
{
    return ! isWhitePitchClass (pitchClassOf (note));
}

int getBlackKeyIndex (int note)
{
    switch (pitchClassOf (note))
    {
        case 1: return 0;
        case 3: return 1;
        case 6: return 2;
        case 8: return 3;
        case 10: return 4;
        default: return -1;
    }
}

namespace
{
    // Every run of 12 notes holds both key colours, so the search never needs more steps, and the
    // wide counter cannot overflow at the end of the int range.
    int findFirstKey (int first, int last, bool black)
    {
        for (std::int64_t note = first; note <= last && note < (std::int64_t) first + 12; ++note)
            if (isBlackKey ((int) note) == black)
                return (int) note;
        // Reached when last is below first, or when a short range lacks the colour, such as 60..60
        // for black.
        return -1;
    }
}

int findFirstWhiteKey (int first, int last)
{
    return findFirstKey (first, last, false);
}

int findFirstBlackKey (int first, int last)
{
    return findFirstKey (first, last, true);
}

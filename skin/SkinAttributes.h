#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  The one way every skin reader turns attribute text into values.

    Skin documents are outside input: every number read here is finite and inside a range a
    component can take, so no reader passes NaN, 1e30 or a negative size on to setBounds.
    All functions are stateless; any thread. */

namespace SkinLimits
{
    /** The largest width, height or coordinate magnitude a skin may give a widget (pixels). It
        matches the largest image a skin may hold. */
    constexpr int maxExtent = 16384;
}

//==============================================================================
// Plain text conversions

/** Integer as skins have always read it: leading blanks, an optional '-', then the leading
    digits; no digits give 0. Unlike a plain accumulation it saturates instead of wrapping, so
    "99999999999" reads as the largest int, never as a negative number. */
int parseIntText (const juce::String& text) noexcept;

/** True for text whose integer value is not 0, or whose trimmed text is "true" or "yes" in any
    letter case; false otherwise (also for empty text). */
bool parseBoolText (const juce::String& text);

/** A colour written as hexadecimal AARRGGBB; characters that are not hex digits are skipped, so
    "#FFFF0000" and "FFFF0000" are both opaque red. Six digits leave the alpha byte 0: the colour
    is fully transparent. Existing skins rely on that reading, so it is kept; skins of our own
    always write all eight digits (see formatColourText). */
juce::Colour parseColourText (const juce::String& text) noexcept;

/** The eight-digit form parseColourText reads back to the same colour. */
juce::String formatColourText (juce::Colour colour);

/** A floating-point number limited to [minValue, maxValue]; non-finite text or no number gives
    fallback (itself limited). */
double parseDoubleText (const juce::String& text, double fallback, double minValue, double maxValue) noexcept;

/** The ';'-separated tokens of a list attribute; empty tokens count as tokens. */
juce::StringArray splitListText (const juce::String& text);

//==============================================================================
// Structured attribute values

/** (a << 16) | (b << 8) | c for "a.b.c", each number cut to its low byte. */
int parseVersionNumber (const juce::String& text);

/** The GUI document version this code reads: parseVersionNumber ("1.1.1"), 0x10101. */
int getCurrentGuiVersion();

/** juce::Justification flags for a justification name (exact, case-sensitive); an empty or
    unknown name gives topLeft (9). */
int parseJustification (const juce::String& name);

/** Empty text: 0 on every side; one number: that number on all four sides; a list: its first
    four tokens as top, left, bottom, right (missing ones 0). Each side is limited to
    [-maxExtent, maxExtent]. */
juce::BorderSize<int> parseBorder (const juce::String& text);

/** Empty text: 0..0; one number n: n..n; a list: its first two tokens a, b as min..max. */
juce::Range<int> parseRange (const juce::String& text);

//==============================================================================
// Reading attributes of a skin element (a missing attribute reads as 0, false or empty)

int  readIntAttribute (const juce::ValueTree& element, const juce::Identifier& name);
bool readBoolAttribute (const juce::ValueTree& element, const juce::Identifier& name);
juce::Colour readColourAttribute (const juce::ValueTree& element, const juce::Identifier& name);

/** A position ("x", "y"): limited to [-maxExtent, maxExtent]. */
int readCoordinateAttribute (const juce::ValueTree& element, const juce::Identifier& name);

/** A size ("w", "h"): limited to [0, maxExtent]; a negative size reads as 0. */
int readSizeAttribute (const juce::ValueTree& element, const juce::Identifier& name);

/** A floating-point attribute limited to [minValue, maxValue]; missing or non-finite: fallback. */
double readDoubleAttribute (const juce::ValueTree& element, const juce::Identifier& name,
                            double fallback, double minValue, double maxValue);

/** "x", "y", "w", "h" as limited by the readers above. */
juce::Rectangle<int> readBoundsAttributes (const juce::ValueTree& element);

//==============================================================================
// Multi-line label texts ("first;second" is two lines)

/** Sets the label's text to the ';'-separated pieces joined by newlines, without a change
    message; returns the number of lines (0 for empty text). Message thread. */
int setLabelTextLines (juce::Label& label, const juce::String& text);

/** As setLabelTextLines, and stores in widestLine the widest piece in font (0 when none). */
int setLabelTextLinesMeasured (juce::Label& label, const juce::String& text,
                               const juce::Font& font, float& widestLine);

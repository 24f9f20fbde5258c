#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's own typefaces (DejaVu Sans, DejaVu Sans Bold and DejaVu Sans Mono, compiled into
    the program) and the shared fonts made from them. They are made once, on first use, and live
    for the process. All of the program's text is drawn with them or with the fonts a skin
    carries: nothing here asks the system for its fonts, which would make the toolkit read every
    installed font file first (only a character none of them has is looked up, SystemFontFallback).
    Any thread after the first call, which the look-and-feel makes on the message thread. */
class EmbeddedFonts
{
public:
    static juce::Typeface::Ptr getDefaultTypeface();
    static juce::Typeface::Ptr getBoldTypeface();
    /** What the toolkit's default monospaced family draws with. */
    static juce::Typeface::Ptr getMonospacedTypeface();

    /** The default typeface at the toolkit's default height (14). */
    static const juce::Font& defaultFont();
    static const juce::Font& boldFont();
    /** Labels, tooltips and the pickers of enumeration displays. */
    static const juce::Font& labelFont();
    /** Text buttons, toggle buttons and tabs. */
    static const juce::Font& buttonFont();

    /** The typeface that draws font, whatever family it names: the embedded typeface of the same
        weight, or the monospaced one for the toolkit's default monospaced family. */
    static juce::Typeface::Ptr typefaceFor (const juce::Font& font);

    /** An embedded font of that height and style flags. */
    static juce::Font makeFont (float height, int styleFlags = juce::Font::plain);

    /** font with these style flags; an embedded font stays on the embedded typefaces (bold on
        the bold one) instead of being looked up by name again. */
    static juce::Font withStyle (const juce::Font& font, int styleFlags);

private:
    EmbeddedFonts() = delete;
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's own typefaces (DejaVu Sans and DejaVu Sans Bold, compiled into the program) and
    the shared fonts made from them. They are made once, on first use, and live for the process;
    the embedded typeface is never installed as the toolkit's default sans-serif face. Any thread
    after the first call, which the look-and-feel makes on the message thread. */
class EmbeddedFonts
{
public:
    static juce::Typeface::Ptr getDefaultTypeface();
    static juce::Typeface::Ptr getBoldTypeface();

    /** The default typeface at the toolkit's default height (14). */
    static const juce::Font& defaultFont();
    static const juce::Font& boldFont();
    /** Labels, tooltips and the pickers of enumeration displays. */
    static const juce::Font& labelFont();
    /** Text buttons, toggle buttons and tabs. */
    static const juce::Font& buttonFont();

    /** The typeface that draws font. A family this system lacks ("Tahoma" on Linux) resolves to
        the embedded typeface of the same weight, never to an empty face without glyphs; the
        default placeholder names and installed families resolve as the toolkit does. */
    static juce::Typeface::Ptr typefaceFor (const juce::Font& font);

    /** A font of that family, height and style flags; the embedded typeface when the system
        lacks the family. */
    static juce::Font makeFont (const juce::String& family, float height, int styleFlags = juce::Font::plain);

    /** font with these style flags; an embedded font stays on the embedded typefaces (bold on
        the bold one) instead of being looked up by name again. */
    static juce::Font withStyle (const juce::Font& font, int styleFlags);

    /** Whether the system can draw this family itself. */
    static bool systemHasFamily (const juce::String& family);

private:
    EmbeddedFonts() = delete;
};

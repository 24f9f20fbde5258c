#pragma once

/*  Vector pictures of the editor's own windows, as SVG text drawn in pure black so their users
    recolour them (createDrawableFromSvgText, then Drawable::replaceColour). Any thread. */
namespace EditorIconText
{
    /** A knob with its pointer, in a 32 x 32 view box: the parameter of an info panel. */
    extern const char* const dial;
    /** A five-pin DIN connector, in a 32 x 32 view box: the MIDI section of an info panel. */
    extern const char* const midiConnector;
    /** Carets in a 32 x 10 view box: collapsed (pointing down) and expanded (pointing up). */
    extern const char* const caretDown;
    extern const char* const caretUp;
    /** The framework's About picture, in a 1000 x 1000 view box: a room seen from above with two
        speakers, two microphones and the paths of their reflections, on a dark disc. */
    extern const char* const aboutLogo;
}

#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/*  Vector icons the program carries as SVG text. They are drawn in pure black with no fill
    colour of their own, so their users recolour them (Drawable::replaceColour) to the theme. */

/** Parses SVG text stored in the program. Null unless the text's root element is "svg" (the
    rest of the text is then not parsed) and the whole document parses. Any thread. */
std::unique_ptr<juce::Drawable> createDrawableFromSvgText (const char* text, size_t numBytes);

/** The same for a null-terminated text. */
std::unique_ptr<juce::Drawable> createDrawableFromSvgText (const char* text);

namespace SvgIconText
{
    /** A push-pin with its needle down, in a 384 x 512 view box. */
    extern const char* const pin;
    /** A heart in a 512 x 512 view box. */
    extern const char* const heart;
}

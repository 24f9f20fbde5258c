#pragma once

#include <functional>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <juce_core/juce_core.h>

/** The system's fonts, for the characters the program's own faces lack (a preset named in
    Chinese, say): a face that has the character is found in the font list fontconfig gives and
    read with FreeType. Only a missing character ever asks: the editor's text is otherwise drawn
    from the faces in memory, and the system's font list is never read at start-up. The list is
    read once, on the first missing character; each character is then looked up once, in time
    that does not grow with the characters looked up before.

    Any thread: lookups and glyph loads run under one lock of their own. */
namespace SystemFontFallback
{
/** Calls use with a system face that has character (bold preferred when bold is set) and the
    glyph's index in it, under the fallback's lock, and returns what use returned; false without
    calling it when no face of the system has the character. */
bool withGlyph (juce::juce_wchar character, bool bold, const std::function<bool (FT_Face, FT_UInt)>& use);

/** How many characters were looked up in the system's fonts (tests compare counts). */
int getNumSystemLookups() noexcept;
} // namespace SystemFontFallback

#pragma once

#include <fontconfig/fontconfig.h>

/** The few fontconfig functions the system-font fallback calls, opened at run time the first time
    a character is missing from every face the program carries. The module does not link
    fontconfig: a host that never draws such a character never loads it, and a system without it
    loads the plug-in all the same and draws those characters as the missing-glyph box.

    Only the header's types are used at build time; the functions come from the library found at
    run time under its versioned name (the one ABI fontconfig has kept since 2.0). */
struct FontconfigLibrary
{
    decltype (&FcInitLoadConfigAndFonts) initLoadConfigAndFonts = nullptr;
    decltype (&FcConfigDestroy) configDestroy = nullptr;
    decltype (&FcPatternCreate) patternCreate = nullptr;
    decltype (&FcPatternDestroy) patternDestroy = nullptr;
    decltype (&FcPatternAddBool) patternAddBool = nullptr;
    decltype (&FcPatternAddInteger) patternAddInteger = nullptr;
    decltype (&FcPatternGetCharSet) patternGetCharSet = nullptr;
    decltype (&FcPatternGetString) patternGetString = nullptr;
    decltype (&FcPatternGetInteger) patternGetInteger = nullptr;
    decltype (&FcConfigSubstitute) configSubstitute = nullptr;
    decltype (&FcDefaultSubstitute) defaultSubstitute = nullptr;
    decltype (&FcFontSort) fontSort = nullptr;
    decltype (&FcFontSetDestroy) fontSetDestroy = nullptr;
    decltype (&FcCharSetFirstPage) charSetFirstPage = nullptr;
    decltype (&FcCharSetNextPage) charSetNextPage = nullptr;

    /** The library, opened on the first call and kept for the life of the process (it is never
        closed: a host may use it too, and what it maps stays valid); null when the system has no
        fontconfig or it lacks one of these functions.

        Any thread: the first call opens it under a lock of its own. */
    static const FontconfigLibrary* get();
};

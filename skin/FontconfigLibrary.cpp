#include "skin/FontconfigLibrary.h"

#include <dlfcn.h>

namespace
{
template <typename Function>
bool resolve (void* handle, const char* name, Function& function)
{
    function = reinterpret_cast<Function> (dlsym (handle, name));
    return function != nullptr;
}

/** Null when the library or one of its functions is missing. */
const FontconfigLibrary* open()
{
    // Kept local to the plug-in's lookups: the host's own copy of fontconfig, when it has one,
    // is the same library, shared, and its symbols stay out of the global namespace.
    void* handle = dlopen ("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return nullptr;

    static FontconfigLibrary library;
    auto& l = library;
    const bool complete = resolve (handle, "FcInitLoadConfigAndFonts", l.initLoadConfigAndFonts)
                       && resolve (handle, "FcConfigDestroy", l.configDestroy)
                       && resolve (handle, "FcPatternCreate", l.patternCreate)
                       && resolve (handle, "FcPatternDestroy", l.patternDestroy)
                       && resolve (handle, "FcPatternAddBool", l.patternAddBool)
                       && resolve (handle, "FcPatternAddInteger", l.patternAddInteger)
                       && resolve (handle, "FcPatternGetCharSet", l.patternGetCharSet)
                       && resolve (handle, "FcPatternGetString", l.patternGetString)
                       && resolve (handle, "FcPatternGetInteger", l.patternGetInteger)
                       && resolve (handle, "FcConfigSubstitute", l.configSubstitute)
                       && resolve (handle, "FcDefaultSubstitute", l.defaultSubstitute)
                       && resolve (handle, "FcFontSort", l.fontSort)
                       && resolve (handle, "FcFontSetDestroy", l.fontSetDestroy)
                       && resolve (handle, "FcCharSetFirstPage", l.charSetFirstPage)
                       && resolve (handle, "FcCharSetNextPage", l.charSetNextPage);
    if (! complete)
    {
        dlclose (handle);
        return nullptr;
    }
    return &library;
}
} // namespace

const FontconfigLibrary* FontconfigLibrary::get()
{
    static const FontconfigLibrary* const library = open(); // thread-safe static initialisation
    return library;
}

#include "skin/SystemFontFallback.h"

#include <fontconfig/fontconfig.h>

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

namespace
{
struct OpenFace
{
    juce::String file;
    int index = 0;
    bool servesRegular = false, servesBold = false; // the styles fontconfig chose it for
    FT_Face face = nullptr;

    bool serves (bool bold) const noexcept { return bold ? servesBold : servesRegular; }
    void markServing (bool bold) noexcept { (bold ? servesBold : servesRegular) = true; }
};

/** The faces opened so far and what each character was answered with; they live for the process. */
struct Fallback
{
    ~Fallback()
    {
        for (auto& open : faces)
            FT_Done_Face (open.face);
        if (library != nullptr)
            FT_Done_FreeType (library);
    }

    std::mutex lock;
    FT_Library library = nullptr;
    std::vector<OpenFace> faces;
    std::map<std::pair<juce::juce_wchar, bool>, FT_Face> answers; // null: no face of the system has it
};

Fallback& fallback()
{
    static Fallback instance;
    return instance;
}

std::atomic<int> systemLookups { 0 };

FT_Face openFace (Fallback& state, const juce::String& file, int index, bool bold)
{
    for (auto& open : state.faces)
        if (open.file == file && open.index == index)
        {
            open.markServing (bold);
            return open.face;
        }

    if (state.library == nullptr && FT_Init_FreeType (&state.library) != 0)
        return nullptr;

    FT_Face face = nullptr;
    if (FT_New_Face (state.library, file.toRawUTF8(), index, &face) != 0)
        return nullptr;

    if (! FT_IS_SCALABLE (face) || face->ascender - face->descender <= 0)
    {
        FT_Done_Face (face);
        return nullptr;
    }

    FT_Select_Charmap (face, FT_ENCODING_UNICODE);
    OpenFace open { file, index, false, false, face };
    open.markServing (bold);
    state.faces.push_back (open);
    return face;
}

/** The best scalable face of the system that has the character, in fontconfig's order for the
    weight asked for. */
FT_Face askFontconfig (Fallback& state, juce::juce_wchar character, bool bold)
{
    ++systemLookups;
    FT_Face found = nullptr;

    auto* charset = FcCharSetCreate();
    auto* pattern = FcPatternCreate();
    if (charset == nullptr || pattern == nullptr)
    {
        if (charset != nullptr)
            FcCharSetDestroy (charset);
        if (pattern != nullptr)
            FcPatternDestroy (pattern);
        return nullptr;
    }

    FcCharSetAddChar (charset, (FcChar32) character);
    FcPatternAddCharSet (pattern, FC_CHARSET, charset);
    FcPatternAddBool (pattern, FC_SCALABLE, FcTrue);
    FcPatternAddInteger (pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcConfigSubstitute (nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute (pattern);

    FcResult result = FcResultNoMatch;
    if (auto* fonts = FcFontSort (nullptr, pattern, FcTrue, nullptr, &result))
    {
        for (int i = 0; i < fonts->nfont && found == nullptr; ++i)
        {
            auto* font = fonts->fonts[i];
            FcCharSet* covered = nullptr;
            FcChar8* file = nullptr;
            int index = 0;

            if (FcPatternGetCharSet (font, FC_CHARSET, 0, &covered) != FcResultMatch
                || ! FcCharSetHasChar (covered, (FcChar32) character)
                || FcPatternGetString (font, FC_FILE, 0, &file) != FcResultMatch)
                continue;

            FcPatternGetInteger (font, FC_INDEX, 0, &index);
            if (auto* face = openFace (state, juce::String::fromUTF8 (reinterpret_cast<const char*> (file)), index, bold);
                face != nullptr && FT_Get_Char_Index (face, (FT_ULong) character) != 0)
                found = face;
        }

        FcFontSetDestroy (fonts);
    }

    FcPatternDestroy (pattern);
    FcCharSetDestroy (charset);
    return found;
}
} // namespace

bool SystemFontFallback::withGlyph (juce::juce_wchar character, bool bold, const std::function<bool (FT_Face, FT_UInt)>& use)
{
    auto& state = fallback();
    const std::lock_guard<std::mutex> guard (state.lock);

    FT_Face face = nullptr;
    const auto key = std::make_pair (character, bold);

    if (const auto known = state.answers.find (key); known != state.answers.end())
        face = known->second;
    else
    {
        // A face opened for an earlier character often has this one too (the rest of a name).
        for (const auto& open : state.faces)
            if (open.serves (bold) && FT_Get_Char_Index (open.face, (FT_ULong) character) != 0)
            {
                face = open.face;
                break;
            }

        if (face == nullptr)
            face = askFontconfig (state, character, bold);

        state.answers[key] = face;
    }

    return face != nullptr && use (face, FT_Get_Char_Index (face, (FT_ULong) character));
}

int SystemFontFallback::getNumSystemLookups() noexcept
{
    return systemLookups.load();
}

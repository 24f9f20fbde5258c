#include "skin/SystemFontFallback.h"

#include "skin/FontconfigLibrary.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
/** Which characters a font has, kept as fontconfig hands them out: pages of 256 characters, one
    bit each, found by the page's first character. Answers in constant time. */
class CharacterCoverage
{
public:
    using PageBits = std::array<FcChar32, FC_CHARSET_MAP_SIZE>;

    void addPage (FcChar32 pageStart, const FcChar32* bits)
    {
        auto& page = pages[pageStart];
        for (size_t i = 0; i < page.size(); ++i)
            page[i] |= bits[i];
    }

    void add (const CharacterCoverage& other)
    {
        for (const auto& [pageStart, bits] : other.pages)
            addPage (pageStart, bits.data());
    }

    bool has (juce::juce_wchar character) const
    {
        const auto code = (FcChar32) character;
        const auto page = pages.find (code & ~(FcChar32) 0xff);
        return page != pages.end() && (page->second[(code & 0xff) >> 5] & ((FcChar32) 1 << (code & 31))) != 0;
    }

private:
    std::unordered_map<FcChar32, PageBits> pages;
};

/** A font file of the system, opened with FreeType the first time one of its characters is drawn. */
struct SystemFont
{
    juce::String file;
    int index = 0;
    CharacterCoverage coverage;
    FT_Face face = nullptr;
    bool opened = false; // face stays null when FreeType could not use the file
};

/** The system's fonts as fontconfig lists them, read once, and what each character was answered
    with; they live for the process.

    fontconfig itself holds nothing between lookups: the list is read through a configuration of
    our own that is destroyed at once (the process's default configuration is the host's too, and
    parts of it are kept where a leak checker cannot see them), and every character is answered
    from the copy kept here. */
struct Fallback
{
    ~Fallback()
    {
        for (auto& font : fonts)
            if (font.face != nullptr)
                FT_Done_Face (font.face);
        if (library != nullptr)
            FT_Done_FreeType (library);
    }

    std::mutex lock;
    FT_Library library = nullptr;
    bool listRead = false;
    std::vector<SystemFont> fonts;
    std::array<std::vector<size_t>, 2> preferred; // font indexes in fontconfig's order, regular then bold
    CharacterCoverage anyFont;
    std::unordered_map<std::uint64_t, FT_Face> answers; // null: no font of the system has it
};

Fallback& fallback()
{
    static Fallback instance;
    return instance;
}

std::atomic<int> systemLookups { 0 };

CharacterCoverage coverageOf (const FontconfigLibrary& fc, FcCharSet* charset)
{
    CharacterCoverage coverage;
    FcChar32 bits[FC_CHARSET_MAP_SIZE] {};
    FcChar32 next = 0;
    for (auto pageStart = fc.charSetFirstPage (charset, bits, &next); pageStart != FC_CHARSET_DONE;
         pageStart = fc.charSetNextPage (charset, bits, &next))
        coverage.addPage (pageStart, bits);
    return coverage;
}

/** Appends the system's scalable fonts to state.fonts (each file and face once) and their order
    of preference for the weight to state.preferred. The order is fontconfig's for a text of that
    weight: asked with the character itself, it puts the fonts that have it first and keeps this
    order among them, so the first font here that has a character is the one it would choose. */
void readFontList (const FontconfigLibrary& fc, FcConfig* config, bool bold, Fallback& state,
                   std::map<std::pair<juce::String, int>, size_t>& known)
{
    auto* pattern = fc.patternCreate();
    if (pattern == nullptr)
        return;

    fc.patternAddBool (pattern, FC_SCALABLE, FcTrue);
    fc.patternAddInteger (pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    fc.configSubstitute (config, pattern, FcMatchPattern);
    fc.defaultSubstitute (pattern);

    FcResult result = FcResultNoMatch;
    if (auto* list = fc.fontSort (config, pattern, FcFalse, nullptr, &result))
    {
        for (int i = 0; i < list->nfont; ++i)
        {
            auto* font = list->fonts[i];
            FcCharSet* charset = nullptr;
            FcChar8* file = nullptr;
            int index = 0;
            if (fc.patternGetCharSet (font, FC_CHARSET, 0, &charset) != FcResultMatch
                || fc.patternGetString (font, FC_FILE, 0, &file) != FcResultMatch)
                continue;
            fc.patternGetInteger (font, FC_INDEX, 0, &index);

            auto key = std::make_pair (juce::String::fromUTF8 (reinterpret_cast<const char*> (file)), index);
            auto [entry, isNew] = known.try_emplace (key, state.fonts.size());
            if (isNew)
            {
                SystemFont added;
                added.file = key.first;
                added.index = index;
                added.coverage = coverageOf (fc, charset);
                state.anyFont.add (added.coverage);
                state.fonts.push_back (std::move (added));
            }
            state.preferred[bold ? 1 : 0].push_back (entry->second);
        }

        fc.fontSetDestroy (list);
    }

    fc.patternDestroy (pattern);
}

void readFontLists (Fallback& state)
{
    state.listRead = true;
    const auto* fc = FontconfigLibrary::get();
    if (fc == nullptr)
        return;

    auto* config = fc->initLoadConfigAndFonts();
    if (config == nullptr)
        return;

    std::map<std::pair<juce::String, int>, size_t> known;
    readFontList (*fc, config, false, state, known);
    readFontList (*fc, config, true, state, known);
    fc->configDestroy (config);
}

FT_Face faceOf (Fallback& state, SystemFont& font)
{
    if (font.opened)
        return font.face;
    font.opened = true;

    if (state.library == nullptr && FT_Init_FreeType (&state.library) != 0)
        return nullptr;

    FT_Face face = nullptr;
    if (FT_New_Face (state.library, font.file.toRawUTF8(), font.index, &face) != 0)
        return nullptr;

    if (! FT_IS_SCALABLE (face) || face->ascender - face->descender <= 0)
    {
        FT_Done_Face (face);
        return nullptr;
    }

    FT_Select_Charmap (face, FT_ENCODING_UNICODE);
    font.face = face;
    return face;
}

/** The most preferred scalable face of the system that has the character: a walk over the
    system's fonts (a count that does not grow with the characters asked before), skipped for a
    character none of them has. */
FT_Face findFace (Fallback& state, juce::juce_wchar character, bool bold)
{
    ++systemLookups;
    if (! state.listRead)
        readFontLists (state);

    if (! state.anyFont.has (character))
        return nullptr;

    for (auto fontIndex : state.preferred[bold ? 1 : 0])
    {
        auto& font = state.fonts[fontIndex];
        if (! font.coverage.has (character))
            continue;
        if (auto* face = faceOf (state, font); face != nullptr && FT_Get_Char_Index (face, (FT_ULong) character) != 0)
            return face;
    }
    return nullptr;
}
} // namespace

bool SystemFontFallback::withGlyph (juce::juce_wchar character, bool bold, const std::function<bool (FT_Face, FT_UInt)>& use)
{
    auto& state = fallback();
    const std::lock_guard<std::mutex> guard (state.lock);

    const auto key = ((std::uint64_t) (std::uint32_t) character << 1) | (bold ? 1u : 0u);
    auto known = state.answers.find (key);
    if (known == state.answers.end())
        known = state.answers.emplace (key, findFace (state, character, bold)).first;

    auto* face = known->second;
    return face != nullptr && use (face, FT_Get_Char_Index (face, (FT_ULong) character));
}

int SystemFontFallback::getNumSystemLookups() noexcept
{
    return systemLookups.load();
}

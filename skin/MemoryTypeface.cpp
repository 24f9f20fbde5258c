#include "skin/MemoryTypeface.h"

#include "skin/SystemFontFallback.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <atomic>
#include <mutex>

namespace
{
/** One FreeType library for the process; faces made from it are created under its lock. */
struct Library
{
    Library() { FT_Init_FreeType (&handle); }
    ~Library() { FT_Done_FreeType (handle); }

    FT_Library handle = nullptr;
    std::mutex lock;
};

Library& library()
{
    static Library instance;
    return instance;
}

std::atomic<int> facesCreated { 0 };

/** Kerning is looked up against the characters up to here: the Latin letters and their
    accented forms, where the fonts we carry have their pairs. Further pairs would cost every
    first use of a glyph a walk over the whole character map. */
constexpr FT_ULong lastKernedCharacter = 0x24f;

/** FreeType outlines (y up, font units) become paths in units of the font height with y down,
    the toolkit's glyph space. */
struct OutlineToPath
{
    static int moveTo (const FT_Vector* to, void* user)
    {
        auto& self = *static_cast<OutlineToPath*> (user);
        if (! self.path.isEmpty())
            self.path.closeSubPath();
        self.path.startNewSubPath (self.x (to), self.y (to));
        return 0;
    }

    static int lineTo (const FT_Vector* to, void* user)
    {
        auto& self = *static_cast<OutlineToPath*> (user);
        self.path.lineTo (self.x (to), self.y (to));
        return 0;
    }

    static int conicTo (const FT_Vector* control, const FT_Vector* to, void* user)
    {
        auto& self = *static_cast<OutlineToPath*> (user);
        self.path.quadraticTo (self.x (control), self.y (control), self.x (to), self.y (to));
        return 0;
    }

    static int cubicTo (const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
    {
        auto& self = *static_cast<OutlineToPath*> (user);
        self.path.cubicTo (self.x (c1), self.y (c1), self.x (c2), self.y (c2), self.x (to), self.y (to));
        return 0;
    }

    float x (const FT_Vector* v) const { return (float) v->x * scale; }
    float y (const FT_Vector* v) const { return -(float) v->y * scale; }

    float scale;
    juce::Path path;
};
} // namespace

struct MemoryTypeface::Face
{
    ~Face()
    {
        if (face != nullptr)
        {
            const std::lock_guard<std::mutex> guard (library().lock);
            FT_Done_Face (face);
        }
    }

    juce::MemoryBlock bytes; // FreeType reads the face from here for its whole life
    FT_Face face = nullptr;
    float scale = 1.0f;      // font units to units of the font height
};

juce::Typeface::Ptr MemoryTypeface::create (const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return nullptr;

    auto face = std::make_unique<Face>();
    face->bytes.append (data, size);
    {
        auto& lib = library();
        const std::lock_guard<std::mutex> guard (lib.lock);
        if (lib.handle == nullptr
            || FT_New_Memory_Face (lib.handle, static_cast<const FT_Byte*> (face->bytes.getData()),
                                   (FT_Long) face->bytes.getSize(), 0, &face->face) != 0)
            return nullptr;
    }

    auto* ft = face->face;
    if (FT_Select_Charmap (ft, FT_ENCODING_UNICODE) != 0 && ft->num_charmaps > 0)
        FT_Set_Charmap (ft, ft->charmaps[0]);

    const auto height = (float) (ft->ascender - ft->descender);
    if (! FT_IS_SCALABLE (ft) || height <= 0.0f)
        return nullptr;

    face->scale = 1.0f / height;
    ++facesCreated;
    return new MemoryTypeface (std::move (face));
}

MemoryTypeface::MemoryTypeface (std::unique_ptr<Face> f) : face (std::move (f))
{
    auto* ft = face->face;
    setCharacteristics (juce::String::fromUTF8 (ft->family_name != nullptr ? ft->family_name : ""),
                        juce::String::fromUTF8 (ft->style_name != nullptr ? ft->style_name : "Regular"),
                        (float) ft->ascender * face->scale, L' ');
}

MemoryTypeface::~MemoryTypeface() = default;

int MemoryTypeface::getNumFacesCreated() noexcept
{
    return facesCreated.load();
}

namespace
{
/** The glyph's outline in units of the font height (y down) and its advance; false when FreeType
    cannot give an outline. */
bool loadOutline (FT_Face ft, FT_UInt glyphIndex, float scale, juce::Path& path, float& advance)
{
    if (FT_Load_Glyph (ft, glyphIndex, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING) != 0
        || ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;

    OutlineToPath outline { scale, {} };
    FT_Outline_Funcs funcs {};
    funcs.move_to = &OutlineToPath::moveTo;
    funcs.line_to = &OutlineToPath::lineTo;
    funcs.conic_to = &OutlineToPath::conicTo;
    funcs.cubic_to = &OutlineToPath::cubicTo;
    if (FT_Outline_Decompose (&ft->glyph->outline, &funcs, &outline) != 0)
        return false;
    if (! outline.path.isEmpty())
        outline.path.closeSubPath();

    path = std::move (outline.path);
    advance = (float) ft->glyph->metrics.horiAdvance * scale;
    return true;
}
} // namespace

bool MemoryTypeface::loadGlyphIfPossible (juce::juce_wchar character)
{
    const juce::ScopedLock lock (glyphLock);
    auto* ft = face->face;
    const auto glyphIndex = FT_Get_Char_Index (ft, (FT_ULong) character);

    // A character this face lacks (a name typed in another script) is drawn from a face of the
    // system that has it, at the same size relative to the font height. Control characters
    // draw as the box.
    const bool isControl = character <= 0x20 || (character >= 0x7f && character < 0xa0);
    if (glyphIndex == 0 && ! isControl)
    {
        const bool bold = (ft->style_flags & FT_STYLE_FLAG_BOLD) != 0;
        const bool fromSystem = SystemFontFallback::withGlyph (character, bold, [this, character] (FT_Face other, FT_UInt otherIndex)
        {
            juce::Path path;
            float advance = 0.0f;
            if (! loadOutline (other, otherIndex, 1.0f / (float) (other->ascender - other->descender), path, advance))
                return false;
            addGlyph (character, path, advance);
            return true;
        });

        if (fromSystem)
            return true;
    }

    // Otherwise glyph 0, the font's own missing-glyph box, stands for it.
    juce::Path path;
    float advance = 0.0f;
    if (! loadOutline (ft, glyphIndex, face->scale, path, advance))
        return false;

    addGlyph (character, path, advance);

    if (FT_HAS_KERNING (ft) && (FT_ULong) character <= lastKernedCharacter)
    {
        FT_UInt otherIndex = 0;
        for (auto other = FT_Get_First_Char (ft, &otherIndex); otherIndex != 0 && other <= lastKernedCharacter;
             other = FT_Get_Next_Char (ft, other, &otherIndex))
        {
            FT_Vector kerning {};
            if (FT_Get_Kerning (ft, glyphIndex, otherIndex, FT_KERNING_UNSCALED, &kerning) == 0 && kerning.x != 0)
                addKerningPair (character, (juce::juce_wchar) other, (float) kerning.x * face->scale);
        }
    }

    return true;
}

#include "skin/MemoryTypeface.h"

#include "skin/SystemFontFallback.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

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

/** A character's outline and advance in units of the font height, and the kerning after it
    towards the characters that may follow it, ordered by character. Never changed once stored. */
struct MemoryTypeface::Glyph
{
    juce::Path path;
    float advance = 0.0f;
    std::vector<std::pair<juce::juce_wchar, float>> kerning;

    /** The advance before the next character (0 at the end of the text). */
    float spacingBefore (juce::juce_wchar next) const noexcept
    {
        if (next == 0 || kerning.empty())
            return advance;
        const auto pair = std::lower_bound (kerning.begin(), kerning.end(), next,
                                            [] (const auto& entry, juce::juce_wchar c) { return entry.first < c; });
        return pair != kerning.end() && pair->first == next ? advance + pair->second : advance;
    }
};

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
    float ascent = 1.0f;     // in units of the font height

    // The glyphs loaded so far. Elements keep their address while the table grows, so a glyph
    // found under the lock can be read after it.
    std::unordered_map<juce::juce_wchar, Glyph> glyphs;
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
    face->ascent = (float) ft->ascender * face->scale;
    ++facesCreated;
    return new MemoryTypeface (std::move (face));
}

MemoryTypeface::MemoryTypeface (std::unique_ptr<Face> f)
    : juce::Typeface (juce::String::fromUTF8 (f->face->family_name != nullptr ? f->face->family_name : ""),
                      juce::String::fromUTF8 (f->face->style_name != nullptr ? f->face->style_name : "Regular")),
      face (std::move (f))
{
}

MemoryTypeface::~MemoryTypeface() = default;

int MemoryTypeface::getNumFacesCreated() noexcept
{
    return facesCreated.load();
}

float MemoryTypeface::getAscent() const { return face->ascent; }
float MemoryTypeface::getDescent() const { return 1.0f - face->ascent; }
float MemoryTypeface::getHeightToPointsFactor() const { return face->ascent; }

float MemoryTypeface::getStringWidth (const juce::String& text)
{
    const juce::ScopedLock lock (glyphLock);
    float width = 0.0f;
    for (auto t = text.getCharPointer(); ! t.isEmpty();)
    {
        const auto character = t.getAndAdvance();
        width += glyphFor (character).spacingBefore (*t);
    }
    return width;
}

void MemoryTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets)
{
    const juce::ScopedLock lock (glyphLock);
    float x = 0.0f;
    xOffsets.add (x);
    for (auto t = text.getCharPointer(); ! t.isEmpty();)
    {
        const auto character = t.getAndAdvance();
        x += glyphFor (character).spacingBefore (*t);
        glyphs.add ((int) character);
        xOffsets.add (x);
    }
}

bool MemoryTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    const juce::ScopedLock lock (glyphLock);
    path = glyphFor ((juce::juce_wchar) glyphNumber).path;
    return true;
}

juce::EdgeTable* MemoryTypeface::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float)
{
    const Glyph* glyph = nullptr;
    {
        const juce::ScopedLock lock (glyphLock);
        glyph = &glyphFor ((juce::juce_wchar) glyphNumber);
    }

    if (glyph->path.isEmpty())
        return nullptr;
    return new juce::EdgeTable (glyph->path.getBoundsTransformed (transform).getSmallestIntegerContainer().expanded (1, 0),
                                glyph->path, transform);
}

const MemoryTypeface::Glyph& MemoryTypeface::glyphFor (juce::juce_wchar character)
{
    if (const auto known = face->glyphs.find (character); known != face->glyphs.end())
        return known->second;
    return face->glyphs.emplace (character, loadGlyph (character)).first->second;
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

MemoryTypeface::Glyph MemoryTypeface::loadGlyph (juce::juce_wchar character)
{
    Glyph glyph;
    auto* ft = face->face;
    const auto glyphIndex = FT_Get_Char_Index (ft, (FT_ULong) character);

    // A character this face lacks (a name typed in another script) is drawn from a face of the
    // system that has it, at the same size relative to the font height. Control characters
    // draw as the box.
    const bool isControl = character <= 0x20 || (character >= 0x7f && character < 0xa0);
    if (glyphIndex == 0 && ! isControl)
    {
        const bool bold = (ft->style_flags & FT_STYLE_FLAG_BOLD) != 0;
        const bool fromSystem = SystemFontFallback::withGlyph (character, bold, [&glyph] (FT_Face other, FT_UInt otherIndex)
        {
            return loadOutline (other, otherIndex, 1.0f / (float) (other->ascender - other->descender), glyph.path, glyph.advance);
        });

        if (fromSystem)
            return glyph;
    }

    // Otherwise glyph 0, the font's own missing-glyph box, stands for it. A glyph FreeType cannot
    // outline (a damaged font a skin carries) draws nothing and takes no room.
    if (! loadOutline (ft, glyphIndex, face->scale, glyph.path, glyph.advance))
        return {};

    if (FT_HAS_KERNING (ft) && (FT_ULong) character <= lastKernedCharacter)
    {
        FT_UInt otherIndex = 0;
        for (auto other = FT_Get_First_Char (ft, &otherIndex); otherIndex != 0 && other <= lastKernedCharacter;
             other = FT_Get_Next_Char (ft, other, &otherIndex))
        {
            FT_Vector kerning {};
            if (FT_Get_Kerning (ft, glyphIndex, otherIndex, FT_KERNING_UNSCALED, &kerning) == 0 && kerning.x != 0)
                glyph.kerning.emplace_back ((juce::juce_wchar) other, (float) kerning.x * face->scale);
        }
        std::sort (glyph.kerning.begin(), glyph.kerning.end()); // the order spacingBefore searches
    }

    return glyph;
}

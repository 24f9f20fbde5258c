#pragma once

#include <juce_graphics/juce_graphics.h>

/** A typeface read from font file bytes held in memory (a font compiled into the program or one a
    skin carries), its glyph outlines loaded one by one as text asks for them.

    The toolkit's own way to make a face from bytes first learns every font installed on the
    system, which costs a first editor tens to hundreds of milliseconds; this one reads only the
    bytes it is given. A character the font lacks is drawn from a face of the system that has
    it (SystemFontFallback, asked only then), else with the font's own missing-glyph shape.

    Each glyph loaded is kept by its character and found again in constant time: text in many
    scripts (a preset name of thousands of different characters) costs linearly in its length,
    where the toolkit's CustomTypeface searches its glyphs one by one for every character drawn.

    Any thread: glyphs are found and loaded under the face's own lock. */
class MemoryTypeface : public juce::Typeface
{
public:
    /** Null when the bytes hold no face FreeType can read. The bytes are copied. */
    static juce::Typeface::Ptr create (const void* data, size_t size);

    ~MemoryTypeface() override;

    /** How many faces this process has read from memory (tests and benchmarks compare counts). */
    static int getNumFacesCreated() noexcept;

    float getAscent() const override;
    float getDescent() const override;
    float getHeightToPointsFactor() const override;
    float getStringWidth (const juce::String& text) override;
    /** The glyph numbers are the characters themselves. */
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight) override;

private:
    struct Face;
    struct Glyph;

    explicit MemoryTypeface (std::unique_ptr<Face>);

    /** The glyph that draws character, loaded on first use; call with glyphLock held. */
    const Glyph& glyphFor (juce::juce_wchar character);
    Glyph loadGlyph (juce::juce_wchar character);

    std::unique_ptr<Face> face;
    juce::CriticalSection glyphLock;
};

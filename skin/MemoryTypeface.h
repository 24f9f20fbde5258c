#pragma once

#include <juce_graphics/juce_graphics.h>

/** A typeface read from font file bytes held in memory (a font compiled into the program or one a
    skin carries), its glyph outlines loaded one by one as text asks for them.

    The toolkit's own way to make a face from bytes first learns every font installed on the
    system, which costs a first editor tens to hundreds of milliseconds; this one reads only the
    bytes it is given. A character the font lacks is drawn from a face of the system that has
    it (SystemFontFallback, asked only then), else with the font's own missing-glyph shape.

    Any thread: glyphs load under the face's own lock. */
class MemoryTypeface : public juce::CustomTypeface
{
public:
    /** Null when the bytes hold no face FreeType can read. The bytes are copied. */
    static juce::Typeface::Ptr create (const void* data, size_t size);

    ~MemoryTypeface() override;

    /** How many faces this process has read from memory (tests and benchmarks compare counts). */
    static int getNumFacesCreated() noexcept;

protected:
    bool loadGlyphIfPossible (juce::juce_wchar character) override;

private:
    struct Face;

    explicit MemoryTypeface (std::unique_ptr<Face>);

    std::unique_ptr<Face> face;
    juce::CriticalSection glyphLock;
};

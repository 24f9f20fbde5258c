// The editor's text never makes the toolkit read the system's font files: a first editor would
// pay for reading every installed font before it shows.
#include "editor/KorvalinEditor.h"
#include "effect/Korvalin.h"
#include "skin/DefaultLookAndFeel.h"
#include "skin/EmbeddedFonts.h"
#include "skin/MemoryTypeface.h"
#include "skin/SystemFontFallback.h"
#include "tests/support/DoublingCost.h"
#include "tests/support/KorvalinInstance.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestDataFolders.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <KorvalinFonts.h>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <vector>

namespace
{
std::atomic<int> fontFilesOpened { 0 };
}

// Every font file the toolkit reads from disk goes through here (this definition stands in for
// FreeType's within the test program) and is counted before FreeType opens it.
extern "C" FT_Error FT_New_Face (FT_Library library, const char* path, FT_Long faceIndex, FT_Face* face)
{
    ++fontFilesOpened;
    using Open = FT_Error (*) (FT_Library, const char*, FT_Long, FT_Face*);
    static const auto real = reinterpret_cast<Open> (dlsym (RTLD_NEXT, "FT_New_Face"));
    return real != nullptr ? real (library, path, faceIndex, face) : FT_Err_Cannot_Open_Resource;
}

TEST (EditorFonts, OpeningAndDrawingBothThemesAtBothSizesReadsNoSystemFont)
{
    useTemporaryDataFolders();
    useFactoryContentAsAppData();
    auto plugin = startKorvalin();
    auto* editor = dynamic_cast<KorvalinEditor*> (plugin->getEditor());
    ASSERT_NE (editor, nullptr);
    editor->readyForDisplay();
    ASSERT_NE (editor->getSkinPanel(), nullptr) << editor->getSkinErrorText();

    for (const auto& desc : { BasePluginEditor::SkinDesc ("Dark", "1180"), BasePluginEditor::SkinDesc ("Default", "2360"),
                              BasePluginEditor::SkinDesc ("Default", "1180") })
    {
        editor->createComponentSnapshot (editor->getLocalBounds());
        editor->setSkin (desc, false, false, false);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! editor->isLoadingSkin() && ! editor->isUpdatePending()
                                                     && editor->getCurrentSkin() == desc; }, 20000));
    }
    editor->createComponentSnapshot (editor->getLocalBounds());

    // Text asked for by family name anywhere in the program, and the toolkit's default font.
    juce::Image image (juce::Image::ARGB, 200, 40, true);
    juce::Graphics g (image);
    for (const auto& font : { juce::Font ("Tahoma", 14.0f, juce::Font::bold), juce::Font(), juce::Font ("DejaVu Sans", 12.0f, 0) })
    {
        g.setFont (font);
        g.drawText ("Room Damping", image.getBounds(), juce::Justification::centred);
    }

    EXPECT_EQ (fontFilesOpened.load(), 0);
    plugin->deleteEditor();
    plugin.reset();
    pumpPendingMessages();
}

namespace
{
juce::Path outlineOf (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);
    return path;
}

bool fontconfigIsLoaded()
{
    auto* handle = dlopen ("libfontconfig.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr)
        dlclose (handle);
    return handle != nullptr;
}
} // namespace

// A preset named "大厅": the embedded faces have no such characters, so they come from a face of
// the system that has them (the tests install one), in the regular and the bold face alike. The
// system is asked only for a character that is missing (fontconfig is not even loaded before),
// once per character, and a name's characters come from the one face that has them all.
TEST (EditorFonts, ACharacterTheEmbeddedFacesLackComesFromASystemFaceAskedOnlyThen)
{
    DefaultLookAndFeel lookAndFeel;
    const auto lookupsBefore = SystemFontFallback::getNumSystemLookups();

    for (const auto& font : { EmbeddedFonts::labelFont().withHeight (20.0f), EmbeddedFonts::boldFont().withHeight (20.0f) })
        outlineOf (font, juce::String::fromUTF8 ("Room Damping Grüße Щит"));
    EXPECT_EQ (SystemFontFallback::getNumSystemLookups(), lookupsBefore) << "Latin, German and Cyrillic are the embedded faces'";
    EXPECT_EQ (fontFilesOpened.load(), 0);
    EXPECT_FALSE (fontconfigIsLoaded()) << "fontconfig is opened only when a character asks for it";

    for (const auto& font : { EmbeddedFonts::labelFont().withHeight (20.0f), EmbeddedFonts::boldFont().withHeight (20.0f) })
    {
        SCOPED_TRACE (font.isBold() ? "bold" : "regular");
        const auto box = outlineOf (font, juce::String::charToString (0xe000)); // private use: no face draws it
        const auto big = outlineOf (font, juce::String::fromUTF8 ("大"));
        const auto hall = outlineOf (font, juce::String::fromUTF8 ("厅"));
        ASSERT_FALSE (big.isEmpty());
        EXPECT_NE (big.toString(), box.toString()) << "drawn as the missing-glyph box: is a CJK font installed "
                                                      "(fonts-wqy-microhei)?";
        EXPECT_NE (big.toString(), hall.toString());
        // At the size of the text around it: a square character about the font's height.
        EXPECT_NEAR (big.getBounds().getHeight(), 20.0f * 0.8f, 20.0f * 0.25f);
    }

    EXPECT_TRUE (fontconfigIsLoaded());
    EXPECT_GT (fontFilesOpened.load(), 0);
    EXPECT_LE (fontFilesOpened.load(), 2) << "the second character came from the face of the first";
    EXPECT_EQ (SystemFontFallback::getNumSystemLookups() - lookupsBefore, 6) << "three characters in two weights";

    const auto lookupsAfter = SystemFontFallback::getNumSystemLookups();
    outlineOf (EmbeddedFonts::labelFont().withHeight (31.0f), juce::String::fromUTF8 ("大厅 大厅"));
    EXPECT_EQ (SystemFontFallback::getNumSystemLookups(), lookupsAfter) << "a character is looked up once";
}

TEST (EditorFonts, TheDefaultMonospacedFontIsMonospaced)
{
    DefaultLookAndFeel lookAndFeel;
    const juce::Font font (juce::Font::getDefaultMonospacedFontName(), 15.0f, juce::Font::plain);
    EXPECT_EQ (font.getTypefacePtr()->getName(), "DejaVu Sans Mono");
    EXPECT_FLOAT_EQ (font.getStringWidthFloat ("1"), font.getStringWidthFloat ("W"));
    EXPECT_FLOAT_EQ (font.getStringWidthFloat ("1.00"), font.getStringWidthFloat ("8888"));
    EXPECT_EQ (fontFilesOpened.load(), 0);
}

namespace
{
/** A face of its own over the embedded regular font's bytes: nothing of it is loaded yet. */
juce::Font freshEmbeddedFont()
{
    return juce::Font (MemoryTypeface::create (KorvalinFonts::DejaVuSans_ttf, (size_t) KorvalinFonts::DejaVuSans_ttfSize))
        .withHeight (14.0f);
}

/** Every printable character the embedded regular font has, in its own order. */
std::vector<juce::juce_wchar> charactersOfTheEmbeddedFont()
{
    std::vector<juce::juce_wchar> characters;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType (&library) != 0)
        return characters;
    if (FT_New_Memory_Face (library, reinterpret_cast<const FT_Byte*> (KorvalinFonts::DejaVuSans_ttf),
                            (FT_Long) KorvalinFonts::DejaVuSans_ttfSize, 0, &face) == 0)
    {
        FT_UInt index = 0;
        for (auto c = FT_Get_First_Char (face, &index); index != 0; c = FT_Get_Next_Char (face, c, &index))
            if (c > 0xa0)
                characters.push_back ((juce::juce_wchar) c);
        FT_Done_Face (face);
    }
    FT_Done_FreeType (library);
    return characters;
}

juce::String textOf (const std::vector<juce::juce_wchar>& characters, size_t first, size_t count)
{
    juce::String text;
    text.preallocateBytes (count * 4);
    for (size_t i = first; i < first + count; ++i)
        text += juce::String::charToString (characters[i]);
    return text;
}

/** The name as the editor lays it out on every repaint: whole, then cut to its field. Only the
    layout is timed: drawing the few glyphs that fit costs the same for any length. */
void drawNameRepeatedly (const juce::Font& font, const juce::String& name)
{
    for (int i = 0; i < 10; ++i)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addCurtailedLineOfText (font, name, 0.0f, 0.0f, 240.0f, true);
    }
}
} // namespace

// A preset name of thousands of different characters: each character's glyph is found again in
// constant time when the name is laid out, and a character no embedded face has is looked up in
// the system's fonts in time that does not grow with the characters looked up before. Drawing
// the name costs linearly in its length, for characters of the embedded face, of a system face
// and of no face at all.
TEST (EditorFonts, DrawingANameOfManyDifferentCharactersCostsLinearlyInItsLength)
{
   #if defined(__SANITIZE_THREAD__)
    // Under ThreadSanitizer the instrumented layout measured ratios of 3.0-4.4 where the normal
    // build gives 1.9-2.6: the instrumentation's cost, not the layout's. The normal build measures it.
    GTEST_SKIP() << "costs are the normal build's to measure";
   #endif
    // In an even sample of the face's characters at every size (the face's order runs from
    // simple Latin to elaborate symbols).
    auto own = charactersOfTheEmbeddedFont();
    ASSERT_GT (own.size(), 4000u);
    std::shuffle (own.begin(), own.end(), std::mt19937 { 62 });

    {
        SCOPED_TRACE ("characters of the embedded face, each drawn from a face loaded anew");
        const auto ratio = doublingCostRatio (2000, [&own] (int size)
        {
            return [font = freshEmbeddedFont(), name = textOf (own, 0, (size_t) size)] { drawNameRepeatedly (font, name); };
        });
        EXPECT_LT (ratio, linearCostLimit);
    }

    // Characters never asked for before each time: half CJK ideographs a face of the system has
    // (the tests install one), half private-use characters no face has. Every size draws an even
    // sample of the whole range, as ideographs differ in outline and so in cost from one part
    // of the block to another. The system's font list is read before the timing starts, as the
    // first missing character of the process reads it. Nothing else is drawn before: a cost that
    // grows with the characters looked up before shows only while those are few.
    std::vector<juce::juce_wchar> missing;
    for (juce::juce_wchar i = 0; i < 0x5200; ++i)
    {
        missing.push_back (0x4e00 + i);
        missing.push_back (0x100000 + i);
    }
    std::shuffle (missing.begin(), missing.end(), std::mt19937 { 62 });
    drawNameRepeatedly (freshEmbeddedFont(), juce::String::charToString (0x3400));
    size_t used = 0;

    {
        SCOPED_TRACE ("characters no embedded face has, each looked up once");
        const auto lookupsBefore = SystemFontFallback::getNumSystemLookups();
        const auto ratio = doublingCostRatio (2000, [&missing, &used] (int size)
        {
            auto name = textOf (missing, used, (size_t) size);
            used += (size_t) size;
            return [font = freshEmbeddedFont(), name] { drawNameRepeatedly (font, name); };
        }, 1, true);
        EXPECT_LT (ratio, linearCostLimit);
        EXPECT_EQ (SystemFontFallback::getNumSystemLookups() - lookupsBefore, (int) used) << "each character once";
    }
}

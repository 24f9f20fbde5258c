// The editor's text never makes the toolkit read the system's font files: a first editor would
// pay for reading every installed font before it shows.
#include "editor/KorvalinEditor.h"
#include "effect/Korvalin.h"
#include "skin/DefaultLookAndFeel.h"
#include "skin/EmbeddedFonts.h"
#include "skin/SystemFontFallback.h"
#include "tests/support/KorvalinInstance.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestDataFolders.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>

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
} // namespace

// A preset named "大厅": the embedded faces have no such characters, so they come from a face of
// the system that has them (the tests install one), in the regular and the bold face alike. The
// system is asked only for a character that is missing, and once for a name's characters that
// one face has.
TEST (EditorFonts, ACharacterTheEmbeddedFacesLackComesFromASystemFaceAskedOnlyThen)
{
    DefaultLookAndFeel lookAndFeel;
    const auto lookupsBefore = SystemFontFallback::getNumSystemLookups();

    for (const auto& font : { EmbeddedFonts::labelFont().withHeight (20.0f), EmbeddedFonts::boldFont().withHeight (20.0f) })
        outlineOf (font, juce::String::fromUTF8 ("Room Damping Grüße Щит"));
    EXPECT_EQ (SystemFontFallback::getNumSystemLookups(), lookupsBefore) << "Latin, German and Cyrillic are the embedded faces'";
    EXPECT_EQ (fontFilesOpened.load(), 0);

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

    EXPECT_GT (fontFilesOpened.load(), 0);
    EXPECT_LE (SystemFontFallback::getNumSystemLookups() - lookupsBefore, 4) << "the second character came from the face of the first";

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

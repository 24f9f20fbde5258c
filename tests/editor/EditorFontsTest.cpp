// The editor's text never makes the toolkit read the system's font files: a first editor would
// pay for reading every installed font before it shows.
#include "editor/KorvalinEditor.h"
#include "effect/Korvalin.h"
#include "skin/DefaultLookAndFeel.h"
#include "skin/EmbeddedFonts.h"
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

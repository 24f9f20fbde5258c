// An editor made ahead of being shown has its skin made ready in the background: the host's open
// then reads and decodes nothing, and what it shows is what a fresh read shows.
#include "editor/KorvalinEditor.h"
#include "effect/Korvalin.h"
#include "skin/SkinPackageCache.h"
#include "tests/support/KorvalinInstance.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestDataFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
int countDifferentPixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return -1;
    int different = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            different += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return different;
}
} // namespace

TEST (EditorWarmUp, AnEditorMadeAheadOpensWithoutReadingItsSkinAndPaintsAsAFreshRead)
{
    useTemporaryDataFolders();
    useFactoryContentAsAppData();
    auto warmed = startKorvalin();
    auto* editor = dynamic_cast<KorvalinEditor*> (warmed->getEditor());
    ASSERT_NE (editor, nullptr);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! editor->isWarmingSkin(); }, 20000));

    const auto opened = SkinPackageCache::getNumPackagesOpened();
    const auto decoded = SkinPackageCache::getNumImagesDecoded();
    editor->readyForDisplay();
    ASSERT_NE (editor->getSkinPanel(), nullptr) << editor->getSkinErrorText();
    EXPECT_EQ (SkinPackageCache::getNumPackagesOpened(), opened);
    EXPECT_EQ (SkinPackageCache::getNumImagesDecoded(), decoded);
    const auto warmedLook = editor->createComponentSnapshot (editor->getLocalBounds());

    // The same content at a path nothing in this process has read, opened at once by a new
    // instance: its package is checked and its images decoded anew.
    TemporaryFolder copy;
    const auto factory = juce::File (KORVALIN_FACTORY_CONTENT_DIR).getParentDirectory();
    ASSERT_TRUE (factory.getChildFile ("Presets").copyDirectoryTo (copy.folder.getChildFile ("Presets")));
    const auto skin = editor->getSkinPackageFile (editor->getCurrentSkin());
    const auto copiedSkin = copy.folder.getChildFile (skin.getRelativePathFrom (factory));
    ASSERT_TRUE (copiedSkin.getParentDirectory().createDirectory());
    ASSERT_TRUE (skin.copyFileTo (copiedSkin));
    ::setenv ("KORVALIN_APPDATA_DIR", copy.folder.getFullPathName().toRawUTF8(), 1);

    auto fresh = startKorvalin();
    auto* freshEditor = dynamic_cast<KorvalinEditor*> (fresh->getEditor());
    ASSERT_NE (freshEditor, nullptr);
    freshEditor->readyForDisplay();
    ASSERT_NE (freshEditor->getSkinPanel(), nullptr) << freshEditor->getSkinErrorText();
    EXPECT_EQ (freshEditor->getCurrentSkin(), editor->getCurrentSkin());
    EXPECT_GT (SkinPackageCache::getNumImagesDecoded(), decoded);

    EXPECT_EQ (countDifferentPixels (warmedLook, freshEditor->createComponentSnapshot (freshEditor->getLocalBounds())), 0);

    fresh->deleteEditor();
    warmed->deleteEditor();
    fresh.reset();
    warmed.reset();
    useFactoryContentAsAppData();
    pumpPendingMessages();
}

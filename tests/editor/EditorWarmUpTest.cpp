// The skin is read only for an editor a host asks for: an instance nobody opens reads, decodes and
// keeps no skin; a host about to ask warms the skin on the pool, so the open that follows reads
// nothing again and shows what a fresh read shows.
#include "editor/KorvalinEditor.h"
#include "core/state/BasePlugin.h"
#include "plugin/PluginAudioProcessor.h"
#include "skin/SkinPackageCache.h"
#include "skin/SkinWorkPool.h"
#include "tests/support/MessagePump.h"
#include "tests/support/SamePixels.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestDataFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
/** The skin work the process has done so far. */
struct SkinWork
{
    int opened = SkinPackageCache::getNumPackagesOpened();
    int decoded = SkinPackageCache::getNumImagesDecoded();
    int jobs = SkinWorkPool::getNumJobsPosted();
    size_t kept = SkinPackageCache::getNumPackagesKept();
};

struct Instance
{
    Instance()
    {
        processor = std::make_unique<PluginAudioProcessor>();
        pumpPendingMessages();
        editor = dynamic_cast<KorvalinEditor*> (processor->getPlugin().getEditor());
    }

    /** Whatever the instance started on its own has ended. */
    bool settle() const
    {
        return pumpMessagesUntil ([this] { return ! editor->isWarmingSkin() && SkinWorkPool::isIdle(); }, 20000);
    }

    juce::Image look() const { return editor->createComponentSnapshot (editor->getLocalBounds()); }

    std::unique_ptr<PluginAudioProcessor> processor;
    KorvalinEditor* editor = nullptr;
};
} // namespace

TEST (EditorWarmUp, InstancesWhoseEditorNobodyAsksForReadDecodeAndKeepNoSkin)
{
    useTemporaryDataFolders();
    useFactoryContentAsAppData();
    const SkinWork before;

    // A host that scans the plug-in, then loads a project that names the larger skin.
    for (auto* size : { "1180", "2360" })
    {
        Instance instance;
        ASSERT_NE (instance.editor, nullptr);
        instance.editor->setSkinIfInstalled ({ "Default", size });
        ASSERT_TRUE (instance.settle());
        EXPECT_EQ (instance.editor->getSkinPanel(), nullptr);
    }

    const SkinWork after;
    EXPECT_EQ (after.opened, before.opened);
    EXPECT_EQ (after.decoded, before.decoded);
    EXPECT_EQ (after.jobs, before.jobs);
    EXPECT_EQ (after.kept, before.kept);
}

TEST (EditorWarmUp, AHostAboutToAskForTheEditorWarmsItsSkinSoTheOpenReadsNothingAndLooksAsAFreshRead)
{
    useTemporaryDataFolders();
    useFactoryContentAsAppData();
    Instance warmed;
    ASSERT_NE (warmed.editor, nullptr);
    // A VST3 host's request for a view asks this first, from its own thread.
    const SkinWork asked;
    EXPECT_TRUE (warmed.processor->hasEditor());
    ASSERT_TRUE (warmed.settle());

    const SkinWork start;
    EXPECT_GT (start.opened, asked.opened);
    EXPECT_GT (start.decoded, asked.decoded);
    warmed.editor->readyForDisplay();
    ASSERT_NE (warmed.editor->getSkinPanel(), nullptr) << warmed.editor->getSkinErrorText();
    const SkinWork opened;
    EXPECT_EQ (opened.opened, start.opened);
    EXPECT_EQ (opened.decoded, start.decoded);

    // The same content at a path nothing in this process has read, opened at once by a new
    // instance: its package is checked and its images decoded anew.
    TemporaryFolder copy;
    const auto factory = juce::File (KORVALIN_FACTORY_CONTENT_DIR).getParentDirectory();
    ASSERT_TRUE (factory.getChildFile ("Presets").copyDirectoryTo (copy.folder.getChildFile ("Presets")));
    const auto skin = warmed.editor->getSkinPackageFile (warmed.editor->getCurrentSkin());
    const auto copiedSkin = copy.folder.getChildFile (skin.getRelativePathFrom (factory));
    ASSERT_TRUE (copiedSkin.getParentDirectory().createDirectory());
    ASSERT_TRUE (skin.copyFileTo (copiedSkin));
    ::setenv ("KORVALIN_APPDATA_DIR", copy.folder.getFullPathName().toRawUTF8(), 1);

    Instance fresh;
    ASSERT_NE (fresh.editor, nullptr);
    fresh.editor->readyForDisplay();
    ASSERT_NE (fresh.editor->getSkinPanel(), nullptr) << fresh.editor->getSkinErrorText();
    EXPECT_EQ (fresh.editor->getCurrentSkin(), warmed.editor->getCurrentSkin());
    EXPECT_GT (SkinPackageCache::getNumImagesDecoded(), opened.decoded);
    EXPECT_TRUE (samePixels (warmed.look(), fresh.look()));

    fresh.processor.reset();
    warmed.processor.reset();
    ASSERT_TRUE (pumpMessagesUntil ([] { return SkinWorkPool::isIdle(); }, 20000));
    useFactoryContentAsAppData();
}

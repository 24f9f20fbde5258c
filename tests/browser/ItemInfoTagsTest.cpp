#include "tests/browser/ItemInfoFixture.h"
#include "tests/support/DoublingCost.h"

#include <gtest/gtest.h>

using namespace item_info_test;

namespace
{
    juce::String tagsOf (const Sources& sources, const char* path)
    {
        auto* item = sources.find (path);
        return item != nullptr ? item->tags.joinIntoString ("|") : juce::String ("(missing)");
    }
}

// Three presets selected at once, one of them from the factory package: a tag all three carry is
// switched off, one that one of them carries is switched on, one is left partial, a new one is
// switched on, and a package tag cannot be switched because a package item is selected. The
// result reaches exactly those three presets and is still there after the plug-in is created
// again over the same folders.
TEST (ItemInfoTags, oneEditOfThreeSelectedPresetsWritesAllThreeAndNothingElseAndSurvivesAReload)
{
    Sources sources ({ { "My Hall Vox", "Large|Hall|Vocals|Mine|Dry" },
                       { "My Booth", "Tiny|Booth|Vocals|Mine|Warm" },
                       { "My Church Keys", "Huge|Church|Keys|Mine" } });
    ASSERT_TRUE (sources.factory->setItemTags ("Chamber Piano", { "Large", "Long", "Keys", "Hall", "Mine" }));
    pumpPendingMessages();
    const auto before = sources.snapshot();
    const char* const selected[] = { "Factory/Chamber Piano", "User/My Hall Vox", "User/My Booth" };

    {
        Pane pane;
        pane.select (sources.findAll ({ selected[0], selected[1], selected[2] }));
        auto& info = pane.info;

        EXPECT_EQ (info.getCommonTags().joinIntoString ("|"), "Mine");
        EXPECT_EQ (info.getPartialTags().joinIntoString ("|"), "Large|Long|Keys|Hall|Vocals|Dry|Tiny|Booth|Warm");
        EXPECT_TRUE (info.getLockedTags().contains ("Hall"));
        EXPECT_FALSE (info.getLockedTags().contains ("Mine"));

        pane.window->clickOn (info.getTagsHeader().getEditButton());
        ASSERT_EQ (info.getEditMode(), ItemInfo::tagsMode);
        EXPECT_EQ (pane.editModeChanges, 1);

        pane.window->clickOn (pane.chip ("Mine"));    // on everywhere -> off
        pane.window->clickOn (pane.chip ("Dry"));     // partial -> on
        pane.window->clickOn (pane.chip ("Cosy"));    // carried by none -> on
        pane.window->clickOn (pane.chip ("Hall"));    // locked: stays partial
        EXPECT_EQ (pane.chip ("Hall").getState(), 0);

        pane.window->clickOn (info.getTagsHeader().getOkButton());
        EXPECT_EQ (info.getEditMode(), ItemInfo::viewMode);
        EXPECT_EQ (pane.editModeChanges, 2);
        EXPECT_EQ (info.getCommonTags().joinIntoString ("|"), "Dry|Cosy") << "the pane shows the result at once";
        pumpPendingMessages();
    }

    auto check = [&] (const char* when)
    {
        SCOPED_TRACE (when);
        EXPECT_EQ (tagsOf (sources, "Factory/Chamber Piano"), "Large|Long|Keys|Hall|Dry|Cosy");
        EXPECT_EQ (tagsOf (sources, "User/My Hall Vox"), "Large|Hall|Vocals|Dry|Cosy");
        EXPECT_EQ (tagsOf (sources, "User/My Booth"), "Tiny|Booth|Vocals|Warm|Dry|Cosy");

        auto after = sources.snapshot();
        ASSERT_EQ (after.size(), before.size());

        for (auto& [path, value] : before)
        {
            if (path != selected[0] && path != selected[1] && path != selected[2])
            {
                EXPECT_EQ (after[path], value) << path;
            }
        }
    };

    check ("after the edit");
    sources.reload();
    check ("after a reload");
}

// With the browser open, each step to the next preset shows it in the pane, which locks the tags
// of the package the preset comes from. A package of 100,000 presets with a tag of their own took
// 11.6 s per step: its tags were merged with a linear search each, once per selected item.
TEST (ItemInfoTags, presetsOfAPackageWithManyTagsAreShownInLinearTime)
{
    struct TaggedPackage : ContentSource
    {
        TaggedPackage (ContentHost& plugin, int numTags) : ContentSource (plugin, "Large", 0, true, true, true)
        {
            for (int i = 0; i < numTags; ++i)
                tags.add ("Own " + juce::String (i));
        }

        void refresh (bool) override {}
        juce::StringArray getAllTags() override { return tags; }

        juce::StringArray tags;
    };

    Sources sources;
    Pane pane;

    // A step shows one preset; a few selected at once share their package's tags.
    const auto ratio = doublingCostRatio (3000, [&] (int n)
    {
        auto package = std::make_shared<TaggedPackage> (*sources.plugin->plugin, n);
        juce::Array<ContentItem> selected;

        for (int i = 0; i < 4; ++i)
        {
            ContentItem item;
            item.source = package.get();
            item.name = "Step " + juce::String (i);
            item.tags = { "Own " + juce::String (i), "Hall" };
            selected.add (item);
        }

        return [&pane, package, selected]
        {
            pane.info.setSelection (selected.getFirst(), { selected.getFirst() });
            pane.info.setSelection (selected.getFirst(), selected);
            EXPECT_EQ (pane.info.getSelection().items.size(), 4);
        };
    }, 20);   // short runs: the fastest of many is the one least disturbed by other load
    EXPECT_LT (ratio, linearCostLimit);
    pane.info.setSelection (ContentItem(), {});
}

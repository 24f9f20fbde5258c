#include "browser/ContentBrowser.h"
#include "editor/BasePluginEditor.h"
#include "tests/browser/ItemInfoFixture.h"

#include <gtest/gtest.h>

using namespace item_info_test;

// The same multi-item edit through the preset browser as a user makes it: three presets picked in
// the results list (one of them from the factory package), their tags edited in the item pane
// while the list shows just them, and the change back in the list, the pane and the sources once
// the browser has rebuilt from its sources' change notices.
TEST (ItemInfoInBrowser, tagsEditedForThreePresetsPickedInTheListReachThemAndComeBackInThePane)
{
    Sources sources ({ { "My Hall Vox", "Large|Hall|Vocals|Mine" },
                       { "My Booth", "Tiny|Booth|Vocals" },
                       { "My Church Keys", "Huge|Church|Keys|Mine" } });
    const auto before = sources.snapshot();

    {
        BasePluginEditor editor (*sources.plugin->plugin);
        editor.initialize();
        editor.setSize (1180, 640);
        HeadlessDesktopWindow window (editor);
        editor.openPresetBrowser();
        pumpPendingMessages();

        auto& browser = *editor.getPresetBrowser();
        auto& list = browser.getResultsList();
        auto& info = browser.getItemInfo();
        const auto key = [&] (const char* path) { return ResultsList::ItemKey::of (*sources.find (path)); };
        list.setSelection ({ key ("Factory/Chamber Piano"), key ("User/My Hall Vox"), key ("User/My Booth") }, true);
        pumpPendingMessages();
        ASSERT_EQ (info.getSelection().items.size(), 3);
        ASSERT_TRUE (info.isVisible());

        info.getTagsHeader().getEditButton().triggerClick();
        pumpPendingMessages();
        ASSERT_EQ (info.getEditMode(), (int) ItemInfo::tagsMode);
        EXPECT_FALSE (list.isEnabled());
        EXPECT_TRUE (list.isEditDisplay()) << "while editing, the list shows the edited items";

        // "Mine" is a user tag the browser put in the design's unnamed group; "Vocals" is a
        // package tag, locked because a package item is selected.
        auto chip = [&info] (const char* tag) { return info.getTagEditor().findGroupComp (tag)->findChip (tag); };
        ASSERT_NE (chip ("Mine"), nullptr);
        window.clickOn (*chip ("Mine"));     // partial -> on
        window.clickOn (*chip ("Vocals"));   // locked: stays partial
        info.getTagsHeader().getOkButton().triggerClick();
        pumpPendingMessages();

        EXPECT_EQ (info.getEditMode(), (int) ItemInfo::viewMode);
        EXPECT_TRUE (list.isEnabled());
        EXPECT_FALSE (list.isEditDisplay());
        EXPECT_EQ (info.getSelection().items.size(), 3) << "the rebuild keeps the selection";
        EXPECT_EQ (info.getCommonTags().joinIntoString ("|"), "Mine");
        browser.close (true);
        pumpPendingMessages();
    }

    EXPECT_EQ (sources.find ("Factory/Chamber Piano")->tags.joinIntoString ("|"), "Large|Long|Keys|Hall|Mine");
    EXPECT_EQ (sources.find ("User/My Hall Vox")->tags.joinIntoString ("|"), "Large|Hall|Vocals|Mine");
    EXPECT_EQ (sources.find ("User/My Booth")->tags.joinIntoString ("|"), "Tiny|Booth|Vocals|Mine");

    sources.reload();
    EXPECT_EQ (sources.find ("Factory/Chamber Piano")->tags.joinIntoString ("|"), "Large|Long|Keys|Hall|Mine");
    EXPECT_EQ (sources.find ("User/My Booth")->tags.joinIntoString ("|"), "Tiny|Booth|Vocals|Mine");
    auto after = sources.snapshot();

    for (auto& [path, value] : before)
    {
        if (path != "Factory/Chamber Piano" && path != "User/My Booth")
        {
            EXPECT_EQ (after[path], value) << path;
        }
    }
}

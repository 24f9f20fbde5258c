/*
 * Checks how the sources manager lists content sources as rows, switches them for the filter,
 * keeps their state and learns of their changes and deletion. Listed builds a plug-in with a
 * factory and a user source, hands both to a Manager that records its menus, and counts the
 * manager's callbacks. Change notices arrive through the message queue, so the tests that wait for
 * one pump pending messages before they read the count, and set it to zero first to forget notices
 * from their own preparation.
 */
#include "browser/SourcesManager.h"
#include "core/content/DirectoryContent.h"
#include "core/content/Preset.h"
#include "core/content/PresetsDirectoryContent.h"
#include "tests/support/FactoryKorvalin.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/windows/DialogTestFixtures.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    // Reads the top level of a menu: the iterator does not enter submenus unless it is told to.
    juce::StringArray menuTexts (const juce::PopupMenu& menu)
    {
        juce::StringArray texts;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            texts.add (it.getItem().text);
        return texts;
    }

    /** The plug-in's factory and user sources listed as the preset browser lists them. */
    struct Listed
    {
        explicit Listed (bool developerMode = false) : manager (*plugin.plugin, developerMode)
        {
            factory = plugin->getFactoryContent (0);
            user = plugin->getUserContent (0);
            // The callbacks are in place before addSources, so the first listing is counted too: a
            // new Listed starts with added at 1, one call for two sources.
            manager.onSourcesAdded = [this] { ++added; };
            manager.onSourceRemoved = [this] { ++removed; };
            manager.onSourceActivated = [this] { ++activated; };
            manager.onSourceDeactivated = [this] { ++deactivated; };
            manager.onSourceChanged = [this] { ++changed; };
            manager.addSources ({ factory, user });
            manager.setWidth (180);
        }

        // The body runs before the members are destroyed, so the plug-in and its sources still
        // exist here. Tests leave sources switched off, and this switches them on again. The null
        // check matters when a test stops at its own ASSERT_NE because a source is missing.
        ~Listed()
        {
            for (auto* source : { factory, user })
                if (source != nullptr)
                    source->setActive (true);
        }

        struct Manager : SourcesManager
        {
            // The base is built before developerMode has its value, so the override below gives a
            // proper answer once construction is over; the tests ask for menus later than that.
            Manager (BasePlugin& p, bool developer) : SourcesManager (p), developerMode (developer) {}
            bool isDeveloperModeEnabled() const override { return developerMode; }
            // The test's windows draw nowhere, so menus are recorded rather than shown.
            void openMenu (juce::PopupMenu menu, Item& row) override { menus.add (menuTexts (menu).joinIntoString (",") + "@" + row.getButtonText()); }
            bool developerMode;
            juce::StringArray menus;
        };

        // Stands before manager, which is built from it: members are destroyed in reverse, so the
        // manager goes while the plug-in is still there.
        FactoryKorvalin plugin;
        ContentSource* factory = nullptr;
        ContentSource* user = nullptr;
        Manager manager;
        int added = 0, removed = 0, activated = 0, deactivated = 0, changed = 0;
    };

    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
}

TEST (SourcesManager, ListsEachSourceOnceAsARowAndOffersRewriteOnlyForTheWritableOneInDeveloperMode)
{
    for (bool developer : { false, true })
    {
        Listed listed (developer);
        auto& manager = listed.manager;
        ASSERT_NE (listed.factory, nullptr);
        ASSERT_NE (listed.user, nullptr);

        ASSERT_EQ (manager.getNumRows(), 2);
        EXPECT_EQ (manager.getRow (0)->getButtonText(), "Factory");
        // Rows are 20 pixels apart, so the second starts at 20 and two of them make a height of
        // 40.
        EXPECT_EQ (manager.getRow (0)->getPosition(), juce::Point<int> (5, 0));
        EXPECT_EQ (manager.getRow (1)->getPosition(), juce::Point<int> (5, 20));
        EXPECT_EQ (manager.getBounds().getHeight(), 40);
        EXPECT_EQ (manager.getWritableSource(), listed.user);
        EXPECT_EQ (listed.added, 1);

        // Mixes both listed sources with a null, in another order than before. The rows stay as
        // they are, and the callback keeps silent too, since the call added nothing.
        manager.addSources ({ listed.user, nullptr, listed.factory });
        EXPECT_EQ (manager.getNumRows(), 2) << "a listed source or null adds nothing";
        EXPECT_EQ (listed.added, 1);

        EXPECT_EQ (menuTexts (manager.createItemMenu (listed.factory)), juce::StringArray ("Reload"));
        EXPECT_EQ (menuTexts (manager.createItemMenu (listed.user)),
                   developer ? juce::StringArray ("Reload", "Rewrite") : juce::StringArray ("Reload"));
    }
}

TEST (SourcesManager, RowClicksSwitchSourcesForTheFilterAndDisabledRowsIgnoreTheMouse)
{
    Listed listed;
    auto& manager = listed.manager;
    HeadlessDesktopWindow window (manager);
    auto& userRow = *manager.getRow (1);

    EXPECT_TRUE (userRow.getToggleState());
    window.clickOn (userRow);
    EXPECT_FALSE (listed.user->isActive());
    EXPECT_FALSE (userRow.getToggleState());
    EXPECT_EQ (listed.deactivated, 1);

    // The user source is off already, so this click leaves no source active, and the saved list of
    // active names becomes an empty text.
    window.clickOn (*manager.getRow (0));
    EXPECT_TRUE (manager.filterItems ({}, {}, false, false).isEmpty()) << "every source off: nothing passes";
    EXPECT_EQ (manager.saveState().getProperty ("activeSources").toString(), "");
    EXPECT_FALSE (manager.collectItemCopies().isEmpty()) << "collecting ignores the switch";

    window.clickOn (userRow);
    EXPECT_EQ (listed.activated, 1);
    // With empty filter arguments and both switches off, the one active source passes whole, so
    // its item count is the expected size.
    EXPECT_EQ (manager.filterItems ({}, {}, false, false).size(), listed.user->getItems().size());

    manager.setEnabled (false);
    // Each button is pressed by a mouseAt that holds it and released by one that holds none. The
    // source was switched on again above, so a left click that got through would show as a source
    // switched off.
    window.mouseAt (userRow, { 20, 10 }, left);
    window.mouseAt (userRow, { 20, 10 });
    window.mouseAt (userRow, { 20, 10 }, right);
    window.mouseAt (userRow, { 20, 10 });
    EXPECT_TRUE (listed.user->isActive());
    EXPECT_TRUE (manager.menus.isEmpty()) << "no menu on a disabled row";
}

TEST (SourcesManager, StateKeepsTheActiveSourcesAndTheirPinnedItems)
{
    Listed listed;
    auto& manager = listed.manager;
    auto* pinned = listed.factory->getItems()[0];
    ASSERT_NE (pinned, nullptr);
    // The name is kept instead of the pointer, and the steps after a load look the item up again
    // by it.
    const auto pinnedName = pinned->name;
    listed.factory->setPinned (*pinned, true);

    auto state = manager.saveState();
    EXPECT_EQ (state.getType().toString(), "SourcesManager");
    EXPECT_EQ (state.getProperty ("activeSources").toString(), "Factory;User");
    ASSERT_EQ (state.getChildWithName ("Sources").getNumChildren(), 2);
    EXPECT_EQ (state.getChildWithName ("Sources").getChild (0).getProperty ("name").toString(), "Factory");

    // Unpinned after the save, so that the live source and the saved state disagree: the pin seen
    // after loading can have come from the state alone.
    listed.factory->setPinned (*listed.factory->findItem (pinnedName), false);
    // One exact name, one that no source has and one in the wrong case. Just User survives, and
    // the next save writes "User", so unmatched names are not carried along.
    state.setProperty ("activeSources", "User;Nowhere;factory", nullptr);
    manager.loadState (state);

    EXPECT_FALSE (listed.factory->isActive()) << "names compare exactly";
    EXPECT_FALSE (manager.getRow (0)->getToggleState());
    EXPECT_TRUE (listed.user->isActive());
    EXPECT_TRUE (listed.factory->findItem (pinnedName)->pinned) << "the source took its own state back";
    EXPECT_EQ (manager.saveState().getProperty ("activeSources").toString(), "User");

    // A state from elsewhere that repeats a source's element: the last one counts (read alone).
    auto repeated = state.createCopy();
    // Holds a name and nothing else. Appended behind the saved Factory element it becomes the
    // third child, and a load that let the first match win would leave the item pinned.
    juce::ValueTree last ("ContentSource");
    last.setProperty ("name", "Factory", nullptr);
    repeated.getChildWithName ("Sources").appendChild (last, nullptr);
    manager.loadState (repeated);
    EXPECT_FALSE (listed.factory->findItem (pinnedName)->pinned) << "the last element has no pinned items";

    manager.loadState (juce::ValueTree ("ContentBrowser"));
    EXPECT_FALSE (listed.factory->isActive()) << "a foreign element changes nothing";
    EXPECT_EQ (listed.changed, 0) << "loading fires nothing";

    listed.factory->setPinned (*listed.factory->findItem (pinnedName), false);
}

TEST (SourcesManager, ChangesFromAnyThreadArriveOnceAndNeverReachAManagerThatIsGone)
{
    Listed listed;
    // Delivers what the preparation may have posted, so that the count starts from a quiet queue.
    pumpPendingMessages();
    listed.changed = 0;

    std::thread worker ([&] { for (int i = 0; i < 3; ++i) listed.user->onChange(); });
    // Joined before pumping, so the three changes are waiting together when delivery starts; a
    // count of 1 shows that they were merged.
    worker.join();
    pumpPendingMessages();
    EXPECT_EQ (listed.changed, 1);

    // A second browser adopts the source and goes; the source keeps that browser's callback.
    std::function<void()> orphan;
    {
        Listed::Manager second (*listed.plugin.plugin, false);
        second.onSourceChanged = [] { FAIL() << "called after its manager was destroyed"; };
        second.addSources ({ listed.user });
        // A copy of the callback that outlives the second manager, to be called after that manager
        // is destroyed.
        orphan = listed.user->onChange;
        // Raised just before the scope ends and not pumped, so the manager is destroyed with a
        // notice possibly still on its way; the pump below would deliver it.
        listed.user->onChange();
    }

    pumpPendingMessages();
    listed.changed = 0;
    std::thread late ([&] { orphan(); });
    late.join();
    // The source's single callback now belongs to the manager that is gone, so the first manager
    // does not hear this change either and its count stays 0.
    listed.user->onChange();
    pumpPendingMessages();
    EXPECT_EQ (listed.changed, 0);
}

TEST (SourcesManager, ASourceDeletedWhileListedLeavesTheListAtOnce)
{
    Listed listed;
    TemporaryFolder temp;
    auto extra = std::make_unique<PresetsDirectoryContent<Preset>> (*listed.plugin.plugin, "Extra", 0, temp.folder, ".kvprs");

    // A second manager beside the one in Listed, with extra as its single source; that is why its
    // rows and its writable source are gone once extra is deleted.
    Listed::Manager manager (*listed.plugin.plugin, false);
    int removed = 0;
    bool itemsGoneWhenTold = false;
    manager.onSourceRemoved = [&]
    {
        ++removed;
        itemsGoneWhenTold = ! manager.getSources().contains (extra.get()) && manager.collectItemCopies().isEmpty();
    };
    manager.addSources ({ extra.get() });
    ASSERT_EQ (manager.getWritableSource(), extra.get());

    extra.reset();

    EXPECT_EQ (removed, 1);
    EXPECT_TRUE (itemsGoneWhenTold);
    EXPECT_EQ (manager.getNumRows(), 0);
    EXPECT_EQ (manager.getWritableSource(), nullptr);
    // The user source is listed in the other manager, not in this one, so removing it here must
    // not fire the callback again.
    manager.removeSource (listed.user);
    EXPECT_EQ (removed, 1) << "an unlisted source changes nothing";
}

TEST (SourcesManager, TheRowMenuReloadsItsSourceFromDisk)
{
    Listed listed;
    auto& manager = listed.manager;
    HeadlessDesktopWindow window (manager);
    auto* user = dynamic_cast<DirectoryContent*> (listed.user);
    ASSERT_NE (user, nullptr);

    // A preset that arrived behind the browser's back.
    const auto file = user->getFolder().getChildFile ("From Elsewhere.kvprs");
    // Written straight to the folder with the plug-in's current state as its text, so it is a
    // proper preset that the source has not been told about; the lookup below confirms that.
    ASSERT_TRUE (file.replaceWithText (user->getCurrentStateText()));
    ASSERT_EQ (user->findItem ("From Elsewhere"), nullptr);

    auto& row = *manager.getRow (1);
    window.mouseAt (row, { 20, 10 }, right);
    window.mouseAt (row, { 20, 10 });
    EXPECT_EQ (manager.menus, juce::StringArray ("Reload@User")) << "a right click opens the row's menu";
    pumpPendingMessages();
    listed.changed = 0;

    // The menu was recorded and not shown, so the choice is made by a direct call. The new item is
    // found before any message is pumped, since the reload happens within the call; the change
    // notice needs the pump.
    manager.menuItemChosen (SourcesManager::reloadItem);
    EXPECT_NE (user->findItem ("From Elsewhere"), nullptr);
    pumpPendingMessages();
    EXPECT_EQ (listed.changed, 1) << "the browser hears of it through the source's change";
    user->removeItem ("From Elsewhere");
}

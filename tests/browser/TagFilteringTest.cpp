/*
 * Runs a table of filter cases over two content sources and compares the shown names with the
 * expected ones. The user presets, their tags and the favourite and pinned marks are prepared
 * once, before the table, and the presets are removed after it. Each case builds its own filters
 * editor, window and results list, so chips clicked in one case do not carry over into the next.
 */
#include "browser/FiltersEditor.h"
#include "browser/ResultsList.h"
#include "core/content/ContentSource.h"
#include "core/content/Package.h"
#include "tests/support/FactoryKorvalin.h"
#include "tests/windows/DialogTestFixtures.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

// The factory preset package and a user folder of a few presets, filtered as the browser filters
// them: the filters editor's active design (made by clicking chips) over every source, then the
// search text and the favourite and pinned switches, as the results list shows them.
namespace
{
    // One row of the table. Empty arrays click nothing, and an empty search text with both
    // switches false leaves the choice to the chips.
    struct Case
    {
        const char* what;
        juce::StringArray chips;
        juce::StringArray allGroups;   // groups whose All/Any switch is clicked
        const char* search;
        bool onlyFavourites, onlyPinned;
        juce::StringArray expected;
    };
}

TEST (TagFiltering, chipsOperatorsSearchAndSwitchesNarrowTheListTogether)
{
    FactoryKorvalin plugin;

    auto* factory = plugin->getFactoryContent (0);
    auto* user = plugin->getUserContent (0);
    ASSERT_NE (factory, nullptr);
    ASSERT_NE (user, nullptr);
    // The browser creates the settings folder before it offers favourites.
    plugin->getContentSettingsFolder (0).createDirectory();

    const std::pair<const char*, juce::StringArray> userPresets[] = {
        { "My Hall Vox", { "Large", "Hall", "Vocals" } },
        { "My Booth", { "Tiny", "Booth", "Vocals" } },
        { "My Church Keys", { "Huge", "Church", "Keys" } },
    };

    for (auto& [name, tags] : userPresets)
    {
        // Saving, rescanning and tagging go in this order because the tags are set on an item by
        // its name, so the source is brought up to date with its folder first.
        ASSERT_TRUE (user->saveItem (name));
        user->rescan (true);
        ASSERT_TRUE (user->setItemTags (name, tags));
    }

    user->rescan (true);
    // The marks overlap in one item. Chamber Piano is a favourite, Dark Hall Keys is pinned and My
    // Hall Vox is both, so the two switches together leave My Hall Vox alone.
    factory->setFavourite (*factory->findItem ("Chamber Piano"), true);
    user->setFavourite (*user->findItem ("My Hall Vox"), true);
    factory->setPinned (*factory->findItem ("Dark Hall Keys"), true);
    user->setPinned (*user->findItem ("My Hall Vox"), true);

    Package package (juce::File (KORVALIN_FACTORY_CONTENT_DIR).getChildFile ("Presets.zuntpkg"));
    std::unique_ptr<juce::InputStream> stream (package.createEntryStream (".filter"));
    ASSERT_NE (stream, nullptr);
    const auto factoryDesign = FiltersEditor::designFromText (stream->readEntireStreamAsString());
    TemporaryFolder temp;

    // Hall alone gives seven names, and Hall or Church gives five more, twelve in total. With the
    // Space group set to all, no preset has both tags and the list is empty. CONCERT finds
    // "Concert", so the search ignores case.
    const Case cases[] = {
        { "one chip", { "Hall" }, {}, "", false, false,
          { "Chamber Piano", "Concert Hall Balcony", "Concert Hall Front Row", "Dark Hall Keys", "Late Tail Only", "My Hall Vox", "Wide Hall M-S" } },
        { "two chips of one group: any", { "Hall", "Church" }, {}, "", false, false,
          { "Cathedral Pad", "Chamber Piano", "Concert Hall Balcony", "Concert Hall Front Row", "Dark Hall Keys", "Distant Cathedral Organ",
            "Late Tail Only", "My Church Keys", "My Hall Vox", "Stone Church Choir", "Wide Hall M-S", "Wooden Chapel Guitar" } },
        { "two chips of one group: all", { "Hall", "Church" }, { "Space" }, "", false, false, {} },
        { "chips of two groups: both", { "Hall", "Keys" }, {}, "", false, false, { "Chamber Piano", "Dark Hall Keys" } },
        { "chips of two groups: both, user item", { "Vocals", "Booth" }, {}, "", false, false, { "My Booth", "Tight Vocal Booth" } },
        { "chip and search text", { "Hall" }, {}, "CONCERT", false, false, { "Concert Hall Balcony", "Concert Hall Front Row" } },
        { "chip and favourites", { "Hall" }, {}, "", true, false, { "Chamber Piano", "My Hall Vox" } },
        { "chip and pinned", { "Hall" }, {}, "", false, true, { "Dark Hall Keys", "My Hall Vox" } },
        { "chip, favourites and pinned", { "Hall" }, {}, "", true, true, { "My Hall Vox" } },
        { "search and favourites without chips", {}, {}, "piano", true, false, { "Chamber Piano" } },
    };

    for (auto& c : cases)
    {
        DialogEditor editor;
        // The user's design is kept in the temporary folder, apart from the plug-in's settings.
        FiltersEditor filters (temp.folder.getChildFile ("User.filter"));
        filters.setDefaultDesign (factoryDesign);
        filters.setWidth (300);
        editor.addAndMakeVisible (filters);
        HeadlessDesktopWindow window (editor);

        // The chip is looked up by its tag for each click, so a tag used in the table must be in
        // the design.
        for (auto& tag : c.chips)
            window.clickOn (*filters.getFilterComp().findGroupComp (tag)->findChip (tag));

        // A group starts at any, as the second case shows, so a single click on its switch makes
        // it all.
        for (auto& groupName : c.allGroups)
            for (int i = 0; i < filters.getFilterComp().getNumGroups(); ++i)
                if (filters.getFilterComp().getGroupComp (i)->getGroup().name == groupName)
                    window.clickOn (filters.getFilterComp().getGroupComp (i)->getOperator());

        // The results list shows what the design, the search text and the switches leave.
        ResultsList list;
        list.setSources ({ factory, user });
        // Built after the clicks, because it takes the groups as the active design holds them at
        // this moment.
        list.setQuery ({ filters.getActiveDesign().groups, c.search, c.onlyFavourites, c.onlyPinned });
        const auto names = list.getShownNames();

        // Comparing joined text makes the order count and prints both lists whole on a mismatch.
        // EXPECT lets the loop go on, so the later cases and the removal of the user presets still
        // run.
        EXPECT_EQ (names.joinIntoString (", "), c.expected.joinIntoString (", ")) << c.what;
    }

    for (auto& entry : userPresets)
        user->removeItem (entry.first);
}

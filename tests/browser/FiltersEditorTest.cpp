/*
 * Checks how a filters editor merges a package's tag groups with a user file, turns chip clicks
 * into an active filter, and saves and restores both. Each test hands the editor a file in a
 * temporary folder and then the package design, because the user's groups are laid over that
 * design. Designs are compared as one-line texts, so names, order and the all flag are checked
 * together. Tests that need clicks or a laid-out editor put it into a headless window. The rest
 * call it directly and compare what it holds in memory with what reaches the disk.
 */
#include "browser/FiltersEditor.h"
#include "core/content/Package.h"
#include "tests/support/DoublingCost.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/windows/DialogTestFixtures.h"


#include <gtest/gtest.h>

namespace
{
    FilterDesign factoryDesign()
    {
        Package package (juce::File (KORVALIN_FACTORY_CONTENT_DIR).getChildFile ("Presets.zuntpkg"));
        std::unique_ptr<juce::InputStream> stream (package.createEntryStream (".filter"));
        // A missing entry gives an empty design, so the comparisons with the factory text fail
        // rather than the read crashing.
        return stream != nullptr ? FiltersEditor::designFromText (stream->readEntireStreamAsString()) : FilterDesign();
    }

    // Joins the groups in their stored order, for example "Size=Large; Space(all)=Hall|Church". A
    // group without tags still shows as its name and "=", which tells an emptied group from a
    // dropped one.
    juce::String describe (const FilterDesign& d)
    {
        juce::StringArray parts;
        for (auto& g : d.groups)
            parts.add (g.name + (g.all == 1 ? "(all)" : "") + "=" + g.tags.joinIntoString ("|"));
        return parts.joinIntoString ("; ");
    }

    // Must match the package's own design word for word and in order; tests append the user's
    // groups to it after "; ".
    const juce::String factoryText = "Size=Tiny|Small|Midsize|Large|Huge; Decay=Short|Medium|Long|Very Long; "
                                     "Source=Vocals|Drums|Guitar|Keys|Strings|Ensemble|Mix|Sound Design; "
                                     "Space=Booth|Studio|Hall|Church|Odd Room";

    /** The filters editor in an editor-like window, as the browser's left pane holds it. */
    struct Panel
    {
        explicit Panel (const juce::File& userFile) : filters (userFile)
        {
            // Attached before the default design is set, so a notice sent by that call would be
            // counted too; the click test's exact counts rely on there being none.
            filters.onFilterChanged = [this] { ++filterChanges; };
            filters.setDefaultDesign (factoryDesign());
            filters.setWidth (300);
            editor.addAndMakeVisible (filters);
        }

        FilterTagComp& chip (const juce::String& tag)
        {
            // The row is found by a tag it holds, so callers need not know the group: "Short"
            // leads to the Decay row.
            auto* row = filters.getFilterComp().findGroupComp (tag);
            EXPECT_NE (row, nullptr) << tag;
            return *row->findChip (tag);
        }

        // Pending messages are delivered before returning, so callers can check the result of the
        // click straight away.
        void click (juce::Component& c) { window.clickOn (c); pumpPendingMessages(); }

        // Declaration order matters: the window is built on the editor, and on destruction it goes
        // first, then the filters, then the editor that holds them.
        DialogEditor editor;
        FiltersEditor filters;
        HeadlessDesktopWindow window { editor };
        int filterChanges = 0;
    };
}

TEST (FiltersEditor, userFileAddsOnlyTheUsersOwnGroupsAndTagsToThePackageDesign)
{
    TemporaryFolder temp;
    auto userFile = temp.folder.getChildFile ("User.filter");

    struct Case { const char* what; const char* fileText; juce::String expected; };
    // In the last case "size" clashes with the package's Size despite the different case and goes
    // with its tag. Mine loses Hall, which Space already has, and keeps Warm. Copies loses Booth,
    // its only tag, but stays as an empty group. Other is not in the expected result at all.
    const Case cases[] = {
        { "no file", nullptr, factoryText },
        { "damaged file", "<Filter><group name='Mine' tags='Warm'", factoryText },
        { "not a design", "<Preset/>", factoryText },
        { "own groups, package names and tags dropped",
          "<Filter name='Factory Presets'><group name='size' tags='Bigger'/><group name='Mine' tags='Hall|Warm' all='1'/>"
          "<group name='Copies' tags='Booth'/><group name='Other' tags='Warm|Cold'/></Filter>",
          factoryText + "; Mine(all)=Warm; Copies=" },
    };

    for (auto& c : cases)
    {
        // All cases share one path, so the previous case's file must go first, or "no file" would
        // find one.
        userFile.deleteFile();
        if (c.fileText != nullptr)
            userFile.replaceWithText (c.fileText);

        FiltersEditor filters (userFile);
        int designChanges = 0;
        filters.onDesignChanged = [&] { ++designChanges; };
        filters.setDefaultDesign (factoryDesign());
        EXPECT_EQ (describe (filters.getUserDesign()), c.expected) << c.what;
        // One notice is expected even when the file is absent or unreadable, since the package
        // design itself is new to the editor.
        EXPECT_EQ (designChanges, 1) << c.what;
        EXPECT_EQ (describe (filters.getFilterComp().getDesign()), c.expected) << c.what;
    }
}

TEST (FiltersEditor, vocabularyEditsGoToTheUserFileAndNeverIntoThePackage)
{
    TemporaryFolder temp;
    auto userFile = temp.folder.getChildFile ("User.filter");
    auto packageFile = juce::File (KORVALIN_FACTORY_CONTENT_DIR).getChildFile ("Presets.zuntpkg");
    // Taken before any edit, so that the comparison below covers every write the test causes.
    const auto packageHash = juce::SHA256 (packageFile).toHexString();

    FiltersEditor filters (userFile);
    filters.setDefaultDesign (factoryDesign());
    auto edited = filters.getUserDesign();
    addTagGroup (edited, "Colour", { "Dark", "Bright" }, false);
    edited.groups.getReference (0).tags.add ("Giant");   // a user tag in a package group is not kept
    // A group with an empty name is left out of the file as well, as the expected text shows.
    addTagGroup (edited, "", { "Loose" }, false);
    filters.setUserDesign (edited, true);

    auto text = userFile.loadFileAsString();
    // The whole text is compared, which also pins the line endings and that a group whose all flag
    // is off gets no "all" attribute.
    EXPECT_EQ (text, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Filter name=\"Factory Presets\">\r\n"
                     "  <group name=\"Colour\" tags=\"Dark|Bright\"/>\r\n</Filter>\r\n");
    EXPECT_EQ (juce::SHA256 (packageFile).toHexString(), packageHash);

    // An equal design writes nothing, even when asked to.
    userFile.deleteFile();
    // The file was deleted just before, so even a write of identical content would show up as an
    // existing file.
    filters.setUserDesign (edited, true);
    EXPECT_FALSE (userFile.exists());

    // A new instance reads the edit back on top of the package design.
    filters.setUserDesign (factoryDesign(), true);
    // Going back to the package design first makes this design differ from the current one again;
    // otherwise the call would write nothing and the new instance would find no file.
    filters.setUserDesign (edited, true);
    FiltersEditor next (userFile);
    next.setDefaultDesign (factoryDesign());
    EXPECT_EQ (describe (next.getUserDesign()), factoryText + "; Colour=Dark|Bright");
}

TEST (FiltersEditor, chipClicksMakeTheActiveFilterAndItsStateIsKept)
{
    TemporaryFolder temp;
    Panel panel (temp.folder.getChildFile ("User.filter"));
    auto& filters = panel.filters;
    EXPECT_EQ (filters.getWidth(), 300);
    // Only the width was set, so the height must have come from laying out the tag rows.
    EXPECT_EQ (filters.getHeight(), filters.getFilterComp().getBottom());

    panel.click (panel.chip ("Hall"));
    EXPECT_EQ (describe (filters.getActiveDesign()), "Space=Hall");
    panel.click (panel.chip ("Church"));
    panel.click (panel.chip ("Large"));
    // Groups follow the design's order, not the order of clicks: Large was clicked last but Size
    // comes first.
    EXPECT_EQ (describe (filters.getActiveDesign()), "Size=Large; Space=Hall|Church");
    EXPECT_EQ (filters.getActiveDesign().name, "State");
    EXPECT_EQ (panel.filterChanges, 3);

    // All/Any of a group with switched-on tags changes the filter; of one without, nothing.
    auto* space = filters.getFilterComp().findGroupComp ("Hall");
    panel.click (space->getOperator());
    EXPECT_EQ (describe (filters.getActiveDesign()), "Size=Large; Space(all)=Hall|Church");
    EXPECT_EQ (space->getOperator().getButtonText(), "All");
    // No tag of the Decay row is on, so the count stays at 4: three chip clicks and the one
    // operator click on Space.
    panel.click (filters.getFilterComp().findGroupComp ("Short")->getOperator());
    EXPECT_EQ (panel.filterChanges, 4);

    panel.click (panel.chip ("Large"));   // on -> neutral
    // Large was the only tag on in Size, so the whole group leaves the active design.
    EXPECT_EQ (describe (filters.getActiveDesign()), "Space(all)=Hall|Church");
    EXPECT_EQ (panel.filterChanges, 5);

    // Switching off empties the reported filter but not the chips' own state, which is why
    // switching on again brings back the same text.
    filters.setActive (false);
    EXPECT_TRUE (filters.getActiveDesign().groups.isEmpty());
    EXPECT_FALSE (filters.getFilterComp().isEnabled());
    filters.setActive (true);
    EXPECT_EQ (describe (filters.getActiveDesign()), "Space(all)=Hall|Church");

    auto state = filters.saveState();
    EXPECT_EQ (state.toXmlString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<FiltersEditor active=\"1\"><Filter name=\"State\"><group name=\"Space\" tags=\"Hall|Church\" all=\"1\"/></Filter></FiltersEditor>");

    // Restored in a new panel; a tag the user design lacks is dropped with its emptied group.
    Panel restored (temp.folder.getChildFile ("User.filter"));
    auto saved = juce::ValueTree::fromXml ("<FiltersEditor active=\"0\"><Filter name=\"State\"><group name=\"Space\" tags=\"Hall|Church\" all=\"1\"/>"
                                           "<group name=\"Gone\" tags=\"Vanished\"/></Filter></FiltersEditor>");
    restored.filters.loadState (saved);
    EXPECT_FALSE (restored.filters.isActive());
    // An inactive editor reports an empty design, so it has to be switched on before the restored
    // tags can be compared.
    restored.filters.setActive (true);
    EXPECT_EQ (describe (restored.filters.getActiveDesign()), "Space(all)=Hall|Church");
    EXPECT_EQ (restored.chip ("Hall").getState(), 1);
    EXPECT_EQ (restored.filters.getFilterComp().findGroupComp ("Hall")->getOperator().getButtonText(), "All");

    // Foreign or misnamed states change nothing but the active flag.
    restored.filters.loadState (juce::ValueTree ("Other"));
    // This design is named "Else" instead of "State", so Huge must not be switched on. The text
    // compared next is not empty, so the editor is also still active.
    restored.filters.loadState (juce::ValueTree::fromXml ("<FiltersEditor><Filter name=\"Else\"><group name=\"Size\" tags=\"Huge\"/></Filter></FiltersEditor>"));
    EXPECT_EQ (describe (restored.filters.getActiveDesign()), "Space(all)=Hall|Church");
}

TEST (FiltersEditor, aFailedWriteKeepsTheUsersFileAndSaysSo)
{
    TemporaryFolder temp;
    auto userFile = temp.folder.getChildFile ("User.filter");

    FiltersEditor filters (userFile);
    filters.setDefaultDesign (factoryDesign());
    juce::StringArray messages;
    filters.onSaveFailed = [&] (const juce::String& message) { messages.add (message); };

    auto mine = filters.getUserDesign();
    addTagGroup (mine, "Mine", { "Warm", "Cold" }, false);
    filters.setUserDesign (mine, true);
    const auto kept = userFile.loadFileAsString();
    // Stops the test if the first save did not work, since the later comparison of two empty texts
    // would pass without proving anything.
    ASSERT_TRUE (kept.contains ("Mine"));

    // A full disk: writes beyond a few hundred bytes fail half way.
    auto bigger = mine;
    // 60 repeats of 14 characters make about 840, enough to run past the space the full disk
    // leaves.
    addTagGroup (bigger, "Long", { juce::String::repeatedString ("Long tag name ", 60) }, false);
    withFullDisk ([&] { filters.setUserDesign (bigger, true); });

    EXPECT_EQ (userFile.loadFileAsString(), kept) << "the previous file stays whole";
    ASSERT_EQ (messages.size(), 1);
    EXPECT_TRUE (messages[0].contains (userFile.getFullPathName())) << messages[0];
    EXPECT_EQ (describe (filters.getUserDesign()), describe (bigger)) << "the edit stays in memory";
    // No temporary file may be left beside the user's file after the failed write.
    EXPECT_EQ (temp.folder.findChildFiles (juce::File::findFiles, false, "*.kvtmp").size(), 0);

    // The next start reads the user's groups back.
    FiltersEditor next (userFile);
    next.setDefaultDesign (factoryDesign());
    // Long existed only in the first editor's memory, so a new instance gets Mine alone.
    EXPECT_EQ (describe (next.getUserDesign()), factoryText + "; Mine=Warm|Cold");
}

TEST (FiltersEditor, aLargeUserFileAndStateCostLinearTime)
{
    TemporaryFolder temp;
    auto userFile = temp.folder.getChildFile ("User.filter");

    // The user's file and a state that switches every tag on, as a project recalls them.
    const auto ratio = doublingCostRatio (100, [&] (int n)
    {
        FilterDesign design;
        for (int i = 0; i < n; ++i)
        {
            juce::StringArray tags;
            // Names such as "t3.7" are unique across all groups, so no tag is dropped as a
            // duplicate and the count checked below holds.
            for (int k = 0; k < 10; ++k)
                tags.add ("t" + juce::String (i) + "." + juce::String (k));
            addTagGroup (design, "G" + juce::String (i), tags, false);
        }
        FiltersEditor::saveDesignFile (design, userFile);
        auto state = FiltersEditor (juce::File()).saveState();
        // Keeps the root and its active flag from a real saved state, then swaps in a design that
        // names every tag.
        state.removeAllChildren (nullptr);
        // Without this name loadState would pass over the design and no tag would be switched on.
        design.name = FiltersEditor::activeStateName;
        state.appendChild (FiltersEditor::designToXml (design), nullptr);

        return [state, userFile, n]
        {
            Panel panel (userFile);
            panel.filters.loadState (state);
            // Shows that the file and the state were really read: for n = 100 all 1000 tags must
            // be on, as tags missing from the user's design would have been dropped.
            EXPECT_EQ (designTags (panel.filters.getActiveDesign()).size(), n * 10);
        };
    }, 3);
    EXPECT_LT (ratio, linearCostLimit);
}

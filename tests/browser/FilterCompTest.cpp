/*
 * Drives a FilterComp panel inside a headless window and checks its layout, menus, name dialogs,
 * chip states and layout cost. The Panel fixture loads one known design, and its callbacks log
 * edits as text in events, so a test can compare both the resulting design and what was reported.
 * A menu has to be built before an item is chosen, because the chosen call carries just an item
 * number and acts on the row or tag of the menu built last. Designs and menus are compared as flat
 * text.
 */
#include "browser/FilterComp.h"
#include "tests/support/DoublingCost.h"
#include "tests/windows/DialogTestFixtures.h"

#include <gtest/gtest.h>

namespace
{
    // Splits tags at "|", so "Small|Large" gives two tags and "" gives a group without tags.
    TagGroup group (const char* name, const juce::String& tags)
    {
        TagGroup g;
        g.name = name;
        g.tags = juce::StringArray::fromTokens (tags, "|", {});
        return g;
    }

    // Appends the groups directly in the given order; no merge rule runs here.
    FilterDesign design (std::initializer_list<TagGroup> groups)
    {
        FilterDesign d;
        for (auto& g : groups)
            d.groups.add (g);
        return d;
    }

    // Writes groups as "name=tag|tag" joined with "; ". The unnamed group has nothing before its
    // "=", so "=Odd" is the tag Odd in that group.
    juce::String describe (const FilterDesign& d)
    {
        juce::StringArray parts;
        for (auto& g : d.groups)
            parts.add (g.name + "=" + g.tags.joinIntoString ("|"));
        return parts.joinIntoString ("; ");
    }

    /** "Text:enabled" of every item of a menu, "-" for separators, submenus as "Text:enabled[...]". */
    juce::String menuItems (const juce::PopupMenu& menu)
    {
        // Submenus are read by recursion, so a disabled "Move to" with two enabled targets reads
        // "Move to:0[Mine:1 Other:1]".
        juce::StringArray items;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            auto& item = it.getItem();
            if (item.isSeparator)
                items.add ("-");
            else
                items.add (item.text + ":" + (item.isEnabled ? "1" : "0")
                           + (item.subMenu != nullptr ? "[" + menuItems (*item.subMenu) + "]" : juce::String()));
        }
        return items.joinIntoString (" ");
    }

    /** A panel with the package groups Size and Space protected, a user group Mine and the unnamed group. */
    struct Panel
    {
        // Rows 0 and 1 are protected, 2 is Mine, 3 is the empty Other and 4 is unnamed. The tests
        // address rows by these numbers, so a change of order here changes what they act on.
        Panel()
        {
            panel.setProtectedDesign (design ({ group ("Size", "Small|Large"), group ("Space", "Hall") }));
            panel.setDesign (design ({ group ("Size", "Small|Large"), group ("Space", "Hall"), group ("Mine", "Warm"),
                                       group ("Other", ""), group ("", "Odd") }));
            panel.setEditable (true);
            panel.tagMenusAllowed = true;
            panel.setWidth (200);
            panel.onTagsAdded = [this] (const FilterComp&, juce::StringRef text) { events.add ("added " + juce::String (text)); };
            panel.onTagRenamed = [this] (const FilterComp&, juce::StringRef a, juce::StringRef b) { events.add ("renamed " + juce::String (a) + ">" + juce::String (b)); };
            panel.onTagMoved = [this] (const FilterComp&, juce::StringRef t, juce::StringRef g) { events.add ("moved " + juce::String (t) + ">" + juce::String (g)); };
            panel.onGroupAdded = [this] (const FilterComp&) { events.add ("group added"); };
            panel.onGroupMoved = [this] (const FilterComp&, juce::StringRef n) { events.add ("group moved " + juce::String (n)); };
            panel.onGroupRemoved = [this] (const FilterComp&, juce::StringRef n) { events.add ("group removed " + juce::String (n)); };
            editor.addAndMakeVisible (panel);
        }

        // Building the menu also tells the panel which row a later groupMenuChosen is about, so
        // tests call this even when they drop the returned text.
        juce::String groupMenu (int row)
        {
            return menuItems (panel.buildGroupMenu (*panel.getGroupComp (row)));
        }

        // Does the same for tagMenuChosen. The tag must exist in the design, as the lookup results
        // are dereferenced unchecked.
        juce::String tagMenu (const juce::String& tag)
        {
            return menuItems (panel.buildTagMenu (*panel.findGroupComp (tag)->findChip (tag)));
        }

        /** Types into the open dialog key by key and answers OK with Return. */
        void typeAndConfirm (const juce::String& text)
        {
            pumpPendingMessages();
            auto* dialog = panel.getOpenDialog();
            // A failed ASSERT returns from this helper only; the calling test goes on.
            ASSERT_NE (dialog, nullptr);
            // With everything selected, the first key replaces the name the dialog proposes.
            dialog->getEditor().selectAll();
            for (auto c : text)
                window.pressKey (juce::KeyPress (0, 0, c));
            // Both values are read before Return, because an accepted name closes the dialog. With
            // OK disabled, Return leaves it open and the test can type again.
            typed = dialog->getText();
            okEnabled = dialog->getDefaultButton()->isEnabled();
            window.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
            pumpPendingMessages();
        }

        // The order of these members matters: the window refers to editor and editor shows panel
        // without owning it, so the window is destroyed first, then panel, then editor.
        DialogEditor editor;
        FilterComp panel;
        HeadlessDesktopWindow window { editor };
        juce::StringArray events;
        juce::String typed;
        bool okEnabled = false;
    };
}

// Checks that rows stack without overlap and that chips wrap inside a row, at the fixture's width
// of 200.
TEST (FilterComp, rowsShowGroupsAndChipsFlowInLines)
{
    Panel p;
    auto& panel = p.panel;
    ASSERT_EQ (panel.getNumGroups(), 5);
    auto* unnamed = panel.getGroupComp (4);
    EXPECT_EQ (unnamed->getNameLabel().getText(), "Unassigned");
    EXPECT_FALSE (unnamed->hasIcon());
    EXPECT_FALSE (unnamed->getNameLabel().isEnabled());
    EXPECT_TRUE (panel.getGroupComp (0)->hasIcon());
    EXPECT_FALSE (panel.getGroupComp (0)->getNameLabel().isClickable()) << "protected";
    EXPECT_TRUE (panel.getGroupComp (2)->getNameLabel().isClickable());

    // Rows follow each other with a gap of 10, and the gap after the last row counts towards the
    // panel's height.
    int y = 0;
    for (int i = 0; i < panel.getNumGroups(); ++i)
    {
        EXPECT_EQ (panel.getGroupComp (i)->getY(), y);
        y += panel.getGroupComp (i)->getHeight() + 10;
    }
    EXPECT_EQ (panel.getHeight(), y);

    // The new design is laid out at once at the width already set. Margins of 5 on both sides
    // leave 200 - 5 - 5 = 190 for the widest chip, whose right edge is then at 195.
    panel.setDesign (design ({ group ("Long", "Alpha|Beta|Gamma|Delta|Epsilon|A very long tag name that is wider than any row") }));
    auto* row = panel.getGroupComp (0);
    auto* last = row->getChip (row->getNumChips() - 1);
    EXPECT_EQ (last->getWidth(), 190) << "a chip wider than the row is narrowed";
    EXPECT_EQ (last->getX(), 5);
    EXPECT_GT (row->getChip (4)->getY(), row->getChip (0)->getY()) << "chips wrap";
    for (int i = 0; i < row->getNumChips(); ++i)
        EXPECT_LE (row->getChip (i)->getRight(), 195);
    EXPECT_EQ (row->getHeight(), last->getBottom() + 5);
}

// Checks the enabled state of menu items first, then that choosing an item obeys the same limits.
TEST (FilterComp, menusOfferOnlyWhatMayChange)
{
    Panel p;
    struct Case { const char* what; std::function<juce::String()> menu; const char* expected; };
    // Mine cannot move up past the protected groups, and cannot be removed while it holds Warm;
    // the empty Other can. "Move to" lists the user groups except the tag's own, so Warm is
    // offered Other alone.
    const Case cases[] = {
        { "protected group", [&] { return p.groupMenu (0); }, "Add tag:0 - Rename:0 Remove:0 - Move up:0 Move down:0" },
        { "first user group after the protected ones", [&] { return p.groupMenu (2); },
          "Add tag:1 - Rename:1 Remove:0 - Move up:0 Move down:1" },
        { "last named group above the unnamed one", [&] { return p.groupMenu (3); },
          "Add tag:1 - Rename:1 Remove:1 - Move up:1 Move down:0" },
        { "protected tag", [&] { return p.tagMenu ("Hall"); }, "Rename:0 Move to:0[Mine:1 Other:1] Remove:0" },
        { "user tag", [&] { return p.tagMenu ("Warm"); }, "Rename:1 Move to:1[Other:1] Remove:1" },
        { "unassigned tag", [&] { return p.tagMenu ("Odd"); }, "Rename:1 Move to:1[Mine:1 Other:1] Remove:0" },
    };

    for (auto& c : cases)
        EXPECT_EQ (c.menu(), c.expected) << c.what;

    p.groupMenu (0);
    p.panel.groupMenuChosen (1);   // a protected group cannot be renamed even when asked
    p.panel.groupMenuChosen (2);
    EXPECT_EQ (p.panel.getOpenDialog(), nullptr);

    // Item 3 moves Other above Mine, so from here row 2 is Other and row 3 is Mine.
    p.groupMenu (3);
    p.panel.groupMenuChosen (3);
    p.tagMenu ("Odd");
    // Items from 100 up are move targets, 100 plus the group's index in the design: 102 is Other
    // after the move above.
    p.panel.tagMenuChosen (100 + 2);
    p.tagMenu ("Warm");
    // Item 2 removes the tag. It is reported as a move to an empty group name, yet Warm does not
    // land in the unnamed group. Mine is now empty and can be removed below.
    p.panel.tagMenuChosen (2);
    p.groupMenu (2);
    p.panel.groupMenuChosen (2);   // Other holds Odd now: not removed
    p.groupMenu (3);
    p.panel.groupMenuChosen (2);
    EXPECT_EQ (describe (p.panel.getDesign()), "Size=Small|Large; Space=Hall; Other=Odd; =");
    EXPECT_EQ (p.events, juce::StringArray ({ "group moved Other", "moved Odd>Other", "moved Warm>", "group removed Mine" }));
}

// Types names through real key presses, so the editor's character filter and the check behind the
// OK button both take part.
TEST (FilterComp, nameDialogsRefuseTakenNamesAndTheTagSeparators)
{
    Panel p;

    p.groupMenu (2);
    p.panel.groupMenuChosen (5);   // Add tag to Mine
    p.typeAndConfirm ("Cold:er|Wet");
    EXPECT_EQ (p.typed, "ColderWet") << "':' and '|' would split the tag when it is read back";
    EXPECT_EQ (describe (p.panel.getDesign()), "Size=Small|Large; Space=Hall; Mine=Warm|ColderWet; Other=; =Odd");

    p.tagMenu ("Warm");
    p.panel.tagMenuChosen (1);
    // Hall belongs to a protected group, so tag names must be unique across the whole design, not
    // just within Mine.
    p.typeAndConfirm ("hall");
    EXPECT_FALSE (p.okEnabled) << "a taken tag in other letter case";
    p.panel.getOpenDialog()->getEditor().setText ("");
    p.typeAndConfirm ("Toasty");
    EXPECT_TRUE (p.okEnabled);

    // The dialog opens with a proposed name. "mine" clashes with Mine ignoring case, and the ';'
    // typed afterwards is filtered out, giving ColourBad.
    p.panel.showNewGroupDialog();
    EXPECT_EQ (p.panel.getOpenDialog()->getText(), "My Group");
    p.typeAndConfirm ("mine");
    EXPECT_FALSE (p.okEnabled);
    p.panel.getOpenDialog()->getEditor().setText ("");
    p.typeAndConfirm ("Colour;Bad");

    EXPECT_EQ (describe (p.panel.getDesign()), "Size=Small|Large; Space=Hall; Mine=Toasty|ColderWet; Other=; ColourBad=; =Odd");
    // The two refused names left no event, and the new group went in before the unnamed one.
    EXPECT_EQ (p.events, juce::StringArray ({ "added ColderWet", "renamed Warm>Toasty", "group added" }));
}

// State 1 is on, 2 is neutral and 0 is mixed, meaning on for some of the items.
TEST (FilterComp, chipsCycleThroughTheirStatesAndMarkChanges)
{
    Panel p;
    auto& panel = p.panel;
    int changes = 0;
    panel.onTagStatesChanged = [&] { ++changes; };

    // The item editor: Small on every item, Large on some, Hall locked.
    panel.setTagStates (true, true, { "Small" }, { "Large" }, { "Hall" });
    auto& large = *panel.findGroupComp ("Large")->findChip ("Large");
    auto& small = *panel.findGroupComp ("Small")->findChip ("Small");
    auto& hall = *panel.findGroupComp ("Hall")->findChip ("Hall");
    EXPECT_TRUE (hall.isLockedMarkVisible());

    juce::Array<int> largeStates, smallStates;
    // A chip that starts mixed cycles 0, 1, 2 and back to 0. Small starts at 1 and has no mixed
    // state to return to, so it switches between 2 and 1 and ends changed after three clicks.
    for (int i = 0; i < 3; ++i)
    {
        p.window.clickOn (large);
        largeStates.add (large.getState());
        p.window.clickOn (small);
        smallStates.add (small.getState());
    }
    EXPECT_EQ (largeStates, juce::Array<int> ({ 1, 2, 0 }));
    EXPECT_EQ (smallStates, juce::Array<int> ({ 2, 1, 2 }));
    EXPECT_FALSE (large.isChangedMarkVisible()) << "back at its initial state";
    EXPECT_TRUE (small.isChangedMarkVisible());
    p.window.clickOn (hall);
    EXPECT_EQ (hall.getState(), 2) << "a locked chip ignores clicks";
    // Three clicks on each of two chips make six calls; setting the states and clicking the locked
    // chip add none.
    EXPECT_EQ (changes, 6);
    EXPECT_EQ (panel.getTagsInState (0), juce::StringArray ("Large"));
    EXPECT_EQ (panel.getTagsInState (2), juce::StringArray ({ "Small", "Hall", "Warm", "Odd" }));

    // The filter: chips are on or neutral only.
    panel.setTagStates (true, false, {}, {}, {});
    auto& warm = *panel.findGroupComp ("Warm")->findChip ("Warm");
    juce::Array<int> warmStates;
    for (int i = 0; i < 3; ++i)
    {
        p.window.clickOn (warm);
        warmStates.add (warm.getState());
    }
    // Warm starts neutral, so three clicks leave it on. getOnDesign keeps the groups without such
    // a tag, as empty groups.
    EXPECT_EQ (warmStates, juce::Array<int> ({ 1, 2, 1 }));
    EXPECT_EQ (describe (panel.getOnDesign()), "Size=; Space=; Mine=Warm; Other=; =");
}

// Placing each row used to start the whole layout again from the row's move: a user's design of
// thousands of groups cost n * n on the message thread (6,000 groups took 6 s to show) and a stack
// as deep as the groups.
TEST (FilterComp, aDesignOfThousandsOfGroupsIsLaidOutInLinearTime)
{
    // Doubling the groups should roughly double linear work, while quadratic work would grow about
    // fourfold. The design is built in the outer function, so the returned job holds just the
    // panel's work.
    const auto ratio = doublingCostRatio (1500, [] (int n)
    {
        FilterDesign d;
        for (int i = 0; i < n; ++i)
            d.groups.add (group ("G", "g" + juce::String (i) + "a|g" + juce::String (i) + "b"));
        // The helper takes a plain C string, so the numbered names are put in afterwards.
        for (int i = 0; i < n; ++i)
            d.groups.getReference (i).name = "G" + juce::String (i);

        return [d, n]
        {
            FilterComp panel;
            panel.setDesign (d);
            panel.setWidth (200);
            ASSERT_EQ (panel.getNumGroups(), n);
            // The last row's bottom plus its gap of 10 must give the panel's height, which shows
            // that the layout reached the final row.
            EXPECT_EQ (panel.getGroupComp (n - 1)->getBottom() + 10, panel.getHeight());
        };
    }, 2);
    EXPECT_LT (ratio, linearCostLimit);
}

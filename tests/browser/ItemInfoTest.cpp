#include "tests/browser/ItemInfoFixture.h"
#include "tests/support/DoublingCost.h"
#include "tests/windows/LooksFixtures.h"

#include <gtest/gtest.h>

using namespace item_info_test;

namespace
{
    struct SelectionCase
    {
        const char* what;
        std::vector<const char*> paths;    // the first is current; "Models/..." are reverb models
        const char* more;                  // moreLabel's text when shown, else null
        bool tagsEditable, textsEditable, deletable;
        bool packageTagsLocked;
    };

    juce::Array<ContentItem*> findPaths (Sources& sources, const std::vector<const char*>& paths)
    {
        juce::Array<ContentItem*> items;

        for (auto* path : paths)
        {
            const juce::String p (path);
            if (p.startsWith ("Models/"))
                items.add ((*sources.plugin)->getFactoryContent (1)->findItem (p.fromFirstOccurrenceOf ("/", false, false)));
            else
                items.add (sources.find (p));
        }

        return items;
    }

    juce::String groupNames (FilterComp& panel)
    {
        juce::StringArray names;
        for (int i = 0; i < panel.getNumGroups(); ++i)
            names.add (panel.getGroupComp (i)->getGroup().name);
        return names.joinIntoString ("|");
    }
}

// What the pane offers for a selection: the count of further items, which sections can be
// edited, whether the waste bin shows, and whether the package's tags are locked.
TEST (ItemInfo, selectionDecidesWhatIsShownAndWhatCanBeEdited)
{
    Sources sources ({ { "My Hall Vox", "Large|Hall|Vocals|Mine" }, { "My Booth", "Tiny|Booth|Vocals" }, { "My Plate", "Small" } });
    const auto firstModel = (*sources.plugin)->getFactoryContent (1)->getItemNames()[0];
    const auto modelPath = "Models/" + firstModel;

    const SelectionCase cases[] = {
        { "three user presets", { "User/My Hall Vox", "User/My Booth", "User/My Plate" }, "+ 2 more", true, true, true, false },
        { "one user preset", { "User/My Booth" }, nullptr, true, true, true, false },
        { "a factory preset among them", { "User/My Booth", "Factory/Chamber Piano" }, "+ 1 more", true, false, false, true },
        { "a source without tagging", { modelPath.toRawUTF8() }, nullptr, false, false, false, true },
        { "nothing", {}, nullptr, false, false, false, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Pane pane;
        auto& info = pane.info;
        pane.select (findPaths (sources, c.paths));
        const bool any = ! c.paths.empty();

        EXPECT_EQ (info.getTitle().isVisible(), any);
        EXPECT_EQ (info.getViewport().isVisible(), any);
        EXPECT_EQ (info.getSeparator().isVisible(), any);
        EXPECT_EQ (info.getMoreLabel().isVisible(), c.more != nullptr);
        if (c.more != nullptr)
        {
            EXPECT_EQ (info.getMoreLabel().getText(), c.more);
        }


        if (any)
        {
            EXPECT_EQ (info.getTitle().getText(), juce::String (c.paths[0]).fromFirstOccurrenceOf ("/", false, false));
            EXPECT_EQ (info.getTagsHeader().getEditButton().isVisible(), c.tagsEditable);
            EXPECT_EQ (info.getAuthorHeader().getEditButton().isVisible(), c.textsEditable);
            EXPECT_EQ (info.getDescriptionHeader().getEditButton().isVisible(), c.textsEditable);
        }

        EXPECT_EQ (info.getDeleteButton().isVisible(), c.deletable);
        EXPECT_EQ (info.getLockedTags().contains ("Hall"), c.packageTagsLocked);

        const auto lineTop = info.getSeparator().getY();
        EXPECT_EQ (lineTop, (c.more != nullptr ? info.getMoreLabel().getBottom() : info.getTitle().getBottom()) + 5);

        // A discard posted by a text field that lost its focus after the edit had ended changes nothing.
        info.getAuthorHeader().getCancelButton().triggerClick();
        pumpPendingMessages();
        EXPECT_EQ (info.getAuthorHeader().getEditButton().isVisible(), c.textsEditable || ! any);
    }

    // A package's own tags stay locked even where the package design does not list them: the
    // package keeps them out of its tagging file, so giving one to its item would not last.
    Pane pane;
    pane.info.setDefaultFilterDesign (FilterDesign { "Other", { group ("Size", "Tiny") } });
    pane.select (sources.findAll ({ "User/My Booth", "Factory/Chamber Piano" }));
    EXPECT_TRUE (pane.info.getLockedTags().contains ("Tiny"));
    EXPECT_TRUE (pane.info.getLockedTags().contains ("Hall"));
    EXPECT_FALSE (pane.info.getLockedTags().contains ("Mine"));

}

// In view mode the tag section shows only the groups holding tags of the selection; editing shows
// the whole user design, and only then does the "Tags" title open the menu with "Add group".
TEST (ItemInfo, tagSectionShowsTheSelectionsGroupsAndTheWholeDesignWhileEdited)
{
    Sources sources ({ { "My Booth", "Tiny|Booth|Warm" } });
    Pane pane;
    auto& info = pane.info;
    pane.select (sources.findAll ({ "User/My Booth" }));

    EXPECT_EQ (groupNames (info.getTagEditor()), "Size|Space|Mine");
    EXPECT_FALSE (info.getTagsHeader().getTitle().isClickable());
    EXPECT_FALSE (info.getTagEditor().areChipsEnabled());

    pane.window->clickOn (info.getTagsHeader().getEditButton());
    EXPECT_EQ (groupNames (info.getTagEditor()), "Size|Decay|Source|Space|Mine");
    EXPECT_TRUE (info.getTagEditor().areChipsEnabled());
    EXPECT_TRUE (info.getTagsHeader().getTitle().isClickable());
    EXPECT_FALSE (info.getTagsHeader().getArrowButton().isEnabled());
    EXPECT_FALSE (info.getAuthorHeader().isEnabled());
    EXPECT_FALSE (info.getDeleteButton().isVisible());

    const auto menu = info.buildTagsTitleMenu();
    juce::PopupMenu::MenuItemIterator items (menu);
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().text, "Add group");
    EXPECT_EQ (items.getItem().itemID, 1);
    info.tagsTitleMenuChosen (1);
    pumpPendingMessages();
    ASSERT_NE (info.getTagEditor().getOpenDialog(), nullptr);
    info.getTagEditor().getOpenDialog()->getEditor().selectAll();
    for (auto c : juce::String ("Colour"))
        pane.window->pressKey (juce::KeyPress (0, 0, c));
    pane.window->pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    pumpPendingMessages();
    EXPECT_EQ (groupNames (info.getTagEditor()), "Size|Decay|Source|Space|Mine|Colour");

    pane.window->clickOn (pane.chip ("Warm"));
    pane.window->clickOn (info.getTagsHeader().getCancelButton());
    EXPECT_EQ (info.getEditMode(), ItemInfo::viewMode);
    EXPECT_EQ (groupNames (info.getTagEditor()), "Size|Space|Mine");
    EXPECT_EQ (sources.find ("User/My Booth")->tags.joinIntoString ("|"), "Tiny|Booth|Warm") << "cancel writes nothing";
    EXPECT_TRUE (info.getDeleteButton().isVisible());

}

// Author and description: typing is cut at 64 and 1024 characters, Return confirms the author for
// every selected item, Escape and a browser closing mid-edit discard, and a text that only gained
// blanks at its ends writes nothing.
TEST (ItemInfo, authorAndDescriptionEditsAreCutConfirmedOrDiscarded)
{
    Sources sources ({ { "My Hall Vox", "Hall" }, { "My Booth", "Booth" }, { "Other", "Booth" } });
    Pane pane;
    auto& info = pane.info;
    auto& window = *pane.window;
    pane.select (sources.findAll ({ "User/My Hall Vox", "User/My Booth" }));
    auto fileOf = [&] (const char* name) { return sources.user->getItemText (name); };
    const auto otherBefore = fileOf ("Other");
    // Buttons are pressed without moving the pointer: a headless window cannot show the text
    // cursor that the pointer would take over an editable field.
    auto press = [] (juce::Button& button)
    {
        button.triggerClick();
        pumpPendingMessages();
    };

    press (info.getAuthorHeader().getEditButton());
    ASSERT_EQ (info.getEditMode(), ItemInfo::authorMode);
    ASSERT_EQ (info.getEditedTextEditor(), &info.getAuthorEditor());
    info.getAuthorEditor().grabKeyboardFocus();
    info.getAuthorEditor().setText ({}, true);
    for (int i = 0; i < 70; ++i)
        window.pressKey (juce::KeyPress ('a' + i % 26, {}, (juce::juce_wchar) ('a' + i % 26)));
    EXPECT_EQ (info.getAuthorEditor().getText().length(), ItemInfo::maxAuthorLength);

    info.getAuthorEditor().setText ("  Ann Example ", true);
    window.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    pumpPendingMessages();
    EXPECT_EQ (info.getEditMode(), ItemInfo::viewMode);
    for (auto* name : { "My Hall Vox", "My Booth" })
    {
        EXPECT_EQ (sources.user->findItem (name)->author, "Ann Example") << name;
        EXPECT_TRUE (fileOf (name).contains ("author=\"Ann Example\"")) << name;
    }
    EXPECT_EQ (fileOf ("Other"), otherBefore);

    // Only blanks added at the ends: nothing is written, even where another item differs.
    sources.user->setItemAuthor ("My Booth", "Bo");
    pumpPendingMessages();
    const auto boothBefore = fileOf ("My Booth");
    press (info.getAuthorHeader().getEditButton());
    info.getAuthorEditor().setText ("   Ann Example   ", true);
    press (info.getAuthorHeader().getOkButton());
    pumpPendingMessages();
    EXPECT_EQ (fileOf ("My Booth"), boothBefore);

    // The description takes 1024 characters of a long paste, Return starts a new line in it, and
    // Escape discards it.
    press (info.getDescriptionHeader().getEditButton());
    ASSERT_EQ (info.getEditMode(), ItemInfo::descriptionMode);
    info.getDescriptionEditor().grabKeyboardFocus();
    info.getDescriptionEditor().insertTextAtCaret (juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9"), 2000));
    pumpPendingMessages();
    EXPECT_EQ (info.getDescriptionEditor().getText().length(), ItemInfo::maxDescriptionLength);
    info.getDescriptionEditor().setText ("One", true);
    pumpPendingMessages();
    info.getDescriptionEditor().moveCaretToEnd();
    window.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (info.getDescriptionEditor().getText(), "One\n") << "Return starts a new line there";
    EXPECT_EQ (info.getEditMode(), ItemInfo::descriptionMode);
    window.pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    pumpPendingMessages();
    EXPECT_EQ (info.getEditMode(), ItemInfo::viewMode);
    EXPECT_FALSE (fileOf ("My Hall Vox").contains (juce::CharPointer_UTF8 ("\xc3\xa9")));

    // The browser closes while the description is edited: the edit is discarded.
    press (info.getDescriptionHeader().getEditButton());
    info.getDescriptionEditor().setText ("Half typed", true);
    info.cancelEdit();
    pumpPendingMessages();
    EXPECT_EQ (info.getEditMode(), ItemInfo::viewMode);
    EXPECT_FALSE (fileOf ("My Hall Vox").contains ("Half typed"));
    EXPECT_NE (info.getDescriptionEditor().getText(), "Half typed");

}

// A preset from elsewhere may hold texts of any length and shape, such as a description of a
// megabyte without a space, which the toolkit took minutes to lay out. Showing such texts and
// pasting one cost linear time; a text longer than its field shows its start and an ellipsis, an
// edit starts from the part it keeps, and an edit confirmed unchanged leaves the stored text whole.
TEST (ItemInfo, longTextsOfAnyShapeCostLinearTimeAndStayWhole)
{
    Sources sources ({ { "Long", "Hall" } });
    Pane pane;
    auto& info = pane.info;
    auto unbroken = [] (int n) { return juce::String::repeatedString ("x", n); };
    juce::Image canvas (juce::Image::ARGB, pane.editor.getWidth(), pane.editor.getHeight(), true);

    const auto showing = doublingCostRatio (5000, [&] (int n)
    {
        // Two items in turn: the toolkit skips a text equal to the one it shows. Their long tags
        // are in the design, so the tag section shows them as chips.
        juce::Array<ContentItem> items;
        TagGroup longTags;
        longTags.name = "Long";

        for (auto* letter : { "x", "y" })
        {
            auto item = *sources.find ("User/Long");
            item.name = item.author = item.description = juce::String::repeatedString (letter, n);
            item.tags.add (item.name);
            longTags.tags.add (item.name);
            items.add (item);
        }

        FilterDesign design;
        design.groups.add (longTags);
        info.setFilterDesign (design);

        return [&info, &pane, &canvas, items, turn = 0]() mutable
        {
            const auto& item = items.getReference (turn++ % 2);
            info.setSelection (item, { item });
            juce::Graphics g (canvas);
            pane.editor.paintEntireComponent (g, false);
        };
    }, 20);   // short runs: the fastest of many is the one least disturbed by other load
    EXPECT_LT (showing, linearCostLimit);
    EXPECT_NE (info.getTagEditor().findGroupComp (info.getSelection().current.tags.strings.getLast()), nullptr) << "the long tag's chip";

    // Blanks every fourth character, one of them where the field cuts the text.
    const auto stored = juce::String::repeatedString ("abc ", 600);
    ASSERT_TRUE (sources.find ("User/Long")->setDescription (stored));
    pumpPendingMessages();
    const auto fileBefore = sources.user->getItemText ("Long");
    pane.select ({ sources.find ("User/Long") });
    const auto cut = stored.substring (0, ItemInfo::maxDescriptionLength);
    EXPECT_EQ (info.getDescriptionEditor().getText(), cut + juce::String::charToString (0x2026));

    auto press = [] (juce::Button& button)
    {
        button.triggerClick();
        pumpPendingMessages();
    };

    press (info.getDescriptionHeader().getEditButton());
    ASSERT_EQ (info.getEditMode(), ItemInfo::descriptionMode);
    EXPECT_EQ (info.getDescriptionEditor().getText(), cut) << "the part an edit keeps, without the ellipsis";
    info.updateData();   // as a rebuild of the browser during the edit does
    EXPECT_EQ (info.getDescriptionEditor().getText(), cut);
    press (info.getDescriptionHeader().getOkButton());
    EXPECT_EQ (info.getEditMode(), ItemInfo::viewMode);
    EXPECT_EQ (sources.user->getItemText ("Long"), fileBefore) << "confirmed unchanged: nothing written";
    EXPECT_EQ (sources.find ("User/Long")->description, stored);

    // A paste is cut to the field's limit before it is laid out, with the same result as before.
    press (info.getDescriptionHeader().getEditButton());
    auto& editor = info.getDescriptionEditor();
    editor.grabKeyboardFocus();
    const auto pasting = doublingCostRatio (5000, [&editor, &unbroken] (int n)
    {
        return [&editor, text = unbroken (n)]
        {
            editor.setHighlightedRegion ({ 0, editor.getTotalNumChars() });
            editor.insertTextAtCaret (text);
            pumpPendingMessages();
        };
    }, 20);
    EXPECT_LT (pasting, linearCostLimit);
    EXPECT_EQ (editor.getText(), unbroken (ItemInfo::maxDescriptionLength));

    editor.setHighlightedRegion ({ 10, 20 });
    editor.insertTextAtCaret ("y" + unbroken (3000));
    pumpPendingMessages();
    EXPECT_EQ (editor.getText(), unbroken (10) + "y" + unbroken (ItemInfo::maxDescriptionLength - 11));
    press (info.getDescriptionHeader().getCancelButton());
    EXPECT_EQ (sources.find ("User/Long")->description, stored);
}

// A text longer than its field, edited with the keys: only a selection of the field's whole text
// (a select-all, or from its first to its last character) stands for the whole text, so replacing
// it replaces what the field does not show too (that was once glued onto the new text, mid-word);
// every other change keeps the unseen rest exactly (replacing the field's last character once lost
// it all). A field holding the most a user may write takes no more and loses nothing (its end was
// once pushed out unseen). Undo never brings back a start without its rest, nor doubles it; Escape
// brings the whole back. The field shows that more follows with an ellipsis after its text.
TEST (ItemInfo, anEditChangesOnlyWhatTheUserSelectedOrTypedAndWhatFits)
{
    Sources sources ({ { "Long", "Hall" } });
    Pane pane;
    auto& info = pane.info;
    auto& window = *pane.window;
    const juce::String author ("Guests of the Friday session, the Saturday matinee and the late Sunday jam (all guests)");
    juce::String description;
    for (int i = 0; description.length() < 3000; ++i)
        description << "w" << juce::String (i).paddedLeft ('0', 4) << " ";
    description << "END-OF-TEXT";
    const juce::String fullAuthor = juce::String::repeatedString ("Ab", 23) + " mixed by Sam Ortz";
    const auto fullDescription = description.substring (0, ItemInfo::maxDescriptionLength);
    ASSERT_GT (author.length(), ItemInfo::maxAuthorLength);
    ASSERT_EQ (fullAuthor.length(), ItemInfo::maxAuthorLength);
    auto* item = sources.find ("User/Long");
    const auto a = author, d = description;
    const auto limit = ItemInfo::maxDescriptionLength;

    const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier), shift (juce::ModifierKeys::shiftModifier);
    const auto ctrlShift = ctrl.withFlags (juce::ModifierKeys::shiftModifier);
    using Keys = std::vector<juce::KeyPress>;
    auto typed = [] (const char* text)
    {
        Keys keys;
        for (auto p = juce::CharPointer_UTF8 (text); ! p.isEmpty(); ++p)
            keys.push_back (juce::KeyPress (*p, {}, *p));
        return keys;
    };
    auto times = [] (int n, juce::KeyPress key) { return Keys ((size_t) n, key); };
    auto join = [] (std::initializer_list<Keys> parts)
    {
        Keys keys;
        for (auto& part : parts)
            keys.insert (keys.end(), part.begin(), part.end());
        return keys;
    };
    const juce::KeyPress selectAll ('a', ctrl, 0), home (juce::KeyPress::homeKey, ctrl, 0), end (juce::KeyPress::endKey, ctrl, 0),
        backspace (juce::KeyPress::backspaceKey), del (juce::KeyPress::deleteKey), undo ('z', ctrl, 0),
        toEnd (juce::KeyPress::endKey, ctrlShift, 0), lastCharacter (juce::KeyPress::leftKey, shift, 0),
        right (juce::KeyPress::rightKey), selectRight (juce::KeyPress::rightKey, shift, 0), copy ('c', ctrl, 0),
        cut ('x', ctrl, 0), paste ('v', ctrl, 0);

    struct Case
    {
        const char* what;
        bool authorField;
        juce::String text;     // stored before
        Keys keys;
        juce::String stored;   // afterwards, the edit confirmed
    };
    const std::vector<Case> cases = {
        { "author: select-all, typed", true, a, join ({ { selectAll }, typed ("Me") }), "Me" },
        { "author: the field's last character selected and typed over", true, a, join ({ { end, lastCharacter }, typed ("Z") }),
          a.substring (0, ItemInfo::maxAuthorLength - 1) + "Z" + a.substring (ItemInfo::maxAuthorLength) },
        { "author: from the start to the end of the field, deleted, typed", true, a, join ({ { home, toEnd, del }, typed ("Kim") }), "Kim" },
        { "description: select-all, typed", false, d, join ({ { selectAll }, typed ("Short new text") }), "Short new text" },
        { "description: select-all, pasted over by typing, undone", false, d, join ({ { selectAll }, typed ("Z"), { undo } }), "Z" },
        { "description: select-all, cut", false, d, { selectAll, cut }, "" },
        { "description: from the start to the end of the field, deleted", false, d, { home, toEnd, del }, "" },
        { "description: from the middle to the end of the field, deleted", false, d, join ({ { home }, times (5, right), { toEnd, del } }),
          d.substring (0, 5) + d.substring (limit) },
        { "description: the field's last two characters selected and typed over", false, d,
          join ({ { end, lastCharacter, lastCharacter }, typed ("Q") }), d.substring (0, limit - 2) + "Q" + d.substring (limit) },
        { "description: typed at the start", false, d, join ({ { home }, typed ("X") }), "X" + d },
        { "description: typed in the middle, undone", false, d, join ({ { home }, times (3, right), typed ("mid"), { undo } }),
          d.substring (0, 3) + "mid" + d.substring (3) },
        { "description: typed on at the field's end", false, d, join ({ { end }, typed ("YZ") }),
          d.substring (0, limit) + "YZ" + d.substring (limit) },
        { "description: Backspace at the field's end", false, d, { end, backspace }, d.substring (0, limit - 1) + d.substring (limit) },
        { "description: a word copied and pasted at the start", false, d, join ({ { home }, times (6, selectRight), { copy, home, paste } }),
          d.substring (0, 6) + d },
        { "description: a part cut and pasted at the field's end", false, d,
          join ({ { home }, times (10, right), times (5, selectRight), { cut, end, paste } }),
          d.substring (0, 10) + d.substring (15, limit) + d.substring (10, 15) + d.substring (limit) },
        { "full author: typed at the start", true, fullAuthor, join ({ { home }, typed ("New: ") }), fullAuthor },
        { "full author: four characters typed over by seven", true, fullAuthor,
          join ({ { home }, times (4, selectRight), typed ("ABCDEFG") }), "ABCD" + fullAuthor.substring (4) },
        { "full description: a word pasted at its start", false, fullDescription,
          join ({ { home }, times (6, selectRight), { copy, end, paste } }), fullDescription },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (c.authorField ? item->setAuthor (c.text) : item->setDescription (c.text));
        pumpPendingMessages();
        pane.select ({ item });
        auto& header = c.authorField ? info.getAuthorHeader() : info.getDescriptionHeader();
        auto& field = c.authorField ? info.getAuthorEditor() : info.getDescriptionEditor();
        header.getEditButton().triggerClick();
        pumpPendingMessages();
        ASSERT_NE (info.getEditMode(), (int) ItemInfo::viewMode);
        field.grabKeyboardFocus();
        field.setCaretPosition (0);
        EXPECT_EQ (field.getUnseenRest().isNotEmpty(), c.text.length() > field.getTotalNumChars());

        for (auto& key : c.keys)
            window.pressKey (key);
        pumpPendingMessages();
        header.getOkButton().triggerClick();
        pumpPendingMessages();
        ASSERT_EQ (info.getEditMode(), (int) ItemInfo::viewMode);

        const auto stored = c.authorField ? item->author : item->description;
        EXPECT_TRUE (stored == c.stored) << stored.length() << " characters: " << stored.substring (0, 30) << "..."
                                         << stored.substring (stored.length() - 30);
        if (! c.authorField)
        {
            EXPECT_EQ (sources.user->getItemText ("Long").contains ("END-OF-TEXT"), c.stored.contains ("END-OF-TEXT"));
        }
    }

    // Escape after a select-all and typing brings the whole text back.
    ASSERT_TRUE (item->setAuthor (author));
    pumpPendingMessages();
    pane.select ({ item });
    info.getAuthorHeader().getEditButton().triggerClick();
    pumpPendingMessages();
    info.getAuthorEditor().grabKeyboardFocus();
    for (auto& key : join ({ { selectAll }, typed ("Me"), { juce::KeyPress (juce::KeyPress::escapeKey) } }))
        window.pressKey (key);
    pumpPendingMessages();
    EXPECT_EQ (info.getEditMode(), (int) ItemInfo::viewMode);
    EXPECT_EQ (item->author, author);

    // The ellipsis after the field's text: there while a rest follows (also once the field's last
    // character was typed over), gone once a select-all replaced the whole.
    const auto narrow = juce::String::repeatedString ("i", ItemInfo::maxAuthorLength + 10);
    ASSERT_TRUE (item->setAuthor (narrow));
    pumpPendingMessages();
    pane.select ({ item });
    info.getAuthorHeader().getEditButton().triggerClick();
    pumpPendingMessages();
    auto& field = info.getAuthorEditor();
    field.grabKeyboardFocus();
    field.setCaretPosition (0);
    const auto ground = field.findColour (juce::TextEditor::backgroundColourId);
    auto pixelsAfterText = [&field, &ground]
    {
        const auto textEnd = field.getCaretRectangleForCharIndex (field.getTotalNumChars());
        EXPECT_LT (textEnd.getRight() + 14, field.getWidth()) << "the field shows its end";
        const juce::Rectangle<int> afterText (textEnd.getRight() + 1, textEnd.getY(), 12, textEnd.getHeight());
        return countPixelsUnlike (field.createComponentSnapshot (field.getLocalBounds()), afterText, ground);
    };
    EXPECT_GT (pixelsAfterText(), 3) << "no ellipsis";
    for (auto& key : join ({ { end, lastCharacter }, typed ("l") }))
        window.pressKey (key);
    pumpPendingMessages();
    field.setCaretPosition (0);
    EXPECT_GT (pixelsAfterText(), 3) << "no ellipsis once the last character was typed over";
    for (auto& key : join ({ { selectAll }, typed ("iii") }))
        window.pressKey (key);
    pumpPendingMessages();
    EXPECT_EQ (pixelsAfterText(), 0) << "an ellipsis without a rest";
    info.getAuthorHeader().getOkButton().triggerClick();
    pumpPendingMessages();
    EXPECT_EQ (item->author, "iii");
}

// A description being typed, then another window and a knob taking the focus: the edit stays open
// with what was typed (it was once discarded without a word), keys meanwhile go elsewhere, and on
// coming back the caret is where it was (no select-all for the next key to replace). A preset
// loaded meanwhile waits for the edit to end. The check mark stores it; the cross still discards.
TEST (ItemInfo, anEditLeftForAnotherWindowOrAKnobStaysOpenWithWhatWasTyped)
{
    Sources sources ({ { "My Booth", "Booth" }, { "My Hall", "Hall" } });
    Pane pane;
    auto& info = pane.info;
    auto& window = *pane.window;
    // A knob that takes the keyboard focus, as a click gives it (a click in a headless window
    // would leave the pointer's cursor to a window it cannot show; the bundle test clicks one).
    juce::Component knob;
    knob.setWantsKeyboardFocus (true);
    info.setBounds (0, 0, 320, 800);
    knob.setBounds (10, 820, 60, 60);
    pane.editor.addAndMakeVisible (knob);
    auto* item = sources.find ("User/My Booth");
    ASSERT_TRUE (item->setDescription ("A small booth"));
    pumpPendingMessages();
    pane.select ({ item });
    auto& field = info.getDescriptionEditor();
    auto type = [&window] (const char* text)
    {
        for (auto p = juce::CharPointer_UTF8 (text); ! p.isEmpty(); ++p)
            window.pressKey (juce::KeyPress (*p, {}, *p));
        pumpPendingMessages();
    };
    auto press = [] (juce::Button& button)
    {
        button.triggerClick();
        pumpPendingMessages();
    };

    press (info.getDescriptionHeader().getEditButton());
    field.grabKeyboardFocus();
    field.setCaretPosition (0);
    type ("Xyz ");

    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    peer->handleFocusLoss();    // another application's window
    pumpPendingMessages();
    EXPECT_FALSE (field.hasKeyboardFocus (false));
    EXPECT_EQ (info.getEditMode(), (int) ItemInfo::descriptionMode);
    peer->handleFocusGain();
    pumpPendingMessages();
    ASSERT_TRUE (field.hasKeyboardFocus (false));
    type ("1 ");

    knob.grabKeyboardFocus();
    pumpPendingMessages();
    EXPECT_FALSE (field.hasKeyboardFocus (false));
    EXPECT_EQ (info.getEditMode(), (int) ItemInfo::descriptionMode);
    type ("q");
    EXPECT_EQ (field.getText(), "Xyz 1 A small booth");

    // Meanwhile a preset is loaded (the editor's arrows): its item is shown once the edit has
    // ended, and the edit still writes to the item it began on.
    auto* hall = sources.find ("User/My Hall");
    const auto hallBefore = sources.user->getItemText ("My Hall");
    pane.select ({ hall });
    EXPECT_EQ (info.getTitle().getText(), "My Booth");
    EXPECT_EQ (info.getEditMode(), (int) ItemInfo::descriptionMode);
    EXPECT_EQ (field.getText(), "Xyz 1 A small booth");

    press (info.getDescriptionHeader().getOkButton());
    EXPECT_EQ (info.getEditMode(), (int) ItemInfo::viewMode);
    EXPECT_EQ (item->description, "Xyz 1 A small booth");
    EXPECT_TRUE (sources.user->getItemText ("My Booth").contains ("Xyz 1 A small booth"));
    EXPECT_EQ (sources.user->getItemText ("My Hall"), hallBefore);
    EXPECT_EQ (info.getTitle().getText(), "My Hall");
    pane.select ({ item });

    press (info.getDescriptionHeader().getEditButton());
    field.grabKeyboardFocus();
    type ("Gone ");
    knob.grabKeyboardFocus();
    pumpPendingMessages();
    press (info.getDescriptionHeader().getCancelButton());
    EXPECT_EQ (info.getEditMode(), (int) ItemInfo::viewMode);
    EXPECT_EQ (item->description, "Xyz 1 A small booth");
}

// A name of 255 bytes (the most a file name holds) once wrapped over 14 lines and pushed the
// sections out of the pane: it takes three lines at most, elided, and is whole in the tooltip.
TEST (ItemInfo, aLongNameTakesAFewLinesElidedAndWholeInItsTooltip)
{
    Sources sources ({ { "Long", "Hall" } });
    Pane pane;
    auto& info = pane.info;
    auto& title = info.getTitle();
    const auto lineHeight = title.getFont().getHeight();

    struct Case { const char* what; juce::String name; bool elided; };
    const Case cases[] = {
        { "a short name", "Long", false },
        { "255 letters without a blank", juce::String::repeatedString ("W", 255), true },
        { "255 bytes of words", juce::String::repeatedString ("Wide Hall ", 25) + "Vocal", true },
        { "127 two-byte letters", juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\x89"), 127), true },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto item = *sources.find ("User/Long");
        item.name = c.name;
        info.setSelection (item, { item });

        EXPECT_EQ (title.getText(), c.name);
        EXPECT_LE (title.getHeight(), (int) std::ceil (3 * lineHeight) + 2);
        EXPECT_EQ (title.getTooltip(), c.elided ? c.name : juce::String());
        EXPECT_EQ (title.getShownText().endsWith (juce::String::charToString (0x2026)), c.elided) << title.getShownText();
        if (c.elided)
        {
            EXPECT_GT (title.getShownText().length(), 20) << "the lines are filled";
        }
        // The sections below stay in view.
        EXPECT_LT (info.getViewport().getY() + info.getDescriptionHeader().getBottom(), info.getHeight());
    }
}

// After a rebuild the selection keeps what still exists: the current item when it is there, else
// the first remaining selected item. A rename of a selected item shows at once; of another item,
// it changes nothing.
TEST (ItemInfo, rebuildsAndRenamesKeepTheSelectionByKey)
{
    Sources sources ({ { "Alpha", "Hall" }, { "Beta", "Booth" }, { "Gamma", "Booth" } });
    Pane pane;
    auto& info = pane.info;
    int changes = 0;
    const auto onChanged = info.getSelection().onChanged;
    info.getSelection().onChanged = [&] { ++changes; onChanged(); };

    auto names = [&info]
    {
        juce::StringArray result;
        for (auto& item : info.getSelection().items)
            result.add (item.name);
        return info.getSelection().current.name + ": " + result.joinIntoString (", ");
    };

    const auto picked = sources.findAll ({ "User/Beta", "User/Alpha", "User/Gamma" });
    info.setSelection (picked[1], picked);    // Alpha current
    EXPECT_EQ (names(), "Alpha: Beta, Alpha, Gamma");
    juce::StringArray found;
    for (auto* item : info.selectedItemsIn (sources.user->getItems()))
        found.add (item->name);
    EXPECT_EQ (found.joinIntoString (", "), "Beta, Alpha, Gamma") << "in selection order, not list order";

    // The list was rebuilt: other pointers, same keys (names in another letter case match too).
    ASSERT_TRUE (sources.user->removeItem ("Alpha"));
    pumpPendingMessages();
    info.refreshSelection (sources.user->getItems());
    EXPECT_EQ (names(), "Beta: Beta, Gamma");

    changes = 0;
    info.renameItem (sources.user, "Zeta", "Eta");
    EXPECT_EQ (changes, 0);
    info.renameItem (sources.factory, "BETA", "Delta");
    EXPECT_EQ (changes, 0) << "same name in another source";
    info.renameItem (sources.user, "BETA", "Delta");
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (info.getTitle().getText(), "Delta");
    EXPECT_EQ (names(), "Delta: Delta, Gamma");

    info.refreshSelection (juce::Array<ContentItem>());
    EXPECT_EQ (info.getSelection().current.source, nullptr);
    EXPECT_FALSE (info.getTitle().isVisible());

}

// The sections stack under each other: an Extra section (for browsers that make one) above the
// tags, a collapsed section giving its room to the next, and an edited section scrolled into view
// when the pane is too short to show it.
TEST (ItemInfo, sectionsStackCollapseAndTheEditedOneIsScrolledIntoView)
{
    Sources sources ({ { "My Booth", "Tiny|Short|Vocals|Booth|Mine|Dry|Warm" } });
    Pane pane;
    auto& info = pane.info;
    info.createExtraComponent = [] (const ContentItem& item)
    {
        auto preview = std::make_unique<juce::Component> ("Preview of " + item.name);
        preview->setSize (100, 40);
        return preview;
    };
    info.setBounds (0, 0, 320, 200);
    pane.select (sources.findAll ({ "User/My Booth" }));

    ASSERT_NE (info.getExtraComponent(), nullptr);
    EXPECT_TRUE (info.getExtraHeader().isVisible());
    EXPECT_EQ (info.getExtraHeader().getTitle().getText(), "Preview of My Booth");
    EXPECT_EQ (info.getExtraComponent()->getY(), info.getExtraHeader().getBottom() + 5);
    EXPECT_EQ (info.getTagsHeader().getY(), info.getExtraComponent()->getBottom() + 5);

    info.getExtraHeader().getArrowButton().setToggleState (false, juce::sendNotification);
    EXPECT_FALSE (info.getExtraComponent()->isVisible());
    EXPECT_EQ (info.getTagsHeader().getY(), info.getExtraHeader().getBottom() + 5);

    info.getTagsHeader().getArrowButton().setToggleState (false, juce::sendNotification);
    EXPECT_FALSE (info.getTagEditor().isVisible());
    EXPECT_EQ (info.getAuthorHeader().getY(), info.getTagsHeader().getBottom() + 5);

    // The description edit expands nothing it does not need and brings the field's bottom into view.
    auto& viewport = info.getViewport();
    info.getTagsHeader().getArrowButton().setToggleState (true, juce::sendNotification);
    ASSERT_GT (info.getDescriptionEditor().getBottom(), viewport.getViewHeight());
    info.getDescriptionHeader().getEditButton().triggerClick();
    pumpPendingMessages();
    EXPECT_EQ (viewport.getViewPositionY() + viewport.getViewHeight(), info.getDescriptionEditor().getBottom());

    // The tag section is taller than the view: its top goes to the top.
    info.getDescriptionHeader().getCancelButton().triggerClick();
    pumpPendingMessages();
    info.getTagsHeader().getEditButton().triggerClick();
    pumpPendingMessages();
    ASSERT_GT (info.getTagEditor().getBottom() - info.getTagsHeader().getY(), viewport.getViewHeight());
    EXPECT_EQ (viewport.getViewPositionY(), info.getTagsHeader().getY());
}

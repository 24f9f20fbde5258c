/*
 * Drives the results list as a user would and checks the shown names, the selection, the current
 * item, the callbacks and the files on disk. Each test builds its own fixture, which resets the
 * preset folder, so tests in one process do not see each other's files. Most checks follow an
 * event directly; where the work is finished by posted messages, the test pumps the message loop
 * before it looks. Two tests delete on a worker thread, one of them while a further thread
 * restores plugin states.
 */
#include "tests/browser/ResultsListFixture.h"
#include "windows/InputTextWindow.h"

#include <thread>

using Zunt::AlertWindow;
using Zunt::InputTextWindow;

namespace
{
/** Deletes the list's selection on a thread of its own, as the browser's delete operation does;
    started at once. */
struct DeleteOnWorker : juce::Thread
{
    // The reference is set before the constructor's body runs, so the thread can use the list as
    // soon as it starts. The list must outlive this object, so tests declare it after the fixture.
    explicit DeleteOnWorker (ResultsList& l) : juce::Thread ("delete"), list (l) { startThread(); }
    // Waits up to 10 seconds here, while the object is still whole, because run() belongs to this
    // class and must have ended before its members go.
    ~DeleteOnWorker() override { stopThread (10000); }
    void run() override { list.deleteSelected(); }
    ResultsList& list;
};
} // namespace

TEST (ResultsList, sortsNamesNaturallyAndPutsTheReadOnlyTwinFirst)
{
    // The names mix letter case and number lengths on purpose. Plain text order would put "Preset
    // 10" ahead of "preset 2"; natural order compares 2 with 10 as numbers and ignores case.
    ResultsListFixture f ({ "Preset 10", "preset 2", "Preset 1", "Chamber Piano" }, true);

    f.list.setSearchText ("preset");
    EXPECT_EQ (f.list.getShownNames().joinIntoString (","), "Preset 1,preset 2,Preset 10");

    f.list.setSearchText ("chamber piano");
    // Stops the test here if the twin is missing, since the keys at 0 and 1 are read next.
    ASSERT_EQ (f.list.getNumShown(), 2);
    EXPECT_EQ (f.list.getShownKey (0).source, f.factory) << "the package's item comes before the user's of the same name";
    EXPECT_EQ (f.list.getShownKey (1).source, f.user);
}

TEST (ResultsList, laysOutColumnsAndMakesRowsOnlyForTheColumnsInView)
{
    juce::StringArray names;
    for (int i = 0; i < 600; ++i)
        names.add ("Item " + juce::String (i).paddedLeft ('0', 3));

    // The numbers are padded to three digits, so an item's number is also its index. 600 items at
    // 10 rows a column make 60 columns.
    ResultsListFixture f (names);
    ASSERT_EQ (f.list.getNumShown(), 600);
    EXPECT_EQ (f.list.getRowsPerColumn(), 10) << "a list 205 px high (without the scroll bar) holds 10 rows";
    // Items fill a column from top to bottom before the next one starts: index 10 is column 10 /
    // 10 = 1, row 10 % 10 = 0, while index 9 is still the last row of column 0.
    EXPECT_EQ (f.row (10).getX(), f.list.getColumnWidth()) << "item 11 starts the second column";
    EXPECT_EQ (f.row (10).getY(), 0);
    EXPECT_EQ (f.row (9).getY(), 9 * ResultsList::rowHeight);

    // 442 px of view show three columns: 30 rows, not 600.
    EXPECT_EQ (f.list.getNumRowComponents(), 30);
    EXPECT_EQ (f.list.getRowComponent (30), nullptr);

    // Moving to the end scrolls there, and the rows follow the view.
    f.press (juce::KeyPress::endKey);
    // Index 599 lies in column 59, far outside the first three. The row component for item 0 must
    // be gone by then, which keeps the count at 30 or below however long the list is.
    EXPECT_EQ (f.list.getCurrent().name, "Item 599");
    EXPECT_NE (f.list.getRowComponent (599), nullptr);
    EXPECT_EQ (f.list.getRowComponent (0), nullptr);
    EXPECT_LE (f.list.getNumRowComponents(), 30);

    // A selected row is filled with the selection colour and the columns are parted by lines.
    f.list.select (f.userKey ("Item 598"), true, false);
    // Painting into an image lets the colours be read without a screen. Item 599 was selected by
    // the End key; selecting 598 with true as the second argument replaces that, so 597 is a plain
    // neighbour to compare with.
    juce::Image image (juce::Image::ARGB, f.list.getWidth(), f.list.getHeight(), true);
    {
        juce::Graphics g (image);
        f.list.paintEntireComponent (g, false);
    }
    // Rows sit inside the scrolled view, so a point in a row has to be converted to the list's
    // coordinates before it can index the image.
    const auto topLeft = f.list.getLocalPoint (&f.row (598), juce::Point<int> (150, 2));
    const auto beside = f.list.getLocalPoint (&f.row (597), juce::Point<int> (150, 2));
    juce::SharedResourcePointer<GlobalGuiTheme> theme;
    EXPECT_EQ (image.getPixelAt (topLeft.x, topLeft.y), theme->getColour (themeSelectedRow));
    EXPECT_EQ (image.getPixelAt (beside.x, beside.y), theme->getColour (themeListBackground));
}

TEST (ResultsList, keysMoveTheSelectionJumpByTypedLettersAndReturnLoads)
{
    juce::StringArray names;
    for (int i = 1; i <= 25; ++i)
        names.add ("Item " + juce::String (i).paddedLeft ('0', 2));
    // These three sort ahead of the numbered items: Bright Room is index 0, Broom Closet 1, Cave
    // 2, and "Item 01" starts at 3. Item n is therefore at index n + 2, and the last index is 27.
    names.addArray ({ "Bright Room", "Broom Closet", "Cave" });

    ResultsListFixture f (names);
    f.list.setSearchText ("");

    // One row of the table: the key to send, then the current item, the whole selection and
    // whether anything loads. The steps form one sequence, each starting from the state the last
    // one left, so a new step in the middle changes what follows.
    struct Step { const char* what; int key; juce::ModifierKeys mods; juce::juce_wchar character; const char* current; const char* selected; bool loads; };
    const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
    // With 10 rows a column, right goes from index 0 to 10 (Item 08), to 20 (Item 18), and then
    // stops at 27 (Item 25) because 30 is past the end. Page up takes 20 rows, from 27 to 7 (Item
    // 05), and page down goes back. Typed letters build a prefix: "br" still fits the current
    // Bright Room, so nothing loads, and "bro" moves on to Broom Closet.
    const Step steps[] = {
        { "down with nothing current takes the first", juce::KeyPress::downKey, {}, 0, "Bright Room", "Bright Room", true },
        { "down", juce::KeyPress::downKey, {}, 0, "Broom Closet", "Broom Closet", true },
        { "up", juce::KeyPress::upKey, {}, 0, "Bright Room", "Bright Room", true },
        { "up stops at the first", juce::KeyPress::upKey, {}, 0, "Bright Room", "Bright Room", false },
        { "end", juce::KeyPress::endKey, {}, 0, "Item 25", "Item 25", true },
        { "home", juce::KeyPress::homeKey, {}, 0, "Bright Room", "Bright Room", true },
        { "right moves a column", juce::KeyPress::rightKey, {}, 0, "Item 08", "Item 08", true },
        { "right again", juce::KeyPress::rightKey, {}, 0, "Item 18", "Item 18", true },
        { "right on the last column takes the last", juce::KeyPress::rightKey, {}, 0, "Item 25", "Item 25", true },
        { "shift+right there does nothing", juce::KeyPress::rightKey, shift, 0, "Item 25", "Item 25", false },
        { "page up moves the columns in view", juce::KeyPress::pageUpKey, {}, 0, "Item 05", "Item 05", true },
        { "page down", juce::KeyPress::pageDownKey, {}, 0, "Item 25", "Item 25", true },
        { "home again", juce::KeyPress::homeKey, {}, 0, "Bright Room", "Bright Room", true },
        { "left in the first column does nothing", juce::KeyPress::leftKey, {}, 0, "Bright Room", "Bright Room", false },
        { "shift+down extends", juce::KeyPress::downKey, shift, 0, "Broom Closet", "Bright Room,Broom Closet", true },
        { "shift+down again", juce::KeyPress::downKey, shift, 0, "Cave", "Bright Room,Broom Closet,Cave", true },
        { "shift+up shrinks from the far end", juce::KeyPress::upKey, shift, 0, "Broom Closet", "Bright Room,Broom Closet", true },
        { "typing c jumps", 'C', {}, 'c', "Cave", "Cave", true },
        { "typing b starts again when c+b matches nothing", 'B', {}, 'b', "Bright Room", "Bright Room", true },
        { "typing r makes br", 'R', {}, 'r', "Bright Room", "Bright Room", false },
        { "typing o makes bro", 'O', {}, 'o', "Broom Closet", "Broom Closet", true },
    };

    // The first step expects nothing to be current.
    f.list.clearSelection();
    for (auto& s : steps)
    {
        const auto loadsBefore = f.loads;
        EXPECT_TRUE (f.press (s.key, s.mods, s.character)) << s.what;
        EXPECT_EQ (f.list.getCurrent().name, s.current) << s.what;
        EXPECT_EQ (f.selectedNames(), s.selected) << s.what;
        // Only asks whether the counter rose, not by how much, so a step that reports more than
        // once still passes.
        EXPECT_EQ (f.loads > loadsBefore, s.loads) << s.what;
    }

    // Return loads the current item again and leaves the key to the browser (a chooser accepts).
    const auto loadsBefore = f.loads;
    // The key does its work and is still reported as not consumed, so a parent can act on it too.
    // Here the count is exact: one load for one Return.
    EXPECT_FALSE (f.press (juce::KeyPress::returnKey));
    EXPECT_EQ (f.loads, loadsBefore + 1);

    // ctrl+A selects all; ctrl+Return opens the rename dialog of the current item.
    f.press ('A', juce::ModifierKeys::commandModifier, 'a');
    // The 25 numbered items and the 3 named ones, including those in columns out of view.
    EXPECT_EQ (f.list.getSelection().size(), 28);
}

TEST (ResultsList, clicksSelectToggleAndExtendAndAMultiSelectionIsKeptForDragging)
{
    ResultsListFixture f ({ "A1", "A2", "A3", "A4", "A5" });
    const juce::ModifierKeys command (juce::ModifierKeys::commandModifier);
    const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);

    // A plain click sets the anchor at A2; the shift click on row 3 then takes everything from
    // there to A4.
    f.clickRow (1);
    EXPECT_EQ (f.selectedNames(), "A2");
    EXPECT_TRUE (f.list.hasKeyboardFocus (false)) << "a click on a row gives the list the keys";
    f.clickRow (3, shift);
    EXPECT_EQ (f.selectedNames(), "A2,A3,A4") << "shift extends from the anchor";
    f.clickRow (0, command);
    EXPECT_EQ (f.selectedNames(), "A2,A3,A4,A1") << "command adds";
    EXPECT_EQ (f.list.getCurrent().name, "A1");
    const auto loadsBefore = f.loads;
    // Row 2 is A3, in the middle of the selection. The others keep their order, and A1 stays
    // current.
    f.clickRow (2, command);
    EXPECT_EQ (f.selectedNames(), "A2,A4,A1") << "command on one of several removes it";
    EXPECT_EQ (f.loads, loadsBefore) << "taking a row out loads nothing";
    // Removing the current A1 hands its role to A4, the last one left in the selection. The load
    // count must not move, or taking items out would change the sound in use.
    f.clickRow (0, command);
    EXPECT_EQ (f.selectedNames(), "A2,A4") << "the current one too";
    EXPECT_EQ (f.loads, loadsBefore) << "nor does the item that becomes current load";
    EXPECT_EQ (f.list.getCurrent().name, "A4");
    // Clicking A1 back in makes it current again, and this direction does load.
    f.clickRow (0, command);
    EXPECT_EQ (f.loads, loadsBefore + 1) << "the item clicked in loads";

    // A press on a selected item keeps the multi-selection (it may be dragged); the release
    // selects it alone.
    auto& target = f.row (3);
    // Press and release are sent apart here, so the selection can be checked between them.
    // Selecting on the press would reduce it to one item before a drag could begin.
    f.window.mouseAt (target, { 30, 10 }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (f.selectedNames(), "A2,A4,A1");
    f.window.mouseAt (target, { 30, 10 });
    EXPECT_EQ (f.selectedNames(), "A4");

    // A command click normally toggles, but it would leave nothing selected here, so the last item
    // stays.
    f.clickRow (3, command);
    EXPECT_EQ (f.selectedNames(), "A4") << "command on the only selected item keeps it";

    int activations = 0;
    f.list.onItemActivated = [&] { ++activations; };
    // Two clicks at the same point count as one double click, so the callback is expected once and
    // not for each click.
    f.clickRow (4);
    f.clickRow (4);
    EXPECT_EQ (activations, 1) << "a double click accepts";
}

TEST (ResultsList, markButtonsToggleFavouriteAndPinWithoutScrollingOrSelecting)
{
    juce::StringArray names;
    for (int i = 0; i < 40; ++i)
        names.add ("Mark " + juce::String (i).paddedLeft ('0', 2));

    ResultsListFixture f (names);
    // Item 35 is in the fourth column and only three fit, so this scrolls the view. Row 30 heads
    // that same column and is in view without being selected.
    f.list.select (f.userKey ("Mark 35"), true, false);
    const auto viewX = f.list.getViewport().getViewPositionX();
    // With the view still at 0, the later check that nothing scrolled would say little.
    ASSERT_GT (viewX, 0);

    auto& row = f.row (30);
    // The marks are squares at the right end of the row, each two pixels smaller than the row
    // height. The heart's centre is half a side from the right edge, the pin's one and a half
    // sides.
    const int side = ResultsList::rowHeight - 2;
    const juce::Point<int> heart { row.getWidth() - side / 2, side / 2 };
    const juce::Point<int> pin { row.getWidth() - side - side / 2, side / 2 };

    // The marks appear while the mouse is over the row.
    f.window.mouseAt (row, { 30, 10 });
    f.window.mouseAt (row, heart, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    f.window.mouseAt (row, heart);
    f.window.mouseAt (row, pin, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    f.window.mouseAt (row, pin);

    EXPECT_TRUE (f.user->getFavourites().contains ("Mark 30"));
    EXPECT_TRUE (f.user->getPinned().contains ("Mark 30"));
    EXPECT_EQ (f.selectedNames(), "Mark 35") << "a mark click selects nothing";
    EXPECT_EQ (f.list.getViewport().getViewPositionX(), viewX) << "and scrolls nothing";

    // Messages posted by the mark clicks are delivered before the filter is set, so the filter
    // works on settled favourites.
    pumpPendingMessages();
    f.list.setOnlyFavourites (true);
    EXPECT_EQ (f.list.getShownNames().joinIntoString (","), "Mark 30");
}

TEST (ResultsList, renameRefusesTakenAndForbiddenNamesAndFollowsTheRenamedItem)
{
    ResultsListFixture f ({ "Hall", "Room", "Plate" });
    f.list.select (f.userKey ("Room"), true, true);
    f.list.grabKeyboardFocus();
    // Both values are filled by the callback, so they show the old name and the new key exactly as
    // the list reports them.
    juce::String renamedFrom;
    ResultsList::ItemKey renamedTo;
    f.list.onItemRenamed = [&] (const ResultsList::ItemKey& key, const juce::String& oldName) { renamedTo = key; renamedFrom = oldName; };

    EXPECT_TRUE (f.window.pressKey (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::commandModifier, 0)));
    // The pointer holds for one dialog only. It is fetched again after every showRenameDialog, as
    // the earlier dialog may be gone.
    auto* dialog = dynamic_cast<InputTextWindow*> (f.list.getRenameDialog());
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getMessage(), "Enter new name:");
    EXPECT_EQ (dialog->getEditor().getText(), "Room");

    // Selecting all first makes the first character replace the old text. The pump at the end lets
    // the editor's change message reach the name check before the warning is read.
    auto type = [&] (const juce::String& text)
    {
        dialog->getEditor().selectAll();
        for (auto c : text)
            f.window.pressKey (juce::KeyPress (0, 0, c));
        pumpPendingMessages();
    };
    // Captures the dialog variable by reference, as the typing helper does, so both follow it when
    // it is pointed at a later dialog.
    auto warning = [&] { return dialog->getWarningLabel().isVisible() ? dialog->getWarningLabel().getText() : juce::String ("(hidden)"); };

    // "hall" clashes with "Hall" because names are compared without regard to case. The same rule
    // would make "ROOM" clash with "Room", so the item being renamed has to be left out of the
    // comparison.
    type ("hall");
    EXPECT_EQ (warning(), "Item already exists.");
    EXPECT_FALSE (dialog->isNameValid());
    type ("ROOM");
    EXPECT_EQ (warning(), "(hidden)") << "the item itself in other letters is no other item";
    EXPECT_TRUE (dialog->isNameValid());

    // The slash never enters the text: the editor keeps "BigRoom", and the warning explains why
    // the key had no effect.
    type ("BigRoom/");
    EXPECT_EQ (dialog->getEditor().getText(), "BigRoom");
    EXPECT_EQ (warning(), "Characters not allowed: \\ / : * ? \" < > |");

    type ("Studio");
    f.window.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    pumpPendingMessages();

    EXPECT_EQ (f.list.getRenameDialog(), nullptr);
    EXPECT_EQ (renamedFrom, "Room");
    // The key changes with the name, so the list has to move its current item and selection to the
    // new key; the old one would no longer find anything.
    EXPECT_EQ (renamedTo, f.userKey ("Studio"));
    EXPECT_EQ (f.list.getShownNames().joinIntoString (","), "Hall,Plate,Studio");
    EXPECT_EQ (f.list.getCurrent(), f.userKey ("Studio"));
    EXPECT_EQ (f.selectedNames(), "Studio");
    EXPECT_TRUE (f.plugin->getContentFolder (0).getChildFile ("Studio.kvprs").existsAsFile());
    EXPECT_FALSE (f.plugin->getContentFolder (0).getChildFile ("Room.kvprs").existsAsFile());
    EXPECT_TRUE (f.list.hasKeyboardFocus (false));

    // A name the folder cannot hold as a file is refused by the source; nothing changes.
    f.list.showRenameDialog (f.userKey ("Studio"));
    dialog = dynamic_cast<InputTextWindow*> (f.list.getRenameDialog());
    ASSERT_NE (dialog, nullptr);
    type ("..");
    f.window.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    pumpPendingMessages();
    EXPECT_EQ (f.list.getShownNames().joinIntoString (","), "Hall,Plate,Studio");

    // A change of letter case only renames the item and its file.
    f.list.showRenameDialog (f.userKey ("Studio"));
    dialog = dynamic_cast<InputTextWindow*> (f.list.getRenameDialog());
    ASSERT_NE (dialog, nullptr);
    type ("STUDIO");
    f.window.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    pumpPendingMessages();
    // "STUDIO" differs from "Studio" only in case, so this passes only if the item does not count
    // as its own duplicate.
    EXPECT_EQ (f.list.getRenameDialog(), nullptr);
    EXPECT_EQ (f.list.getShownNames().joinIntoString (","), "Hall,Plate,STUDIO");
    EXPECT_EQ (renamedFrom, "Studio");
    EXPECT_EQ (f.selectedNames(), "STUDIO");
    // The names are read from the folder listing because a file system that ignores case would
    // report "Studio.kvprs" as existing under either spelling. The full list also shows that no
    // second copy was left behind.
    const auto files = f.plugin->getContentFolder (0).findChildFiles (juce::File::findFiles, false, "*.kvprs");
    juce::StringArray fileNames;
    for (auto& file : files)
        fileNames.add (file.getFileName());
    // A folder listing comes in no promised order, so it is sorted before it is compared.
    fileNames.sort (false);
    EXPECT_EQ (fileNames.joinIntoString (","), "Hall.kvprs,Plate.kvprs,STUDIO.kvprs");

    // Package items cannot be renamed.
    f.list.setSources ({ f.factory });
    // The first item is selected and current, so the missing dialog is due to its source and not
    // to an empty selection.
    f.list.select (f.list.getShownKey (0), true, true);
    f.press (juce::KeyPress::returnKey, juce::ModifierKeys::commandModifier);
    EXPECT_EQ (f.list.getRenameDialog(), nullptr);
}

TEST (ResultsList, keepsKeysSoItemsThatMoveOrVanishInTheSourceAreNeverTouched)
{
    ResultsListFixture f ({ "Keep", "Vanish" });
    f.list.setSelection ({ f.userKey ("Keep"), f.userKey ("Vanish") }, true);
    ASSERT_EQ (f.selectedNames(), "Keep,Vanish");

    // The source's item list is rebuilt and grows (its storage moves), and one item goes
    // behind the list's back.
    for (int i = 0; i < 200; ++i)
        f.writeUserPreset ("Zz " + juce::String (i));
    // Removes the item at the source, so the list still holds a key for something that no longer
    // exists.
    ASSERT_TRUE (f.user->removeItem ("Vanish"));
    f.user->rescan (true);

    // The list has not been refreshed yet. Its keys are looked up in the source as it is now, so
    // the one that finds nothing is left out of the result.
    EXPECT_EQ (f.list.getSelectedItems().size(), 1);
    EXPECT_EQ (f.list.getSelectedItems()[0].name, "Keep");

    // Operations on the vanished item do nothing; those on the kept one still work.
    EXPECT_FALSE (f.list.select (f.userKey ("Vanish"), true, true));
    f.list.showRenameDialog (f.userKey ("Vanish"));
    EXPECT_EQ (f.list.getRenameDialog(), nullptr);

    f.list.select (f.userKey ("Keep"), true, true);
    f.list.showRenameDialog (f.userKey ("Keep"));
    EXPECT_NE (f.list.getRenameDialog(), nullptr);

    // The next results drop the vanished item and keep the selection by key.
    f.list.updateResults();
    // "Keep" and the 200 new presets; the new files appear only once the results are refreshed.
    EXPECT_EQ (f.list.getNumShown(), 201);
    EXPECT_EQ (f.list.getCurrent(), f.userKey ("Keep"));
    EXPECT_EQ (f.selectedNames(), "Keep");
}

TEST (ResultsList, deleteAsksFirstThenRemovesOnTheWorkerAndTheNextItemStartsTheKeys)
{
    ResultsListFixture f ({ "D1", "D2", "D3", "D4", "D5", "D6" });
    // D3 and D5 carry a mark each, so the test can later see that deleting an item also clears its
    // name from the favourites and pins.
    f.user->setFavourite (*f.user->findItem ("D3"), true);
    f.user->setPinned (*f.user->findItem ("D5"), true);
    f.list.updateResults();

    int requests = 0;
    f.list.onDeleteRequested = [&] { ++requests; };
    f.list.select (f.userKey ("D3"), true, true);
    // False as the second argument adds to the selection, so D3 and D5 are both up for deletion.
    f.list.select (f.userKey ("D5"), false, true);

    f.press (juce::KeyPress::deleteKey);
    ASSERT_NE (f.list.getDeleteDialog(), nullptr);
    EXPECT_EQ (f.list.getDeleteDialog()->getMessage(), "Do you want to delete selected files?");
    // The dialog does not block: the key press returns with it open, and the test ends it by
    // handing over a result. Cancel must reach neither the callback nor the files.
    f.list.getDeleteDialog()->closeWithResult (AlertWindow::cancelButton);
    EXPECT_EQ (requests, 0);
    EXPECT_EQ (f.list.getDeleteDialog(), nullptr);

    f.press (juce::KeyPress::deleteKey);
    f.list.getDeleteDialog()->closeWithResult (AlertWindow::okButton);
    // Agreeing only raises the request. The list deletes nothing by itself here, which leaves its
    // owner free to choose the thread for the work.
    EXPECT_EQ (requests, 1);

    // The browser's worker deletes while the message thread keeps running its loop.
    DeleteOnWorker worker (f.list);
    // Waits by pumping instead of joining, because a worker that needs the message thread would
    // otherwise never finish.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! worker.isThreadRunning(); }, 10000));
    pumpPendingMessages();
    f.list.updateResults();

    EXPECT_EQ (f.list.getShownNames().joinIntoString (","), "D1,D2,D4,D6");
    EXPECT_FALSE (f.user->getFavourites().contains ("D3"));
    EXPECT_FALSE (f.user->getPinned().contains ("D5"));
    EXPECT_EQ (f.selectedNames(), "");
    // D3 was at index 2. After the deletion the list reads D1, D2, D4, D6, and index 2 is D4. It
    // is current but not selected, and nothing has loaded it.
    EXPECT_EQ (f.list.getCurrent(), f.userKey ("D4")) << "the item now where the first deleted one stood";

    const auto loads = f.loads;
    // Down counts from that place, so it goes to D6 and not back to the first item.
    f.press (juce::KeyPress::downKey);
    EXPECT_EQ (f.list.getCurrent(), f.userKey ("D6"));
    EXPECT_EQ (f.loads, loads + 1);

    // The browser's own delete operation removes the copies it is given; the next results
    // drop them from the selection and start the keys in the same place.
    f.list.onDeleteRequested = [&]
    {
        for (auto& item : f.list.getSelectedItems())
            item.remove();
    };
    // D2 is at index 1 of D1, D2, D4, D6, so D4 takes its place once it is gone.
    f.list.select (f.userKey ("D2"), true, true);
    f.press (juce::KeyPress::deleteKey);
    f.list.getDeleteDialog()->closeWithResult (AlertWindow::okButton);
    // Read after the deletion but before the refresh, so the rise can only come from
    // updateResults.
    const auto updates = f.updates;
    f.list.updateResults();
    EXPECT_EQ (f.list.getShownNames().joinIntoString (","), "D1,D4,D6");
    EXPECT_EQ (f.selectedNames(), "");
    EXPECT_EQ (f.list.getCurrent(), f.userKey ("D4"));
    EXPECT_GT (f.updates, updates) << "the item info pane hears that its items are gone";

    // Package items cannot be deleted.
    f.list.setSources ({ f.factory });
    f.list.select (f.list.getShownKey (0), true, true);
    f.press (juce::KeyPress::deleteKey);
    EXPECT_EQ (f.list.getDeleteDialog(), nullptr);
}

TEST (ResultsList, aFilterAndAStateRestoreRaceTheListsDelete)
{
    juce::StringArray names;
    for (int i = 0; i < 150; ++i)
        names.add ("Racing " + juce::String (i));

    ResultsListFixture f (names, true);
    // Every third item, 50 of the 150, is both favourite and pinned, so the worker has marks to
    // clear while the other threads read the same source.
    for (int i = 0; i < names.size(); i += 3)
    {
        f.user->setFavourite (*f.user->findItem (names[i]), true);
        f.user->setPinned (*f.user->findItem (names[i]), true);
    }

    // The factory package is loaded as well, and the search keeps its items out of the selection
    // that is about to be deleted.
    f.list.setSearchText ("Racing");
    f.list.selectAll();
    ASSERT_EQ (f.list.getSelection().size(), names.size());

    // Taken before the threads start, so each restore uses the same finished state.
    const auto state = f.plugin->createStateXml (false);
    std::atomic<bool> stop { false };
    std::atomic<int> restores { 0 }, pumps { 0 };

    // A host thread restores states and loads user presets by name meanwhile. Each restore
    // rebuilds the editor's browsers on the message thread, so the host restores again only
    // once the message thread has had a turn: a loaded machine could otherwise queue rebuilds
    // faster than the loop below delivers them, and never leave it.
    std::thread host ([&]
    {
        while (! stop)
        {
            for (int i = names.size(); --i >= 0 && ! stop;)
            {
                // The name may already have been deleted, so neither result is checked. The names
                // are walked from last to first.
                f.plugin->loadPresetByName (names[i], 0);
                (void) f.plugin->findContentSource (names[i], 0);
            }

            // Read before the restore, so a pass of the pumping loop that ends during the call
            // already counts as the turn.
            const auto turn = pumps.load();
            if (state != nullptr)
                f.plugin->setStateXml (*state);
            ++restores;

            // The stop check is needed here as well: once the loop below has ended, the counter no
            // longer moves, and the join would wait for ever on a thread stuck at this point.
            while (! stop && pumps.load() == turn)
                std::this_thread::yield();
        }
    });

    DeleteOnWorker worker (f.list);
    int filters = 0;

    // Runs until the worker is done but for at least five refreshes, so a quick deletion still
    // meets some filtering. The counter goes up after each pump, which is what releases the host
    // thread.
    while (worker.isThreadRunning() || filters < 5)
    {
        f.list.updateResults();
        EXPECT_LE (f.list.getNumShown(), names.size());
        ++filters;
        pumpPendingMessages();
        ++pumps;
    }

    // Keeps delivering messages until at least one restore has finished, for up to 10 seconds,
    // since a fast worker could end before the host thread got that far.
    pumpMessagesUntil ([&] { return restores > 0; }, 10000);
    // Stop comes before the join, and the join before the locals go out of scope, because the
    // thread uses them all by reference.
    stop = true;
    host.join();

    f.list.updateResults();
    EXPECT_EQ (f.list.getNumShown(), 0);
    // The same steps of three as above, so each marked name is checked: a restore or preset load
    // during the deletion must not bring a mark back.
    for (int i = 0; i < names.size(); i += 3)
    {
        EXPECT_FALSE (f.user->getFavourites().contains (names[i])) << names[i];
        EXPECT_FALSE (f.user->getPinned().contains (names[i])) << names[i];
    }
}

TEST (ResultsList, dragsShowFiveNamesAndExportTheSelectionAsFiles)
{
    ResultsListFixture f ({ "G1", "G2", "G3", "G4", "G5", "G6", "G7" });
    f.list.selectAll();

    const auto image = f.list.createDragImage();
    // Seven items are selected: five are named and the last row stands for the other two, so the
    // image stays six rows high for larger selections too.
    EXPECT_EQ (image.getHeight(), 6 * ResultsList::rowHeight) << "five names and a \"+ 2 more\" line";
    EXPECT_GE (image.getWidth(), f.list.getColumnWidth());
    const auto ground = image.getPixelAt (1, 1);
    // The tolerance allows for 8-bit channels: 0.75 of 255 is stored as 191, which reads back as
    // about 0.749.
    EXPECT_NEAR (ground.getFloatAlpha(), 0.75f, 0.01f);
    EXPECT_NEAR (ground.getHue(), juce::Colours::orange.getHue(), 0.01f);

    const juce::DragAndDropTarget::SourceDetails details (juce::var(), &f.list, {});
    juce::StringArray files;
    // Starts as true, so the later false shows that the list set it. The receiver may copy the
    // files but not move them.
    bool canMove = true;
    ASSERT_TRUE (f.list.shouldDropFilesWhenDraggedExternally (details, files, canMove));
    EXPECT_FALSE (canMove);
    ASSERT_EQ (files.size(), 7);
    // The files are exported below the folder given to setExportFolder, in a subfolder for the
    // source, so the drag does not hand out the presets' own files.
    EXPECT_EQ (juce::File (files[0]), f.plugin->getTempFolder().getChildFile ("User").getChildFile ("G1.kvprs"));
    for (auto& file : files)
        EXPECT_TRUE (juce::File (file).existsAsFile()) << file;

    f.list.externalDragEnabled = false;
    // Emptied so that nothing from the first export remains when the disabled drag is tried.
    files.clear();
    EXPECT_FALSE (f.list.shouldDropFilesWhenDraggedExternally (details, files, canMove));
}

TEST (ResultsList, droppedFilesGoToTheBrowser)
{
    ResultsListFixture f ({ "F1" });
    juce::StringArray dropped;
    const juce::StringArray paths { "/tmp/a.kvprs", "/tmp/b.txt" };

    EXPECT_FALSE (f.list.isInterestedInFileDrag (paths)) << "nothing is taken before the browser says what";
    // This test predicate looks at the first path only, so the .txt file in second place does not
    // stop the drag.
    f.list.isInterestedInFiles = [] (const juce::StringArray& p) { return p[0].endsWith (".kvprs"); };
    f.list.onFilesDropped = [&] (const juce::StringArray& p) { dropped = p; };

    EXPECT_TRUE (f.list.isInterestedInFileDrag (paths));
    f.list.filesDropped (paths, 10, 10);
    // The list passes on every path, b.txt included; sorting out the usable ones is left to the
    // receiver.
    EXPECT_EQ (dropped, paths);
}

TEST (ResultsList, itemMenuOffersWhatTheSelectionAllowsAndMarksEveryItemOfIt)
{
    ResultsListFixture f ({ "M1", "M2", "M3" }, true);
    f.list.setSearchText ("M");
    // Turns the menu into one line of text with "(off)" after disabled entries, so a single
    // comparison covers wording, order and state.
    auto describe = [&] (const ResultsList::ItemKey& key)
    {
        juce::StringArray entries;
        const auto menu = f.list.createItemMenu (key);
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSeparator)
                entries.add (it.getItem().text + (it.getItem().isEnabled ? "" : " (off)"));
        return entries.joinIntoString (", ");
    };

    f.list.select (f.userKey ("M1"), true, true);
    EXPECT_EQ (describe (f.userKey ("M1")), "Select All, Rename, Delete, Pin, Unpin, Set favorite, Clear favorite");

    // With two items selected there is no single name to edit, so Rename is off, and the delete
    // entry speaks of items.
    f.list.select (f.userKey ("M3"), false, true);
    EXPECT_EQ (describe (f.userKey ("M3")), "Select All, Rename (off), Delete items, Pin, Unpin, Set favorite, Clear favorite");

    // The numbers are the menu's result ids. They are applied with M3's key, yet M1 must change
    // too, because an action covers the whole selection; M2 is not selected and stays as it was.
    // Result 2 then takes the pins off again.
    f.list.applyMenuResult (1, f.userKey ("M3"));
    f.list.applyMenuResult (5, f.userKey ("M3"));
    for (auto* name : { "M1", "M3" })
    {
        EXPECT_TRUE (f.user->getPinned().contains (name)) << name;
        EXPECT_TRUE (f.user->getFavourites().contains (name)) << name;
    }
    EXPECT_FALSE (f.user->getPinned().contains ("M2"));
    f.list.applyMenuResult (2, f.userKey ("M3"));
    EXPECT_FALSE (f.user->getPinned().contains ("M1"));

    // A package item among the selection can be neither renamed nor deleted.
    const auto packageItem = f.list.getShownKey (0);
    ASSERT_EQ (packageItem.source, f.factory);
    // Replaces the selection with the package item alone, so only its source can turn Rename and
    // Delete off. Pins and favourites stay available for it.
    f.list.select (packageItem, true, true);
    EXPECT_EQ (describe (packageItem), "Select All, Rename (off), Delete (off), Pin, Unpin, Set favorite, Clear favorite");

    f.list.applyMenuResult (10, packageItem);
    // Result 10 takes the selection from one item to all those shown under the current search.
    EXPECT_EQ (f.list.getSelection().size(), f.list.getNumShown());
}

TEST (ResultsList, editDisplayShowsTheEditedItemsAloneOnOrange)
{
    ResultsListFixture f ({ "E1", "E2", "E3", "E4" });
    f.list.select (f.userKey ("E2"), true, true);
    // With a single item selected the call leaves the normal display in place; it takes a second
    // one to switch.
    f.list.setAllSelected (true);
    EXPECT_FALSE (f.list.isEditDisplay()) << "one item is edited in place";

    f.list.select (f.userKey ("E4"), false, true);
    f.list.setAllSelected (true);
    EXPECT_TRUE (f.list.isEditDisplay());
    // Only the edited E2 and E4 have rows; E1 and E3 are taken out of the view, not just dimmed.
    EXPECT_EQ (f.list.getNumRowComponents(), 2);

    juce::Image image (juce::Image::ARGB, f.list.getWidth(), f.list.getHeight(), true);
    {
        juce::Graphics g (image);
        f.list.paintEntireComponent (g, false);
    }
    EXPECT_EQ (image.getPixelAt (300, 100), juce::Colours::orange) << "the edited items stand on orange";

    // Leaving the edit display brings all four rows back, and the selection must come through the
    // switch unchanged.
    f.list.setAllSelected (false);
    EXPECT_EQ (f.list.getNumRowComponents(), 4);

    EXPECT_EQ (f.selectedNames(), "E2,E4");
}

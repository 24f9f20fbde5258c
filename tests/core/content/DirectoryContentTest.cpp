/*
 * Exercises a folder-backed preset source against real files: listing, saving, renaming,
 * importing, exporting, favourites, tags and rewriting. Most tests write files first, then call
 * makeSource(), which scans the folder, and afterwards compare what the source reports with what
 * is on disk. Favourites are saved later from the message queue or by the destructor, so tests
 * about them either pump messages or destroy the source. Two tests measure how cost grows when the
 * input doubles, and two check that an operation which cannot succeed leaves the file's bytes
 * alone.
 */
#include "core/content/ImportBatch.h"
#include "core/content/PresetsDirectoryContent.h"
#include "tests/core/content/ContentSourceFixture.h"
#include "tests/support/DoublingCost.h"
#include "tests/support/ManyLines.h"
#include "tests/support/MessagePump.h"

#include <functional>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

using namespace content_test;

namespace
{
    using UserPresets = PresetsDirectoryContent<Preset>;

    class DirectoryContentTest : public ContentSourceTest
    {
    protected:
        std::unique_ptr<UserPresets> makeSource()
        {
            // The name "User" comes back in item paths ("User/Hall"), in the export folder and in
            // the names of the settings files, so the expectations below depend on it.
            auto source = std::make_unique<UserPresets> (host, "User", 0, userFolder, ".kvprs");
            // Files written after this scan are not in the item list until the next rescan or an
            // operation that adds them.
            source->rescan (false);
            return source;
        }

        juce::File favouritesFile() { return host.getContentSettingsFolder (0).getChildFile ("User.favorites"); }
    };
}

TEST_F (DirectoryContentTest, ListsItemFilesWhateverTheLetterCaseOfTheirExtension)
{
    writeFile (userFolder, "Hall.kvprs", presetText ("Big|Warm"));
    writeFile (userFolder, "Plate.KVPRS", presetText());
    writeFile (userFolder, "Notes.txt", "not a preset");

    auto source = makeSource();
    auto names = source->getItemNames();
    // Sorted because a folder scan promises no particular order.
    names.sort (false);

    EXPECT_EQ (names, juce::StringArray ({ "Hall", "Plate" }));
    // The lookup ignores case, but the path keeps the spelling of the file: "hall" finds
    // "User/Hall".
    EXPECT_EQ (source->findItem ("hall")->path, "User/Hall");
    EXPECT_EQ (source->getAllTagsWithUserTags(), juce::StringArray ({ "Big", "Warm" }));

    // The item with the capital extension is as usable as any other.
    EXPECT_TRUE (source->loadItem ("plate"));
    EXPECT_EQ (host.loadedPaths, juce::StringArray ("User/Plate"));
    EXPECT_TRUE (source->renameItem ("Plate", "Plate 2"));
    // The renamed file takes the source's own spelling of the extension, so "Plate.KVPRS" becomes
    // "Plate 2.kvprs".
    EXPECT_TRUE (userFolder.getChildFile ("Plate 2.kvprs").existsAsFile());
}

TEST_F (DirectoryContentTest, SavesRenamesExportsAndDeletesItems)
{
    auto source = makeSource();

    ASSERT_TRUE (source->saveItem ("Room"));
    auto file = userFolder.getChildFile ("Room.kvprs");
    ASSERT_TRUE (file.existsAsFile());
    // -3 is the fixture's initial slot value, so the file holds what the slot held at the time of
    // saving.
    EXPECT_TRUE (file.loadFileAsString().contains ("value=\"-3\""));
    ASSERT_NE (source->findItem ("Room"), nullptr);

    // Overwriting writes the slot's current state into the same file.
    host.slotValue = "-12";
    ASSERT_TRUE (source->saveItem ("Room"));
    EXPECT_TRUE (file.loadFileAsString().contains ("value=\"-12\""));
    // Saving over an existing item must not list it a second time.
    EXPECT_EQ (source->getItemNames().size(), 1);

    // The rename starts from the item, not the source, yet both the file and the source's list
    // have to follow.
    ASSERT_TRUE (source->findItem ("Room")->rename ("Chamber"));
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (userFolder.getChildFile ("Chamber.kvprs").existsAsFile());
    EXPECT_EQ (source->findItem ("Chamber")->name, "Chamber");

    auto exportFolder = temp.folder.getChildFile ("Export");
    auto exported = source->exportItem ("Chamber", exportFolder);
    // Exports are grouped in a subfolder named after the source, here Export/User.
    EXPECT_EQ (exported, exportFolder.getChildFile ("User/Chamber.kvprs"));
    // A changed value tells the second export from the first, as both go to the same path.
    host.slotValue = "-1";
    ASSERT_TRUE (source->saveItem ("Chamber"));
    EXPECT_EQ (source->exportItem ("Chamber", exportFolder), exported);
    EXPECT_TRUE (exported.loadFileAsString().contains ("value=\"-1\"")) << "a new export replaces the old";

    // Removal finds the item in any letter case; the second attempt below fails because nothing is
    // left to remove.
    ASSERT_TRUE (source->removeItem ("chamber"));
    EXPECT_FALSE (userFolder.getChildFile ("Chamber.kvprs").exists());
    EXPECT_EQ (source->findItem ("Chamber"), nullptr);
    EXPECT_FALSE (source->removeItem ("Chamber"));
}

TEST_F (DirectoryContentTest, SavingUnderAnotherLetterCaseRenamesTheItemWithItsMarks)
{
    writeFile (userFolder, "hall.kvprs", presetText());
    auto source = makeSource();
    source->setFavourite (*source->findItem ("hall"), true);
    source->setPinned (*source->findItem ("hall"), true);

    ASSERT_TRUE (source->saveItem ("Hall"));
    // Lets the pending favourites save run, so the marks are checked after it and not just as they
    // stood in memory.
    pumpPendingMessages();

    EXPECT_EQ (source->getItemNames(), juce::StringArray ("Hall"));
    EXPECT_TRUE (source->findItem ("Hall")->favourite);
    EXPECT_TRUE (source->findItem ("Hall")->pinned);
    // Where letter case counts, writing a new "Hall.kvprs" beside "hall.kvprs" would leave two
    // files; one file proves that the old one was renamed.
    EXPECT_EQ (userFolder.findChildFiles (juce::File::findFiles, false).size(), 1);
}

TEST_F (DirectoryContentTest, RenamesNeverReplaceAnotherFile)
{
    // Each file gets its own volume, so the value found under a name afterwards tells whose
    // content it is.
    writeFile (userFolder, "hall.kvprs", presetText ({}, "-1"));
    writeFile (userFolder, "Hall.kvprs", presetText ({}, "-2"));   // a second file where case counts
    writeFile (userFolder, "Room.kvprs", presetText ({}, "-3"));
    auto source = makeSource();

    EXPECT_FALSE (source->renameItem ("hall", "Hall"));
    EXPECT_FALSE (source->renameItem ("Room", "hall"));
    // A rename to the identical name changes nothing and reports false, unlike the change of
    // letter case further down.
    EXPECT_FALSE (source->renameItem ("Room", "Room"));
    EXPECT_TRUE (userFolder.getChildFile ("hall.kvprs").loadFileAsString().contains ("\"-1\""));
    EXPECT_TRUE (userFolder.getChildFile ("Hall.kvprs").loadFileAsString().contains ("\"-2\""));
    EXPECT_TRUE (userFolder.getChildFile ("Room.kvprs").loadFileAsString().contains ("\"-3\""));

    EXPECT_TRUE (source->renameItem ("Room", "ROOM")) << "a letter-case change of the item itself";
    EXPECT_TRUE (userFolder.getChildFile ("ROOM.kvprs").loadFileAsString().contains ("\"-3\""));
}

TEST_F (DirectoryContentTest, NamesFromOutsideNeverLeaveTheFolder)
{
    writeFile (userFolder, "Room.kvprs", presetText());
    auto source = makeSource();
    // Counts recursively from the parent of the preset folder, because "../Escape" would land
    // there and "sub/Name" one level deeper.
    auto before = temp.folder.findChildFiles (juce::File::findFilesAndDirectories, true).size();

    // Covers empty and dot names, hidden names, both kinds of path separator and control
    // characters; saving and renaming must refuse each of them.
    for (auto badName : { "", ".", "..", ".hidden", "../Escape", "sub/Name", "sub\\Name", "Tab\tName", "New\nLine" })
    {
        SCOPED_TRACE (juce::String (badName).quoted());
        EXPECT_FALSE (source->saveItem (badName));
        EXPECT_FALSE (source->renameItem ("Room", badName));
    }

    EXPECT_EQ (temp.folder.findChildFiles (juce::File::findFilesAndDirectories, true).size(), before);

    // Dropped files whose names would be hidden or empty are refused too.
    auto dropFolder = temp.folder.getChildFile ("Drop");
    EXPECT_EQ (source->importFile (writeFile (dropFolder, ".hidden.kvprs", presetText())), "");
    EXPECT_EQ (source->importFile (writeFile (dropFolder, "..kvprs", presetText())), "");
    // The refused imports must not leave an entry in the list either.
    EXPECT_EQ (source->getItemNames(), juce::StringArray ("Room"));
}

TEST_F (DirectoryContentTest, ImportsUnderANameUniqueIgnoringCaseAndNormalisesTheDocument)
{
    writeFile (userFolder, "Hall.kvprs", presetText());
    auto source = makeSource();
    auto dropped = writeFile (temp.folder.getChildFile ("Drop"), "hall.kvprs", presetText ("Dark"));

    // "hall" collides with "Hall" when case is ignored, so it becomes "hall (1)"; the same file
    // dropped again finds that taken too and becomes "hall (2)".
    EXPECT_EQ (source->importFile (dropped), "hall (1)");
    EXPECT_EQ (source->importFile (dropped), "hall (2)");
    // An empty name is how importFile reports failure, here for a file that does not exist.
    EXPECT_EQ (source->importFile (temp.folder.getChildFile ("missing.kvprs")), "");

    auto text = userFolder.getChildFile ("hall (1).kvprs").loadFileAsString();
    EXPECT_TRUE (text.contains ("Direct Volume"));
    EXPECT_FALSE (text.contains ("No Such Parameter"));
    // The dropped text carries no version, so the import must have added it; "2" is what the
    // fixture's host reports for its slot.
    EXPECT_TRUE (text.contains ("version=\"2\""));
    EXPECT_EQ (source->findItem ("hall (1)")->tags, juce::StringArray ("Dark"));
}

TEST_F (DirectoryContentTest, FavouritesAndTagsSurviveARestart)
{
    writeFile (userFolder, "Hall.kvprs", presetText());
    writeFile (userFolder, "Room.kvprs", presetText());

    {
        auto source = makeSource();
        source->setFavourite (*source->findItem ("Hall"), true);
        ASSERT_TRUE (source->findItem ("Room")->setTags ({ "Small", "Wood" }));
        ASSERT_TRUE (source->setItemAuthor ("Room", "Bea"));
        // Destroyed before the asynchronous save ran: the destructor must write it.
    }

    // This source shares no item state with the destroyed one, so whatever it knows was read from
    // disk.
    auto source = makeSource();
    EXPECT_TRUE (source->findItem ("Hall")->favourite);
    EXPECT_FALSE (source->findItem ("Room")->favourite);
    EXPECT_EQ (source->findItem ("Room")->tags, juce::StringArray ({ "Small", "Wood" }));
    EXPECT_EQ (source->findItem ("Room")->author, "Bea");
    EXPECT_FALSE (host.getContentSettingsFolder (0).getChildFile ("User.tagging").exists())
        << "a writable source keeps tags in its item files";
}

TEST_F (DirectoryContentTest, TwoOpenSourcesKeepEachOthersFavourites)
{
    writeFile (userFolder, "Hall.kvprs", presetText());
    writeFile (userFolder, "Room.kvprs", presetText());
    writeFile (userFolder, "Plate.kvprs", presetText());

    auto first = makeSource();
    // Both sources have read the favourites before either changes them, so neither table in memory
    // holds the other's mark.
    auto second = makeSource();
    first->setFavourite (*first->findItem ("Hall"), true);
    second->setFavourite (*second->findItem ("Room"), true);
    // Runs both pending saves. The later one must add to the file rather than replace it, or the
    // earlier mark would be lost.
    pumpPendingMessages();
    first->setFavourite (*first->findItem ("Plate"), true);   // not saved when closed

    first.reset();
    // The file holds Hall, Room and Plate by now, while this source never learned of Plate;
    // writing its table here would drop that mark.
    second.reset();   // unchanged since its save: must not write its stale table

    auto reopened = makeSource();
    EXPECT_TRUE (reopened->findItem ("Hall")->favourite);
    EXPECT_TRUE (reopened->findItem ("Room")->favourite);
    EXPECT_TRUE (reopened->findItem ("Plate")->favourite);
}

TEST_F (DirectoryContentTest, RewritingDropsTheModifiedMarkOfStoredNames)
{
    writeFile (userFolder, "Hall.kvprs",
               "<Preset><Parameters><Parameter name=\"Reverb Model\" value=\"*Cathedral\"/>\n"
               "<Parameter name=\"Text\" value=\"a*b\"/></Parameters></Preset>");
    auto source = makeSource();

    ASSERT_TRUE (source->rewriteItem ("Hall"));
    auto text = userFolder.getChildFile ("Hall.kvprs").loadFileAsString();
    // The leading asterisk of "*Cathedral" is dropped, while the one inside "a*b" is part of the
    // value and stays.
    EXPECT_TRUE (text.contains ("value=\"Cathedral\""));
    EXPECT_TRUE (text.contains ("value=\"a*b\""));
    EXPECT_TRUE (text.contains ("\r\n"));
    EXPECT_FALSE (source->rewriteItem ("Missing"));
}

TEST_F (DirectoryContentTest, RewritingAllItemsRestoresTheSlot)
{
    writeFile (userFolder, "Hall.kvprs", presetText ({}, "-6"));
    writeFile (userFolder, "Room.kvprs", presetText ({}, "-9"));
    auto source = makeSource();
    // Starts outside the range of a finished run, so the 1.0 checked below must have been set by
    // rewriteAll.
    std::atomic<float> progress { -1.0f };

    source->rewriteAll (progress);

    EXPECT_FLOAT_EQ (progress.load(), 1.0f);
    // Without the restore the slot would be left with the value of a rewritten item, -6 or -9,
    // instead of the user's -3.
    EXPECT_EQ (host.slotValue, "-3");
    // The file keeps its own -9; a rewrite that captured the slot without loading the item first
    // would store -3.
    EXPECT_TRUE (userFolder.getChildFile ("Room.kvprs").loadFileAsString().contains ("\"-9\""));
    EXPECT_FALSE (userFolder.getChildFile ("Room.kvprs").loadFileAsString().contains ("No Such Parameter"));
}

// A preset file the plug-in cannot read (damaged, too large, no preset, not readable) is never
// loaded by name only and never replaced by an edit: an edit would write a preset without values.
TEST_F (DirectoryContentTest, APresetThatCannotBeReadIsNeitherLoadedNorEdited)
{
    struct Case { const char* name; std::function<void (const juce::File&)> make; const char* why; };
    const Case cases[] = {
        { "Damaged", [] (const juce::File& f) { f.replaceWithText ("<Preset author=\"Ann\"><Parameters><Parameter name="); },
          "not well-formed" },
        { "Oversized", [] (const juce::File& f) {
              // The filler comment is 15 characters long, so 1,200,000 of them make 18,000,000
              // bytes of well-formed XML: the size alone is the reason for refusal.
              f.replaceWithText ("<Preset author=\"Ann\"><Parameters/>" + juce::String::repeatedString ("<!-- filler -->", 1200000)
                                 + "</Preset>"); },
          "larger than" },
        { "Foreign", [] (const juce::File& f) { f.replaceWithText ("<Skin><Parameters/></Skin>"); }, "holds no preset" },
        { "Locked", [] (const juce::File& f) {
              f.replaceWithText (presetText ("Mine"));
              f.setReadOnly (true);
              ::chmod (f.getFullPathName().toRawUTF8(), 0); },
          "cannot be read" },
    };

    for (auto& c : cases)
        c.make (userFolder.getChildFile (juce::String (c.name) + ".kvprs"));

    // Scanned after the files were made unreadable, so the items can be listed by file name only.
    auto source = makeSource();

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = userFolder.getChildFile (juce::String (c.name) + ".kvprs");

        // Removing the permission bits does not stop root, so under root this file would be
        // readable and the expectations below would not apply.
        if (juce::String (c.name) == "Locked" && ::geteuid() == 0)
            continue; // root reads every file

        juce::MemoryBlock before;
        // The locked file cannot be read here either; its buffer stays empty, which is why the
        // comparison after the edits exempts it as well.
        ASSERT_TRUE (file.loadFileAsData (before) || juce::String (c.name) == "Locked");
        ASSERT_NE (source->findItem (c.name), nullptr) << "listed by its name";

        EXPECT_FALSE (source->loadItem (c.name));
        EXPECT_FALSE (source->setItemAuthor (c.name, "Me"));
        EXPECT_FALSE (source->setItemTags (c.name, { "Mine" }));
        EXPECT_FALSE (source->setItemDescription (c.name, "Mine now"));
        // The user is told the cause, so every kind of damage has to give its own wording and not
        // one general message.
        EXPECT_TRUE (source->describeUnreadableItem (c.name).contains (c.why)) << source->describeUnreadableItem (c.name);

        ::chmod (file.getFullPathName().toRawUTF8(), 0644);
        juce::MemoryBlock after;
        file.loadFileAsData (after);
        EXPECT_TRUE (after == before || juce::String (c.name) == "Locked") << "the file was written";
    }

    EXPECT_TRUE (host.loadedNames.isEmpty()) << "loaded by name only: " << host.loadedNames.joinIntoString (", ");
    // No edit or load succeeded, so nothing may have reached the slot: the author "Ann" in the
    // damaged file must not show up there.
    EXPECT_TRUE (host.slotInfo.author.isEmpty()) << "the slot took an unread item's metadata";

    // Rewriting every item (developer mode) passes them by rather than storing another sound.
    const auto damaged = userFolder.getChildFile ("Damaged.kvprs");
    // rewriteAll loads and stores item after item, so a failed load that went unnoticed would
    // write the previous item's sound into this file.
    const auto damagedBefore = damaged.loadFileAsString();
    std::atomic<float> progress { 0.0f };
    source->rewriteAll (progress);
    EXPECT_EQ (damaged.loadFileAsString(), damagedBefore);

    // A readable one still loads and takes edits, and says nothing.
    writeFile (userFolder, "Fine.kvprs", presetText());
    source->rescan (true);
    EXPECT_TRUE (source->setItemAuthor ("Fine", "Me"));
    EXPECT_TRUE (source->loadItem ("Fine"));
    EXPECT_EQ (source->describeUnreadableItem ("Fine"), "");
}

TEST_F (DirectoryContentTest, ReadingTheFolderClearsWhatKilledWritersLeftThere)
{
    writeFile (userFolder, "Hall.kvprs", presetText());
    const auto deadWriters = writeFile (userFolder, ".Hall.kvprs.999999999-3.kvtmp", "half a preset");
    // This leftover ends in the item extension itself, so it would be listed as a preset if only
    // the extension were looked at.
    const auto oldLibraryLeftover = writeFile (userFolder, ".Hall_temp1a2b3c4d.kvprs", "half a preset");
    // Dated two hours back, so the test covers an old leftover and says nothing about one written
    // a moment ago.
    oldLibraryLeftover.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (2));

    auto source = makeSource();

    EXPECT_EQ (source->getItemNames(), juce::StringArray ("Hall"));
    EXPECT_FALSE (deadWriters.exists());
    EXPECT_FALSE (oldLibraryLeftover.exists());
}

// Every writer costs linearly in what it writes: the line ends used to be fixed one replacement at
// a time, each copying the whole text (80,000 lines took minutes).
TEST_F (DirectoryContentTest, WritersCostLinearlyInTheLinesTheyWrite)
{
    const auto lines = presetOfManyLines;

    const auto crLf = doublingCostRatio (20000, [&] (int n)
    {
        // The text is built when the closure is made, so generating it is not part of the work
        // inside.
        return [this, text = lines (n), n]
        {
            const auto file = userFolder.getChildFile ("Lines.xml");
            ASSERT_TRUE (replaceFileTextWithCrLf (file, text));
            // Each line end gains one carriage return. For n = 20000 the file must be 20002 bytes
            // longer than the text, which also shows that no line end was doubled or missed.
            EXPECT_EQ (file.getSize(), text.getNumBytesAsUTF8() + (size_t) n + 2);
        };
    }, 3);
    EXPECT_LT (crLf, linearCostLimit);

    auto source = makeSource();
    const auto rewrite = doublingCostRatio (20000, [&] (int n)
    {
        // Writing and scanning happen before the closure is returned, leaving only the rewrite
        // inside it.
        writeFile (userFolder, "Long.kvprs", lines (n));
        source->rescan (true);
        return [&source] { ASSERT_TRUE (source->rewriteItem ("Long")); };
    }, 3);
    EXPECT_LT (rewrite, linearCostLimit);

    const auto text = userFolder.getChildFile ("Long.kvprs").loadFileAsString();
    EXPECT_TRUE (text.contains ("value=\"Hall 0\"/>\r\n"));
    EXPECT_FALSE (text.contains ("*"));
}

// A drop of thousands of files used to walk the whole folder for every file, compare its name
// with every item and, for files of one name, try every number from 1 again (4,000 files took
// 78 s of CPU). A batch reads the names once.
TEST_F (DirectoryContentTest, ABatchOfImportsCostsLinearlyInItsFilesAndTheFolder)
{
    TemporaryFolder dropped;

    // A file that no item lists yet, whose name differs only in letter case, is not replaced.
    {
        // The folder is still empty at this scan, so the source does not list "Hall.KVPRS",
        // written next; only the names on disk can reveal the clash.
        auto source = makeSource();
        writeFile (userFolder, "Hall.KVPRS", presetText ("mine"));
        ContentSource::ImportBatch batch (*source);
        EXPECT_EQ (batch.importFile (writeFile (dropped.folder, "hall.kvprs", presetText())), "hall (1)");
        EXPECT_EQ (userFolder.getChildFile ("Hall.KVPRS").loadFileAsString(), presetText ("mine"));
    }

    // Half the files have names of their own, half one name (from folders of their own).
    const auto ratio = doublingCostRatio (300, [&] (int n)
    {
        // A folder of n items ("Kept" and "Kept (1)" among them), and n files to import.
        userFolder.deleteRecursively();
        dropped.folder.deleteRecursively();
        writeFile (userFolder, "Kept.kvprs", presetText());
        writeFile (userFolder, "Kept (1).kvprs", presetText());

        // Starts at 2 because the two "Kept" files already count, which brings the folder to
        // exactly n items.
        for (int i = 2; i < n; ++i)
            writeFile (userFolder, "Other " + juce::String (i) + ".kvprs", presetText());

        juce::Array<juce::File> files;

        for (int i = 0; i < n; ++i)
            files.add (i % 2 == 0 ? writeFile (dropped.folder, "Dropped " + juce::String (i) + ".kvprs", presetText())
                                  : writeFile (dropped.folder.getChildFile (juce::String (i)), "Kept.kvprs", presetText()));

        // Held by a shared_ptr because a captured unique_ptr would make the closure impossible to
        // copy.
        return [source = std::shared_ptr<UserPresets> (makeSource()), files]
        {
            ContentSource::ImportBatch batch (*source);
            juce::StringArray names;

            for (auto& file : files)
                names.add (batch.importFile (file));

            EXPECT_EQ (names[0], "Dropped 0");
            // "Kept" and "Kept (1)" exist already, so the first free number is 2.
            EXPECT_EQ (names[1], "Kept (2)");
            // With 300 files, 150 are called "Kept" and take the numbers 2 to 151, and 300 / 2 + 1
            // is 151. The last file is one of them because n is even.
            EXPECT_EQ (names[files.size() - 1], "Kept (" + juce::String (files.size() / 2 + 1) + ")");
            // The n items already there plus n imports: no import replaced anything and none was
            // refused.
            EXPECT_EQ (source->getItemNames().size(), 2 * files.size());
        };
    }, 1);
    EXPECT_LT (ratio, linearCostLimit);

    userFolder.deleteRecursively();
}

TEST_F (DirectoryContentTest, AMetadataEditThatWouldMakeAPresetUnloadableIsRefusedAndTheFileKeepsItsBytes)
{
    const int limit = (int) UntrustedXml::defaultMaxBytes;
    const juce::String values = R"(<Parameters><Parameter name="Direct Volume" value="-6"/></Parameters>)";
    // A document of exactly limit - slack bytes: head, filler, tail.
    const auto nearTheCap = [limit] (const juce::String& head, const juce::String& tail, int slack)
    {
        // The parts are plain ASCII, so characters equal bytes. A slack of 100 gives a document of
        // limit - 100 bytes, and adding a description of 200 characters then overshoots the limit
        // by at least 100.
        return head + juce::String::repeatedString ("x", limit - slack - head.length() - tail.length()) + tail;
    };
    // Builds the place for extra metadata outside the preset's own attributes, so that the edit is
    // also tried on a document that keeps its description there.
    const auto room = [] (const juce::String& attributes) { return R"(<ExtraData><Preset name="Hall")" + attributes + "/></ExtraData>"; };

    struct Case
    {
        const char* name;
        juce::String text;
        std::function<bool (UserPresets&, const juce::String&)> edit;
        bool fits; // the file as edited still reads
    };
    // The refused cases start just under the limit: 300 tag characters exceed a slack of 100, and
    // even author="Me" exceeds a slack of 5. The accepted ones hold characters that grow when
    // escaped: 2,150,000 times U+E000 is 6,450,000 bytes in UTF-8, but 17,200,000 as references of
    // eight characters each.
    const Case cases[] = {
        { "Described", nearTheCap ("<Preset desc=\"", "\">" + values + "</Preset>", 100),
          [] (UserPresets& s, const juce::String& n) { return s.setItemDescription (n, s.findItem (n)->getDescription() + juce::String::repeatedString ("y", 200)); },
          false },
        { "Tagged", nearTheCap ("<Preset author=\"", "\">" + values + "</Preset>", 100),
          [] (UserPresets& s, const juce::String& n) { return s.setItemTags (n, { juce::String::repeatedString ("t", 300) }); }, false },
        { "Roomy", nearTheCap ("<Preset>" + values + R"(<ExtraData><Preset name="Hall" desc=")", "\"/></ExtraData></Preset>", 5),
          [] (UserPresets& s, const juce::String& n) { return s.setItemAuthor (n, "Me"); }, false },
        // Written back as they were read, these no longer grow past the cap.
        { "Quoted", "<Preset desc='" + juce::String::repeatedString ("\"", 2971000) + "'>" + values + "</Preset>",
          [] (UserPresets& s, const juce::String& n) { return s.setItemAuthor (n, "Me"); }, true },
        { "Private", "<Preset>" + values + room (" desc=\"" + juce::String::repeatedString (juce::String::charToString (0xe000), 2150000) + "\"") + "</Preset>",
          [] (UserPresets& s, const juce::String& n) { return s.setItemDescription (n, "Mine"); }, true },
    };

    for (const auto& c : cases)
        writeFile (userFolder, juce::String (c.name) + ".kvprs", c.text);
    auto source = makeSource();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = userFolder.getChildFile (juce::String (c.name) + ".kvprs");
        juce::MemoryBlock before, after;
        ASSERT_TRUE (file.loadFileAsData (before));
        // The file must be within the limit at the start, or the refusal would be due to the file
        // and not to the edit.
        ASSERT_LE (before.getSize(), (size_t) limit);
        ASSERT_NE (source->findItem (c.name), nullptr);

        EXPECT_EQ (c.edit (*source, c.name), c.fits);
        ASSERT_TRUE (file.loadFileAsData (after));
        std::cout << c.name << ": " << before.getSize() << " -> " << after.getSize() << " B" << std::endl;
        EXPECT_LE (after.getSize(), (size_t) limit);
        // Holds for both outcomes: a refused edit leaves the old preset loadable, an accepted one
        // a new preset that still loads.
        EXPECT_TRUE (source->loadItem (c.name)) << "the preset still loads";

        if (c.fits)
        {
            EXPECT_EQ (source->describeRefusedEdit (c.name), "");
            // Allows for the new attribute and little else. Turning each of the 2,971,000 quotes
            // into a six-character entity would add 14,855,000 bytes.
            EXPECT_LE (after.getSize(), before.getSize() + 200);
        }
        else
        {
            EXPECT_TRUE (after == before) << "the file was written";
            EXPECT_TRUE (source->describeRefusedEdit (c.name).contains ("could not be loaded again")) << source->describeRefusedEdit (c.name);
        }
    }
}

/*
 * Tests the two tables of a user's own marks, one giving tags to item names and one holding a
 * plain set of names, together with the files behind them. A change takes effect in the table at
 * once and reaches the file through a save that runs later from the message queue, so tests pump
 * messages or call save() themselves. load() replaces the table with the file's entries, limited
 * to the given item names unless that list is empty. A save that is not carried out returns false.
 */
#include <gtest/gtest.h>

#include "core/content/UserAttributes.h"
#include "core/content/UserTagging.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TemporaryFolder.h"

namespace
{
    class UserTablesTest : public ::testing::Test
    {
    protected:
        juce::File settingsFile (const juce::String& name) const { return temp.folder.getChildFile (name); }

        TemporaryFolder temp;
    };

    void expectWrittenAsXmlWithCrLf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        // An ASSERT in a helper leaves the helper alone; the calling test goes on.
        ASSERT_TRUE (file.loadFileAsData (bytes));
        auto text = bytes.toString();

        EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
        // With the CR LF pairs taken out, any line feed still there must have been a bare one.
        EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "every line ends in CR LF";
        EXPECT_NE ((unsigned char) text[0], 0xef) << "no byte-order mark";
    }
}

TEST_F (UserTablesTest, TagsRoundTripThroughTheTaggingFile)
{
    auto file = settingsFile ("Factory.tagging");

    {
        UserTagging tagging (true, file);
        tagging.setTags ("Hall 10", { "Mine", "Dark" });
        tagging.setTags ("Hall 2", { "Bright" });
        tagging.setTags ("hall 2", { "Lower" });   // another item: names are compared exactly
        tagging.setTags ("Plate", { "Gone" });
        tagging.setTags ("Plate", {});             // no tags: no entry

        // The wait is inside the block so that the table still exists when its delayed save runs.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return file.existsAsFile(); }));
    }

    expectWrittenAsXmlWithCrLf (file);
    auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "UserTagging");

    juce::StringArray writtenNames;

    for (auto* item : xml->getChildIterator())
        writtenNames.add (item->getStringAttribute ("name"));

    // Three and not four: emptying the tags of "Plate" removed its entry.
    EXPECT_EQ (writtenNames.size(), 3);
    // Natural order compares digits as numbers, so 2 comes before 10; plain text order would put
    // "Hall 10" first.
    EXPECT_LT (writtenNames.indexOf ("Hall 2"), writtenNames.indexOf ("Hall 10")) << "natural order";
    EXPECT_EQ (xml->getChildByAttribute ("name", "Hall 10")->getStringAttribute ("tags"), "Mine|Dark");

    UserTagging reloaded (true, file);
    // An empty list means no filter, so all entries of the file are taken.
    reloaded.load ({});
    EXPECT_EQ (reloaded.getTags ("Hall 10"), juce::StringArray ({ "Mine", "Dark" }));
    EXPECT_EQ (reloaded.getTags ("hall 2"), juce::StringArray ({ "Lower" }));
    EXPECT_EQ (reloaded.getTags ("Hall 2"), juce::StringArray ({ "Bright" }));
    EXPECT_TRUE (reloaded.getTags ("Plate").isEmpty());
}

TEST_F (UserTablesTest, LoadingTagsKeepsOnlyTheListedItemsAndAcceptsGroupedTags)
{
    auto file = settingsFile ("Factory.tagging");
    file.replaceWithText ("<UserTagging>"
                          "<item name=\"Hall\" tags=\"Space:Big|Wide;Mood:Dark\"/>"
                          "<item name=\"Old\" tags=\"Mine\"/>"
                          "<other name=\"Skipped\" tags=\"Mine\"/>"
                          "<item name=\"Hall\" tags=\"Last\"/>"
                          "</UserTagging>");

    UserTagging tagging (true, file);
    tagging.load ({});
    EXPECT_EQ (tagging.getNames(), juce::StringArray ({ "Hall", "Old" }));
    EXPECT_EQ (tagging.getTags ("Hall"), juce::StringArray ({ "Last" })) << "a repeated name keeps the last entry";

    // The file is written again without the repeated "Hall", whose last entry had hidden the
    // grouped tags this part is about.
    file.replaceWithText ("<UserTagging><item name=\"Hall\" tags=\"Space:Big|Wide;Mood:Dark\"/>"
                          "<item name=\"Old\" tags=\"Mine\"/></UserTagging>");
    // The list only filters: "Old" is in the file but not listed and is dropped, while "Room" is
    // listed but has no entry and is not added.
    tagging.load ({ "Hall", "Room" });
    EXPECT_EQ (tagging.getNames(), juce::StringArray ({ "Hall" }));
    EXPECT_EQ (tagging.getTags ("Hall"), juce::StringArray ({ "Big", "Wide", "Dark" }));
}

TEST_F (UserTablesTest, FavouritesRoundTripAndForgetItemsThatAreGone)
{
    auto file = settingsFile ("User.favorites");
    int changes = 0;

    {
        UserAttributes favourites (true, "favorites", file);
        favourites.onChange = [&] { ++changes; };
        favourites.set ("Room 10", true);
        favourites.set ("Room 9", true);
        favourites.set ("room 9", true);
        favourites.set ("Gone", true);
        favourites.set ("Plate", true);
        favourites.set ("Plate", false);
        // Renaming moves the mark to the new name. Renaming something that is not in the set, as
        // on the next line, must not add the new name.
        favourites.rename ("Room 10", "Room Ten");
        favourites.rename ("Not a member", "Anything");

        ASSERT_TRUE (pumpMessagesUntil ([&] { return changes > 0; }));
        // The wait above ends with the first onChange. Pumping once more gives a second queued
        // save, if there were one, the chance to run before the count is checked.
        pumpPendingMessages();
        EXPECT_EQ (changes, 1) << "changes made before the save runs give one write";
    }

    expectWrittenAsXmlWithCrLf (file);
    auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("name"), "favorites");

    UserAttributes everything (true, "favorites", file);
    everything.load ({});
    EXPECT_EQ (everything.getNames(), juce::StringArray ({ "Gone", "Room 9", "room 9", "Room Ten" }));

    UserAttributes current (true, "favorites", file);
    // "Plate" is listed but was unmarked earlier, so it does not come back; "Gone" is in the file
    // but not listed, so the table leaves it out.
    current.load ({ "Room 9", "Room Ten", "Plate" });
    EXPECT_EQ (current.getNames(), juce::StringArray ({ "Room 9", "Room Ten" }));
    EXPECT_FALSE (current.contains ("room 9"));

    // Loading with a list filters the table and not the file. "Gone" stays on disk until this save
    // writes the shorter set over it.
    ASSERT_TRUE (current.save());
    UserAttributes afterSave (true, "favorites", file);
    afterSave.load ({});
    EXPECT_FALSE (afterSave.contains ("Gone")) << "the file loses the name at the next save";
}

TEST_F (UserTablesTest, PinnedMarksLiveOnlyInTheirTree)
{
    // Without a file there is nowhere to save to, so save() returns false and the marks are
    // carried by the tree instead.
    UserAttributes pinned (true, "pinned", {});
    pinned.set ("Hall", true);
    pinned.set ("Room", true);
    EXPECT_FALSE (pinned.save());

    auto tree = pinned.createTree();
    EXPECT_EQ (tree.getType().toString(), "UserAttributes");
    EXPECT_EQ (tree.getProperty ("name").toString(), "pinned");

    UserAttributes restored (true, "pinned", {});
    // The list filters a tree just as it filters a file: "Hall" is in the tree but not listed, so
    // it is dropped.
    restored.readTree (tree, { "Room" });
    EXPECT_EQ (restored.getNames(), juce::StringArray ({ "Room" }));

    restored.readTree (juce::ValueTree ("ContentSource"), {});
    EXPECT_TRUE (restored.getNames().isEmpty()) << "a tree of another type clears the set";
    pumpPendingMessages();
}

TEST_F (UserTablesTest, DamagedFilesGiveEmptyTables)
{
    const char* contents[] =
    {
        "",
        "not xml at all",
        "<UserTagging><item name=\"Hall\" tags=\"Mine\"",      // cut off
        "<Other><item name=\"Hall\" tags=\"Mine\"/></Other>",
        "<UserAttributes name=\"favorites\"><item name=\"Hall\"",
        "\xff\xfe\x00\x01\x02",
    };

    for (auto* content : contents)
    {
        SCOPED_TRACE (content);
        auto taggingFile = settingsFile ("Factory.tagging");
        auto favouritesFile = settingsFile ("Factory.favorites");
        taggingFile.replaceWithText (content);
        favouritesFile.replaceWithText (content);

        UserTagging tagging (true, taggingFile);
        // An entry made before load() must be gone afterwards: a file that cannot be read empties
        // the table and does not leave old entries behind.
        tagging.setTags ("Before", { "x" });
        tagging.load ({});
        EXPECT_TRUE (tagging.getNames().isEmpty());

        UserAttributes favourites (true, "favorites", favouritesFile);
        favourites.set ("Before", true);
        favourites.load ({});
        EXPECT_TRUE (favourites.getNames().isEmpty());

        // A file that could not be read may hold the user's marks: a save never writes over it,
        // and says so. An empty file or a foreign document was read and holds nothing to keep.
        const auto readable = juce::String (content).isEmpty() || juce::String (content).startsWith ("<Other>");
        const auto before = favouritesFile.loadFileAsString();
        juce::StringArray told;
        favourites.onSaveFailed = [&told] (const juce::String& why) { told.add (why); };
        // Both tables report into the same list, so a refusal by each gives the two messages
        // expected below.
        tagging.onSaveFailed = favourites.onSaveFailed;
        favourites.set ("After", true);
        tagging.setTags ("After", { "y" });

        EXPECT_EQ (favourites.save(), readable);
        EXPECT_EQ (tagging.save(), readable);
        // This checks both directions: an unreadable file keeps its contents exactly, and a
        // readable one must really have been rewritten.
        EXPECT_EQ (favouritesFile.loadFileAsString() == before, ! readable);
        EXPECT_EQ (told.size(), readable ? 0 : 2);
        EXPECT_TRUE (told.isEmpty() || told[0].contains ("could not be read")) << told[0];
    }

    settingsFile ("Factory.tagging").deleteFile();
    // A file that is not there gives an empty table, the same as a damaged one.
    UserTagging missing (true, settingsFile ("Factory.tagging"));
    missing.load ({});
    EXPECT_TRUE (missing.getNames().isEmpty());
}

TEST_F (UserTablesTest, TablesOfASourceWithoutTaggingOrAttributesNeverTouchTheirFiles)
{
    auto taggingFile = settingsFile ("Factory.tagging");
    auto favouritesFile = settingsFile ("Factory.favorites");
    taggingFile.replaceWithText ("<UserTagging><item name=\"Hall\" tags=\"Mine\"/></UserTagging>");
    favouritesFile.replaceWithText ("<UserAttributes name=\"favorites\"><item name=\"Hall\"/></UserAttributes>");

    {
        // The false turns the table off: load() takes nothing from the file although it holds a
        // valid entry, and save() returns false.
        UserTagging tagging (false, taggingFile);
        tagging.load ({});
        EXPECT_TRUE (tagging.getNames().isEmpty());
        EXPECT_FALSE (tagging.save());

        UserAttributes favourites (false, "favorites", favouritesFile);
        favourites.load ({});
        EXPECT_FALSE (favourites.contains ("Hall"));
        EXPECT_FALSE (favourites.save());
        // Pumping inside the block gives a queued save the chance to run before the files are
        // checked for their old contents.
        pumpPendingMessages();
    }

    EXPECT_TRUE (taggingFile.loadFileAsString().contains ("Hall"));
    EXPECT_TRUE (favouritesFile.loadFileAsString().contains ("Hall"));
}

TEST_F (UserTablesTest, AFailedWriteReportsFalseAndKeepsTheTable)
{
    // The parent folder does not exist, and saving does not create it.
    auto unreachable = settingsFile ("missing folder/Factory.favorites");
    UserAttributes favourites (true, "favorites", unreachable);
    favourites.set ("Hall", true);

    juce::String told;
    favourites.onSaveFailed = [&told] (const juce::String& why) { told = why; };

    EXPECT_FALSE (favourites.save());
    // The failure concerns the file alone; the mark stays in memory, so the user's choice is not
    // lost.
    EXPECT_TRUE (favourites.contains ("Hall"));
    EXPECT_FALSE (unreachable.exists());
    EXPECT_TRUE (told.startsWith ("The folder does not exist")) << told;
    // A save still queued by set() would run here, while the table and the told string it reports
    // to both exist.
    pumpPendingMessages();
}

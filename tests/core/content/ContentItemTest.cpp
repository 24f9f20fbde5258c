/*
 * Checks the rules for single content items and their tags: how items order and compare, where a
 * description comes from, and how one tag replaces another. Two small sources differ in what they
 * override, so hand-built items can be told apart by source alone, with no files behind them. The
 * last test goes through a scanned folder and follows a tag rename into both the item list and the
 * file.
 */
#include "core/content/PresetsDirectoryContent.h"
#include "tests/core/content/ContentSourceFixture.h"

using namespace content_test;

namespace
{
    class DescribedFolder : public PresetsDirectoryContent<Preset>
    {
    public:
        using PresetsDirectoryContent<Preset>::PresetsDirectoryContent;
        juce::String getDefaultItemDescription() override { return "A preset of yours"; }
    };

    class ReadOnlyFolder : public PresetsDirectoryContent<Preset>
    {
    public:
        using PresetsDirectoryContent<Preset>::PresetsDirectoryContent;
        bool isEditable() override { return false; }
    };

    using ContentItemTest = ContentSourceTest;
}

TEST_F (ContentItemTest, ItemsSortNaturallyIgnoringCaseWithFactoryItemsFirst)
{
    DescribedFolder user (host, "User", 0, userFolder, ".kvprs");
    ReadOnlyFolder factory (host, "Factory", 0, userFolder, ".kvprs");

    // Plain text order would put "Hall 10" before "hall 2", because '1' sorts before '2'; natural
    // order compares 2 with 10 as numbers.
    ContentItem hall2 (&user, "hall 2", {}), hall10 (&user, "Hall 10", {});
    ContentItem userRoom (&user, "Room", {}), factoryRoom (&factory, "room", {});

    EXPECT_LT (ContentItem::compare (hall2, hall10), 0);
    EXPECT_GT (ContentItem::compare (hall10, hall2), 0);
    // The names are equal when case is ignored, so the order here has to come from the sources.
    EXPECT_LT (ContentItem::compare (factoryRoom, userRoom), 0);
    EXPECT_EQ (ContentItem::compare (userRoom, userRoom), 0);

    EXPECT_TRUE (userRoom == ContentItem (&user, "ROOM", {}));
    EXPECT_FALSE (userRoom == factoryRoom);

    // With no description of its own, an item answers with its source's default.
    EXPECT_EQ (userRoom.getDescription(), "A preset of yours");
    userRoom.description = "Own words";
    EXPECT_EQ (userRoom.getDescription(), "Own words");
}

TEST_F (ContentItemTest, ReplacingATagNeedsTheOldAndRefusesADuplicate)
{
    struct Case { const char* oldTag; const char* newTag; bool replaced; juce::StringArray result; };
    const Case cases[] =
    {
        { "Dark", "Deep",  true,  { "Big", "Deep" } },
        { "Gone", "Deep",  false, { "Big", "Dark" } },
        { "Dark", "Big",   false, { "Big", "Dark" } },
        { "dark", "Deep",  false, { "Big", "Dark" } },   // exact comparison
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.oldTag) + " -> " + c.newTag);
        // replaceTag edits the array in place, so each case needs a fresh one.
        juce::StringArray tags { "Big", "Dark" };
        EXPECT_EQ (replaceTag (tags, c.oldTag, c.newTag), c.replaced);
        EXPECT_EQ (tags, c.result);
    }
}

TEST_F (ContentItemTest, RenamingATagRewritesEveryItemThatCarriesIt)
{
    writeFile (userFolder, "Hall.kvprs", presetText ("Dark|Big"));
    writeFile (userFolder, "Room.kvprs", presetText ("Small"));
    PresetsDirectoryContent<Preset> source (host, "User", 0, userFolder, ".kvprs");
    source.rescan (false);

    source.renameTag ("Dark", "Deep");

    EXPECT_EQ (source.findItem ("Hall")->tags, juce::StringArray ({ "Deep", "Big" }));
    EXPECT_EQ (source.findItem ("Room")->tags, juce::StringArray ("Small"));
    // The file is checked as well as the list, since a rename kept only in memory would be lost at
    // the next scan.
    EXPECT_TRUE (userFolder.getChildFile ("Hall.kvprs").loadFileAsString().contains ("tags=\"Deep|Big\""));
}

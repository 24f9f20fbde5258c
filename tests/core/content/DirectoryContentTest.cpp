#include "core/content/PresetsDirectoryContent.h"
#include "tests/core/content/ContentSourceFixture.h"
#include "tests/support/MessagePump.h"

using namespace content_test;

namespace
{
    using UserPresets = PresetsDirectoryContent<Preset>;

    class DirectoryContentTest : public ContentSourceTest
    {
    protected:
        std::unique_ptr<UserPresets> makeSource()
        {
            auto source = std::make_unique<UserPresets> (host, "User", 0, userFolder, ".kvprs");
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
    names.sort (false);

    EXPECT_EQ (names, juce::StringArray ({ "Hall", "Plate" }));
    EXPECT_EQ (source->findItem ("hall")->path, "User/Hall");
    EXPECT_EQ (source->getAllTagsWithUserTags(), juce::StringArray ({ "Big", "Warm" }));

    // The item with the capital extension is as usable as any other.
    EXPECT_TRUE (source->loadItem ("plate"));
    EXPECT_EQ (host.loadedPaths, juce::StringArray ("User/Plate"));
    EXPECT_TRUE (source->renameItem ("Plate", "Plate 2"));
    EXPECT_TRUE (userFolder.getChildFile ("Plate 2.kvprs").existsAsFile());
}

TEST_F (DirectoryContentTest, SavesRenamesExportsAndDeletesItems)
{
    auto source = makeSource();

    ASSERT_TRUE (source->saveItem ("Room"));
    auto file = userFolder.getChildFile ("Room.kvprs");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (file.loadFileAsString().contains ("value=\"-3\""));
    ASSERT_NE (source->findItem ("Room"), nullptr);

    // Overwriting writes the slot's current state into the same file.
    host.slotValue = "-12";
    ASSERT_TRUE (source->saveItem ("Room"));
    EXPECT_TRUE (file.loadFileAsString().contains ("value=\"-12\""));
    EXPECT_EQ (source->getItemNames().size(), 1);

    ASSERT_TRUE (source->findItem ("Room")->rename ("Chamber"));
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (userFolder.getChildFile ("Chamber.kvprs").existsAsFile());
    EXPECT_EQ (source->findItem ("Chamber")->name, "Chamber");

    auto exportFolder = temp.folder.getChildFile ("Export");
    auto exported = source->exportItem ("Chamber", exportFolder);
    EXPECT_EQ (exported, exportFolder.getChildFile ("User/Chamber.kvprs"));
    host.slotValue = "-1";
    ASSERT_TRUE (source->saveItem ("Chamber"));
    EXPECT_EQ (source->exportItem ("Chamber", exportFolder), exported);
    EXPECT_TRUE (exported.loadFileAsString().contains ("value=\"-1\"")) << "a new export replaces the old";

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
    pumpPendingMessages();

    EXPECT_EQ (source->getItemNames(), juce::StringArray ("Hall"));
    EXPECT_TRUE (source->findItem ("Hall")->favourite);
    EXPECT_TRUE (source->findItem ("Hall")->pinned);
    EXPECT_EQ (userFolder.findChildFiles (juce::File::findFiles, false).size(), 1);
}

TEST_F (DirectoryContentTest, RenamesNeverReplaceAnotherFile)
{
    writeFile (userFolder, "hall.kvprs", presetText ({}, "-1"));
    writeFile (userFolder, "Hall.kvprs", presetText ({}, "-2"));   // a second file where case counts
    writeFile (userFolder, "Room.kvprs", presetText ({}, "-3"));
    auto source = makeSource();

    EXPECT_FALSE (source->renameItem ("hall", "Hall"));
    EXPECT_FALSE (source->renameItem ("Room", "hall"));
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
    auto before = temp.folder.findChildFiles (juce::File::findFilesAndDirectories, true).size();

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
    EXPECT_EQ (source->getItemNames(), juce::StringArray ("Room"));
}

TEST_F (DirectoryContentTest, ImportsUnderANameUniqueIgnoringCaseAndNormalisesTheDocument)
{
    writeFile (userFolder, "Hall.kvprs", presetText());
    auto source = makeSource();
    auto dropped = writeFile (temp.folder.getChildFile ("Drop"), "hall.kvprs", presetText ("Dark"));

    EXPECT_EQ (source->importFile (dropped), "hall (1)");
    EXPECT_EQ (source->importFile (dropped), "hall (2)");
    EXPECT_EQ (source->importFile (temp.folder.getChildFile ("missing.kvprs")), "");

    auto text = userFolder.getChildFile ("hall (1).kvprs").loadFileAsString();
    EXPECT_TRUE (text.contains ("Direct Volume"));
    EXPECT_FALSE (text.contains ("No Such Parameter"));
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
    auto second = makeSource();
    first->setFavourite (*first->findItem ("Hall"), true);
    second->setFavourite (*second->findItem ("Room"), true);
    pumpPendingMessages();
    first->setFavourite (*first->findItem ("Plate"), true);   // not saved when closed

    first.reset();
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
    std::atomic<float> progress { -1.0f };

    source->rewriteAll (progress);

    EXPECT_FLOAT_EQ (progress.load(), 1.0f);
    EXPECT_EQ (host.slotValue, "-3");
    EXPECT_TRUE (userFolder.getChildFile ("Room.kvprs").loadFileAsString().contains ("\"-9\""));
    EXPECT_FALSE (userFolder.getChildFile ("Room.kvprs").loadFileAsString().contains ("No Such Parameter"));
}

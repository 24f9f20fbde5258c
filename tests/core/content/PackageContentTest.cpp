/*
 * Exercises a content source that lists presets from a signed package: listing, loading, export,
 * filtering, and the marks and tags a user adds to items that cannot themselves be edited. The
 * fixture writes one package, and makeSource opens it under the name "Factory" and scans it. User
 * tags and favourites are kept outside the package in settings files named after the source, so a
 * source opened later, or beside another, shares them. Pins travel in a state tree instead.
 * Changes are posted as messages, so tests that depend on their delivery pump the message queue.
 */
#include "core/content/PackageBuilder.h"
#include "core/content/PresetsDirectoryContent.h"
#include "core/content/PresetsPackageContent.h"
#include "tests/core/content/ContentSourceFixture.h"
#include "tests/support/DoublingCost.h"
#include "tests/support/MessagePump.h"

#include <thread>

using namespace content_test;

namespace
{
    using FactoryPresets = PresetsPackageContent<Preset>;

    // The byte count leaves out the terminating null, so an entry holds exactly the bytes of the
    // text.
    juce::MemoryBlock textBlock (const juce::String& text)
    {
        return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    }

    class PackageContentTest : public ContentSourceTest
    {
    protected:
        void SetUp() override
        {
            ContentSourceTest::SetUp();
            PackageBuilder builder;
            // Of these four entries a source for ".kvprs" lists two: the extension is matched with
            // its case, which leaves out Shout.KVPRS as well as the picture. The bar separates
            // tags, so Big Hall carries both Hall and Warm, while Hallway has Hall alone.
            builder.addEntry ("Big Hall.kvprs", textBlock (presetText ("Hall|Warm", "-6")));
            builder.addEntry ("Shout.KVPRS", textBlock (presetText()));
            builder.addEntry ("Picture.png", textBlock ("not a preset"));
            builder.addEntry ("Hallway.kvprs", textBlock (presetText ("Hall", "-9")));
            ASSERT_TRUE (builder.writePackage (packageFile, testKeys().privateKey));
        }

        // Each call gives an independent source with the same name over the same file, so a later
        // one finds the tags and favourites an earlier one saved. A key from another pair makes
        // verification fail.
        std::unique_ptr<FactoryPresets> makeSource (const juce::RSAKey& key = testKeys().publicKey)
        {
            auto source = std::make_unique<FactoryPresets> (host, "Factory", packageFile, 0, ".kvprs", true, true, key);
            source->rescan (false);
            return source;
        }

        // Built from the folder of the base class, which is constructed before this member. It is
        // only a path until SetUp writes the package.
        juce::File packageFile { temp.folder.getChildFile ("Factory.zuntpkg") };
    };
}

TEST_F (PackageContentTest, ListsAndLoadsTheEntriesWithTheSourcesExtension)
{
    auto source = makeSource();

    EXPECT_EQ (source->getItemNames(), juce::StringArray ({ "Big Hall", "Hallway" }));
    // Hall is on both items but appears once in the collected tags.
    EXPECT_EQ (source->getAllTags(), juce::StringArray ({ "Hall", "Warm" }));
    EXPECT_TRUE (source->getItemText ("Big Hall").contains ("Direct Volume"));

    // The lookup ignores case, while the path the host records uses the item's own spelling. The
    // "-9" written into the entry by SetUp arrives as the host's slot value, so loading went
    // through to the end.
    ASSERT_TRUE (source->findItem ("hallway")->load());
    EXPECT_EQ (host.loadedPaths, juce::StringArray ("Factory/Hallway"));
    EXPECT_EQ (host.slotValue, "-9");
}

TEST_F (PackageContentTest, APackageThatFailsVerificationListsNothing)
{
    // Pair 1 did not sign the package. The source still exists and answers calls, but it has no
    // items, and a failed export is reported as an empty File.
    auto source = makeSource (testKeys (1).publicKey);

    EXPECT_TRUE (source->getItemNames().isEmpty());
    EXPECT_FALSE (source->loadItem ("Big Hall"));
    EXPECT_EQ (source->exportItem ("Big Hall", temp.folder), juce::File());
}

TEST_F (PackageContentTest, TheFactorySourceIsReadOnly)
{
    auto source = makeSource();
    // Read before the refused calls, so that the last check can tell whether one of them changed
    // the package.
    auto packageBytes = packageFile.loadFileAsString();
    auto dropped = writeFile (temp.folder.getChildFile ("Drop"), "Mine.kvprs", presetText());

    EXPECT_FALSE (source->renameItem ("Big Hall", "Renamed"));
    EXPECT_FALSE (source->removeItem ("Big Hall"));
    EXPECT_FALSE (source->saveItem ("Big Hall"));
    // Saving is refused both over an existing item and under a new name.
    EXPECT_FALSE (source->saveItem ("New"));
    EXPECT_EQ (source->importFile (dropped), "");
    EXPECT_FALSE (source->setItemAuthor ("Big Hall", "Me"));
    EXPECT_FALSE (source->isEditable());

    EXPECT_EQ (source->getItemNames(), juce::StringArray ({ "Big Hall", "Hallway" }));
    EXPECT_EQ (packageFile.loadFileAsString(), packageBytes);
}

TEST_F (PackageContentTest, ExportsIntoTheSourcesFolderReplacingAnEarlierExport)
{
    auto source = makeSource();
    auto exportFolder = temp.folder.getChildFile ("Export");
    auto target = exportFolder.getChildFile ("Factory/Big Hall.kvprs");
    // The earlier export is 20,000 characters, far longer than the preset, so overwriting it
    // without cutting off the rest would leave a tail that the comparison below finds.
    writeFile (target.getParentDirectory(), "Big Hall.kvprs", juce::String::repeatedString ("old ", 5000));

    EXPECT_EQ (source->exportItem ("Big Hall", exportFolder), target);
    EXPECT_EQ (target.loadFileAsString(), presetText ("Hall|Warm", "-6"));
    EXPECT_EQ (source->exportItem ("Nothing", exportFolder), juce::File());
    // The name is looked up among the items and not followed as a path, so this exports nothing
    // although an item called Big Hall exists.
    EXPECT_EQ (source->exportItem ("../Big Hall", exportFolder), juce::File());
}

TEST_F (PackageContentTest, UserTagsAndFavouritesLiveBesideThePackageAndSurviveARestart)
{
    {
        // The block ends the source's life before the files are read. No messages are pumped
        // inside it, so changes still pending have to be written when the source is destroyed.
        auto source = makeSource();
        // "Hall" is already a tag of the package's items, so only "Mine" is kept for the user.
        ASSERT_TRUE (source->setItemTags ("Hallway", { "Hall", "Mine" }));
        source->setFavourite (*source->findItem ("Big Hall"), true);
        ASSERT_TRUE (source->setItemTags ("Big Hall", { "Gone" }));
        ASSERT_TRUE (source->setItemTags ("Big Hall", {}));
    }

    auto settings = host.getContentSettingsFolder (0);
    auto tagging = juce::parseXML (settings.getChildFile ("Factory.tagging"));
    ASSERT_NE (tagging, nullptr);
    EXPECT_EQ (tagging->getNumChildElements(), 1) << "an empty tag list removes the item";
    EXPECT_EQ (tagging->getChildElement (0)->getStringAttribute ("tags"), "Mine");

    auto source = makeSource();
    // The package's own tags come first and the user's follow, both here and in the combined list
    // below.
    EXPECT_EQ (source->findItem ("Hallway")->tags, juce::StringArray ({ "Hall", "Mine" }));
    EXPECT_EQ (source->getAllTagsWithUserTags(), juce::StringArray ({ "Hall", "Warm", "Mine" }));
    EXPECT_TRUE (source->findItem ("Big Hall")->favourite);
}

TEST_F (PackageContentTest, AForcedRefreshRebuildsTheList)
{
    // Opened before the file is replaced, so this source keeps working with the first package and
    // never lists Other.
    auto source = makeSource();
    PackageBuilder builder;
    builder.addEntry ("Other.kvprs", textBlock (presetText ("New")));
    ASSERT_TRUE (builder.writePackage (packageFile, testKeys().privateKey));

    // A record changed in memory tells a rebuilt list (fresh records from the package) from a kept one.
    source->findItem ("Big Hall")->author = "Changed in memory";

    // A plain rescan keeps the list it has.
    source->rescan (false);
    EXPECT_EQ (source->findItem ("Big Hall")->author, "Changed in memory");

    // The package was opened at construction; a forced rescan reads the entries of that package again.
    source->rescan (true);
    EXPECT_EQ (source->getItemNames(), juce::StringArray ({ "Big Hall", "Hallway" }));
    EXPECT_EQ (source->findItem ("Big Hall")->author, "Ann");
}

//==================================================================================================
TEST_F (PackageContentTest, FilteringCombinesSearchMarksAndTagGroups)
{
    auto source = makeSource();
    source->setFavourite (*source->findItem ("Hallway"), true);

    auto names = [] (const juce::Array<ContentItem*>& items)
    {
        juce::StringArray result;
        for (auto* item : items)
            result.add (item->name);
        return result;
    };

    // The last value chooses how a group matches: 1 asks for all its tags, 0 for at least one.
    // Hallway has only Hall, so it fails the first group, and it has neither tag of the second. A
    // group without tags excludes nothing.
    TagGroup both { "Character", { "Hall", "Warm" }, 1 };
    TagGroup either { "Character", { "Warm", "Nothing" }, 0 };
    TagGroup empty { "Empty", {}, 1 };

    // The search text is found anywhere in a name, whatever its case. The first flag keeps
    // favourites, here Hallway; the second keeps pinned items, and nothing has been pinned.
    EXPECT_EQ (names (source->filter ({}, "HALL", false, false)), juce::StringArray ({ "Big Hall", "Hallway" }));
    EXPECT_EQ (names (source->filter ({}, "way", false, false)), juce::StringArray ("Hallway"));
    EXPECT_EQ (names (source->filter ({ both }, {}, false, false)), juce::StringArray ("Big Hall"));
    EXPECT_EQ (names (source->filter ({ either, empty }, {}, false, false)), juce::StringArray ("Big Hall"));
    EXPECT_EQ (names (source->filter ({}, {}, true, false)), juce::StringArray ("Hallway"));
    EXPECT_TRUE (source->filter ({}, {}, false, true).isEmpty());

    // An inactive source contributes nothing, even when no condition is given.
    source->setActive (false);
    EXPECT_TRUE (source->filter ({}, {}, false, false).isEmpty());
}

TEST_F (PackageContentTest, PinnedMarksTravelInTheStateElementOfTheirSource)
{
    auto source = makeSource();
    source->findItem ("Hallway")->setPinned (true);
    auto state = source->createStateXml();

    auto other = makeSource();
    // A ValueTree refers to shared data, so a plain assignment would rename the original state too
    // and the later load from it would be ignored.
    auto foreign = state.createCopy();
    foreign.setProperty ("name", "User", nullptr);
    // The element names another source, so its pins are not taken over even though the item name
    // matches.
    other->loadStateXml (foreign);
    EXPECT_FALSE (other->findItem ("Hallway")->pinned);

    other->loadStateXml (state);
    EXPECT_TRUE (other->findItem ("Hallway")->pinned);

    // An element with the right name but no pins clears the marks: loading replaces the set and
    // does not add to it.
    juce::ValueTree withoutSet ("ContentSource");
    withoutSet.setProperty ("name", "Factory", nullptr);
    other->loadStateXml (withoutSet);
    EXPECT_FALSE (other->findItem ("Hallway")->pinned);
}

TEST_F (PackageContentTest, ChangesPostedBeforeDeliveryGiveOneRescan)
{
    auto source = makeSource();
    int rescans = 0;
    source->onChange = [&rescans] { ++rescans; };

    std::thread worker ([&source]
    {
        for (int i = 0; i < 5; ++i)
            source->postChange();
    });
    // All five changes are posted before this thread pumps, so none can be delivered early and
    // counted separately.
    worker.join();

    pumpPendingMessages();
    EXPECT_EQ (rescans, 1);

    // A source without attributes ignores marks and posts nothing.
    FactoryPresets plain (host, "Plain", packageFile, 0, ".kvprs", false, false, testKeys().publicKey);
    int plainRescans = 0;
    plain.onChange = [&plainRescans] { ++plainRescans; };
    plain.setFavourite (*plain.findItem ("Hallway"), true);
    EXPECT_FALSE (plain.setItemTags ("Hallway", { "x" }));
    pumpPendingMessages();
    EXPECT_EQ (plainRescans, 0);
    EXPECT_FALSE (plain.findItem ("Hallway")->favourite);
}

TEST_F (PackageContentTest, TwoOpenSourcesKeepEachOthersTags)
{
    auto first = makeSource();
    auto second = makeSource();
    ASSERT_TRUE (first->setItemTags ("Big Hall", { "First" }));
    // Delivery saves the first source's tags. The second source built its table before that, so
    // its own save must keep what the file has gained since.
    pumpPendingMessages();
    ASSERT_TRUE (second->setItemTags ("Hallway", { "Second" }));   // still unsaved when closed

    // The closing order matters: the second source writes both tags, and the first, whose table
    // knows nothing of "Second", closes last.
    second.reset();
    first.reset();   // nothing unsaved: its older table must not replace the file

    auto reopened = makeSource();
    EXPECT_TRUE (reopened->findItem ("Big Hall")->tags.contains ("First"));
    EXPECT_TRUE (reopened->findItem ("Hallway")->tags.contains ("Second"));
}

TEST_F (PackageContentTest, ManyTaggedItemsWithAsManyUserTagsFavouritesAndPinsRescanInLinearTime)
{
    // Every table was collected with a linear search per entry: a package of 100,000 tagged
    // presets took 25 s to load, 20,000 favourites 10 s to read on every rescan (every save).
    // Each table names every item twice: repeated names are dropped in linear time as well.
    const auto settings = host.getContentSettingsFolder (0);

    // Doubling n doubles linear work but quadruples quadratic work, so the ratio exposes a hidden
    // search per entry without depending on the machine's speed. The outer function prepares the
    // files for one size and returns the work to run on them.
    const auto ratio = doublingCostRatio (2000, [this, settings] (int n)
    {
        PackageBuilder builder;
        juce::String tagging ("<UserTagging>"), favourites ("<UserAttributes name=\"favorites\">");
        juce::ValueTree pins ("UserAttributes");

        for (int i = 0; i < n; ++i)
        {
            const auto name = "Item " + juce::String (i);
            // One tag is shared and one is unique to each item, giving n + 1 package tags; the
            // unique user tags bring the total to 2n + 1. For n = 2000 that is 2001 and 4001.
            builder.addEntry (name + ".kvprs", textBlock (presetText ("Shared|Own " + juce::String (i))));

            for (int twice = 0; twice < 2; ++twice)
            {
                tagging << "<item name=\"" << name << "\" tags=\"Mine " << i << "\"/>";
                favourites << "<item name=\"" << name << "\"/>";
                pins.appendChild (juce::ValueTree ("item").setProperty ("name", name, nullptr), nullptr);
            }
        }

        const auto package = temp.folder.getChildFile ("Large " + juce::String (n) + ".zuntpkg");
        // EXPECT is used because this function returns a value, and a failing ASSERT can only
        // return from a void one.
        EXPECT_TRUE (builder.writePackage (package, testKeys().privateKey));
        EXPECT_TRUE (settings.getChildFile ("Factory.tagging").replaceWithText (tagging + "</UserTagging>"));
        EXPECT_TRUE (settings.getChildFile ("Factory.favorites").replaceWithText (favourites + "</UserAttributes>"));

        // The returned function shares ownership of the source, which must outlive this scope and
        // stay usable however often that function is copied.
        std::shared_ptr<FactoryPresets> source (new FactoryPresets (host, "Factory", package, 0, ".kvprs", true, true,
                                                                    testKeys().publicKey));
        juce::ValueTree state ("ContentSource");
        state.setProperty ("name", "Factory", nullptr);
        state.appendChild (pins, nullptr);

        return [source, state, n]
        {
            // A favourite changed before the rescan is written on top of the file first.
            source->toggleFavourite (*source->findItem ("Item 0"));
            source->rescan (true);
            source->loadStateXml (state);

            EXPECT_EQ (source->getAllTags().size(), n + 1);
            EXPECT_EQ (source->getAllTagsWithUserTags().size(), 2 * n + 1);
            // The last item is checked, not Item 0, whose favourite mark flips each time this work
            // runs.
            const auto& last = *source->findItem ("Item " + juce::String (n - 1));
            EXPECT_TRUE (last.favourite && last.pinned);
            EXPECT_EQ (last.tags.joinIntoString ("|"), "Shared|Own " + juce::String (n - 1) + "|Mine " + juce::String (n - 1));
        };
    });
    EXPECT_LT (ratio, linearCostLimit);
    // Delivers what the toggled favourites posted while the fixture's host still exists.
    pumpPendingMessages();
}

/*
 * Packs items with a PackageBuilder and checks the result, either by opening the written file with
 * Package or by reading the content archive with juce::ZipFile. Items enter through addFolder or
 * addEntry, which answer false and leave a text in getLastError when they refuse something.
 * writePackage then signs with the private key of a test pair, and Package must be given the
 * public key of the same pair to read the file back. Sources and packages are kept in a
 * TemporaryFolder.
 */
#include <gtest/gtest.h>

#include "core/content/Package.h"
#include "core/content/PackageBuilder.h"
#include "tests/core/content/ContentTestSupport.h"
#include "tests/support/TemporaryFolder.h"

using content_test::testKeys;

TEST (PackageBuilderTest, AFolderIsPackedWithItsItemsFilterAndDescriptorButNoOtherHiddenFiles)
{
    TemporaryFolder temp;
    auto source = temp.folder.getChildFile ("source");
    source.createDirectory();
    source.getChildFile ("Hall.kvprs").replaceWithText ("<Preset name=\"Hall\"/>");
    source.getChildFile ("Plate.kvprs").replaceWithText ("<Preset name=\"Plate\"/>");
    source.getChildFile (".filter").replaceWithText ("<FilterDesign/>");
    source.getChildFile ("__desc__").replaceWithText ("<Package revision=\"2\"/>");
    source.getChildFile (".DS_Store").replaceWithText ("junk");

    PackageBuilder builder;
    ASSERT_TRUE (builder.addFolder (source)) << builder.getLastError();

    // The folder "out" is not created here, so the write succeeds only if writePackage makes the
    // missing parent.
    auto target = temp.folder.getChildFile ("out/Factory.zuntpkg");
    ASSERT_TRUE (builder.writePackage (target, testKeys().privateKey)) << builder.getLastError();

    Package package (target, testKeys().publicKey);
    ASSERT_TRUE (package.isValid());
    // StringArray compares in order, so this also fixes the sequence: .filter precedes the presets
    // although it was created after them. The descriptor stays out of the list and is read through
    // getDescriptor instead.
    EXPECT_EQ (package.findEntries ("*", false, 0), juce::StringArray ({ ".filter", "Hall.kvprs", "Plate.kvprs" }));
    EXPECT_EQ (package.getDescriptor().revision, 2);

    // Packing again replaces the package.
    source.getChildFile ("Plate.kvprs").deleteFile();
    // A new builder starts with no entries, so the second package holds just what the folder has
    // now.
    PackageBuilder second;
    ASSERT_TRUE (second.addFolder (source));
    ASSERT_TRUE (second.writePackage (target, testKeys().privateKey));
    EXPECT_EQ (Package (target, testKeys().publicKey).findEntries ("*.kvprs", false, 0),
               juce::StringArray ({ "Hall.kvprs" }));
}

TEST (PackageBuilderTest, NamesThatCouldLeaveTheContentFolderAndSubFoldersAreRefused)
{
    PackageBuilder builder;
    juce::MemoryBlock data ("x", 1);

    for (auto* name : { "../Escape.kvprs", "sub/Item.kvprs", "..", ".hidden", "a\\b.kvprs", "" })
    {
        EXPECT_FALSE (builder.addEntry (name, data)) << name;
        EXPECT_TRUE (builder.getLastError().isNotEmpty());
    }

    EXPECT_TRUE (builder.addEntry ("Hall.kvprs", data));
    EXPECT_FALSE (builder.addEntry ("HALL.kvprs", data)) << "names equal but for case would collide on extraction";
    // The seven refused calls, six bad names and the second spelling of Hall, left no entry
    // behind.
    EXPECT_EQ (builder.getNumEntries(), 1);

    TemporaryFolder temp;
    temp.folder.getChildFile ("nested").createDirectory();
    PackageBuilder fromFolder;
    EXPECT_FALSE (fromFolder.addFolder (temp.folder));
    EXPECT_FALSE (fromFolder.addFolder (temp.folder.getChildFile ("missing")));
}

TEST (PackageBuilderTest, AnUnusableKeyWritesNoPackage)
{
    TemporaryFolder temp;
    auto target = temp.folder.getChildFile ("Factory.zuntpkg");
    // A known text in the target shows whether a failed write touches an existing package.
    target.replaceWithText ("previous");

    PackageBuilder builder;
    builder.addEntry ("Hall.kvprs", juce::MemoryBlock ("x", 1));
    // A default-constructed RSAKey holds no key, so nothing can be signed.
    EXPECT_FALSE (builder.writePackage (target, juce::RSAKey()));
    EXPECT_EQ (target.loadFileAsString(), "previous");
}

TEST (PackageBuilderTest, FileDatesOutsideWhatAZipEntryHoldsAreClampedToItsRange)
{
    // A ZIP date counts years from 1980 in seven bits (local time); a date outside them used to
    // wrap to another century (and shifted a negative number). Seconds are kept halved.
    struct Case
    {
        juce::Time modified, stored;
    };
    // Months count from 0. The last year is 1980 + 127 = 2107. Second 57 is halved to 28 and comes
    // back as 56, which is also why the range ends at second 58 and not 59.
    const Case cases[] {
        { juce::Time (1975, 5, 14, 10, 0, 0, 0, true), juce::Time (1980, 0, 1, 0, 0, 0, 0, true) },
        { juce::Time (1970, 0, 2, 0, 0, 0, 0, true), juce::Time (1980, 0, 1, 0, 0, 0, 0, true) },
        { juce::Time (2020, 5, 15, 12, 34, 56, 0, true), juce::Time (2020, 5, 15, 12, 34, 56, 0, true) },
        { juce::Time (2020, 5, 15, 12, 34, 57, 0, true), juce::Time (2020, 5, 15, 12, 34, 56, 0, true) },
        { juce::Time (2150, 0, 1, 0, 0, 0, 0, true), juce::Time (2107, 11, 31, 23, 59, 58, 0, true) },
    };

    TemporaryFolder temp;
    for (const auto& c : cases)
    {
        const auto item = temp.folder.getChildFile ("Old.kvprs");
        item.replaceWithText ("<Preset name=\"Old\"/>");
        // The date is set after the text, because writing the file would set it to the present.
        ASSERT_TRUE (item.setLastModificationTime (c.modified));

        PackageBuilder builder;
        ASSERT_TRUE (builder.addFolder (temp.folder)) << builder.getLastError();
        // The stream keeps its own copy of the bytes, since zip goes on reading from it after this
        // statement.
        juce::MemoryInputStream archive (builder.createContentArchive(), true);
        juce::ZipFile zip (archive);
        ASSERT_EQ (zip.getNumEntries(), 1);
        EXPECT_EQ (zip.getEntry (0)->fileTime.toString (true, true, true, true), c.stored.toString (true, true, true, true))
            << "for a file modified " << c.modified.toString (true, true).toStdString();
    }
}

// The archive counts its entries in 16 bits: one past that is refused, so no file is dropped from
// a package without a word, and a full package reads back whole.
TEST (PackageBuilderTest, APackageTakesAsManyEntriesAsItsArchiveCountsAndRefusesOneMore)
{
    PackageBuilder builder;
    const juce::MemoryBlock data ("x", 1);
    for (int i = 0; i < PackageBuilder::maxEntries; ++i)
        ASSERT_TRUE (builder.addEntry ("Item " + juce::String (i) + ".kvprs", data)) << builder.getLastError();

    EXPECT_FALSE (builder.addEntry ("One more.kvprs", data));
    EXPECT_TRUE (builder.getLastError().contains ("Too many entries")) << builder.getLastError();

    const auto bytes = builder.createContentArchive();
    // Here the stream only refers to the bytes, so they are held in a variable that outlives it.
    juce::MemoryInputStream archive (bytes, false);
    juce::ZipFile zip (archive);
    EXPECT_EQ (zip.getNumEntries(), PackageBuilder::maxEntries);
    // Numbering starts at 0, so Item 65534 is the 65535th entry, the highest count 16 bits can
    // hold.
    ASSERT_NE (zip.getEntry ("Item 65534.kvprs"), nullptr);
}

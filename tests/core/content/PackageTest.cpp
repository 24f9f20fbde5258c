/*
 * Checks reading a package at two levels: the outer archive holds a hash and a content archive,
 * and the content archive holds the items. Package accepts the content only if the hash is a
 * signature of its MD5 made with the private key matching the given public key; entries can then
 * be listed, opened as streams or walked with an EntryIterator. Good packages come from
 * PackageBuilder, and damaged ones are assembled by hand from the same parts. A refused package
 * must still answer every query in expectBehavesAsEmpty as if it had no entries.
 */
#include <gtest/gtest.h>

#include "core/content/Package.h"
#include "core/content/PackageBuilder.h"
#include "core/content/PackageSignature.h"
#include "tests/core/content/ContentTestSupport.h"
#include "tests/support/TemporaryFolder.h"

#include <atomic>
#include <cstring>
#include <thread>

using content_test::testKeys;

namespace
{
    juce::MemoryBlock textBlock (const juce::String& text)
    {
        return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    }

    // Takes ownership of the stream and deletes it. A null stream gives a marker text, so a
    // missing entry cannot be mistaken for an empty one.
    juce::String readAll (juce::InputStream* stream)
    {
        std::unique_ptr<juce::InputStream> owned (stream);
        return owned != nullptr ? owned->readEntireStreamAsString() : juce::String ("<no stream>");
    }

    const char* const descriptorText =
        "<Package product=\"Korvalin\" module=\"Presets\" type=\"content\" name=\"Factory\""
        " author=\"Sound Team\" organization=\"Zunt Group\" revision=\"7\">"
        "<ExtraData note=\"kept\"/></Package>";

    /** A builder holding two items, a picture, a filter design and a descriptor, in that order. */
    PackageBuilder makeSampleBuilder()
    {
        PackageBuilder builder;
        builder.addEntry ("Big Hall.kvprs", textBlock ("<Preset name=\"Big Hall\"/>"));
        // The descriptor sits between two items, so hiding it has to skip an entry in the middle
        // and not merely drop the first or last.
        builder.addEntry ("__desc__", textBlock (descriptorText));
        builder.addEntry ("Room.kvprs", textBlock ("<Preset name=\"Room\"/>"));
        builder.addEntry ("Picture.png", textBlock ("not really a picture"));
        builder.addEntry (".filter", textBlock ("<FilterDesign/>"));
        return builder;
    }

    class PackageTest : public ::testing::Test
    {
    protected:
        // Calls without a name overwrite the same file. A block of no bytes leaves no file at all,
        // which is why the empty case below is reported as missing.
        juce::File writePackageFile (const juce::MemoryBlock& bytes, const juce::String& name = "Test.zuntpkg")
        {
            auto file = temp.folder.getChildFile (name);
            file.replaceWithData (bytes.getData(), bytes.getSize());
            return file;
        }

        juce::File writeSamplePackage()
        {
            auto builder = makeSampleBuilder();
            auto file = temp.folder.getChildFile ("Factory.zuntpkg");
            // A failing ASSERT cannot leave a function that returns a value, so the write is
            // checked with EXPECT.
            EXPECT_TRUE (builder.writePackage (file, testKeys().privateKey)) << builder.getLastError();
            return file;
        }

        TemporaryFolder temp;
    };

    // Callers may query a refused package without asking isValid first: lists come back empty,
    // streams null and descriptor values at their defaults.
    void expectBehavesAsEmpty (const Package& package)
    {
        EXPECT_FALSE (package.isValid());
        EXPECT_TRUE (package.findEntries ("*", true, 0).isEmpty());
        EXPECT_FALSE (package.containsEntry ("Big Hall.kvprs"));
        EXPECT_EQ (package.createEntryStream ("Big Hall.kvprs"), nullptr);
        EXPECT_EQ (Package::EntryIterator (package).next(), nullptr);
        EXPECT_TRUE (package.getDescriptor().name.isEmpty());
        EXPECT_EQ (package.getDescriptor().revision, 0);
    }
}

TEST_F (PackageTest, APackedPackageOffersItsEntriesAndHidesTheDescriptor)
{
    Package package (writeSamplePackage(), testKeys().publicKey);
    ASSERT_TRUE (package.isValid());

    EXPECT_EQ (package.findEntries ("*", false, 0),
               juce::StringArray ({ "Big Hall.kvprs", "Room.kvprs", "Picture.png", ".filter" }));
    // The flag makes matching ignore case and the number limits the results, with 0 for no limit.
    // Both Big Hall and Room match here, but the limit of 1 keeps the first in archive order.
    EXPECT_EQ (package.findEntries ("*.KVPRS", true, 1), juce::StringArray ({ "Big Hall.kvprs" }));
    EXPECT_TRUE (package.findEntries ("*.KVPRS", false, 0).isEmpty());
    EXPECT_EQ (package.findEntries ("?oom.*", false, 0), juce::StringArray ({ "Room.kvprs" }));

    const juce::ZipFile::ZipEntry* entry = nullptr;
    EXPECT_EQ (readAll (package.createEntryStream ("Room.kvprs", &entry)), "<Preset name=\"Room\"/>");
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (entry->filename, "Room.kvprs");
    // The size counts the bytes of the preset text without a terminating null: 21 for the Room
    // element.
    EXPECT_EQ (entry->uncompressedSize, 21);

    // Lookup by stream is exact, the existence test ignores case.
    EXPECT_TRUE (package.containsEntry ("room.KVPRS"));
    EXPECT_EQ (package.createEntryStream ("room.KVPRS"), nullptr);

    // The descriptor cannot be reached by name either, not only left out of listings.
    EXPECT_FALSE (package.containsEntry ("__desc__"));
    EXPECT_EQ (package.createEntryStream ("__desc__"), nullptr);
}

TEST_F (PackageTest, IteratingWalksEveryPayloadEntryInArchiveOrder)
{
    Package package (writeSamplePackage(), testKeys().publicKey);
    Package::EntryIterator iterator (package);

    juce::StringArray names, texts;
    const juce::ZipFile::ZipEntry* entry = nullptr;

    // Each stream returned by next belongs to the caller. readAll reads and deletes it before the
    // following one is requested.
    while (auto* stream = iterator.next (&entry))
    {
        names.add (entry->filename);
        texts.add (readAll (stream));
    }

    EXPECT_EQ (names, juce::StringArray ({ "Big Hall.kvprs", "Room.kvprs", "Picture.png", ".filter" }));
    EXPECT_EQ (texts[3], "<FilterDesign/>");
    // An exhausted iterator keeps answering null when asked again.
    EXPECT_EQ (iterator.next(), nullptr);
}

TEST_F (PackageTest, TheDescriptorIsReadAndAMissingOrBrokenOneLeavesItEmpty)
{
    Package withDescriptor (writeSamplePackage(), testKeys().publicKey);
    auto& descriptor = withDescriptor.getDescriptor();
    EXPECT_EQ (descriptor.product, "Korvalin");
    EXPECT_EQ (descriptor.module, "Presets");
    EXPECT_EQ (descriptor.type, "content");
    EXPECT_EQ (descriptor.name, "Factory");
    EXPECT_EQ (descriptor.author, "Sound Team");
    EXPECT_EQ (descriptor.organization, "Zunt Group");
    EXPECT_EQ (descriptor.revision, 7);
    ASSERT_TRUE (descriptor.extraData.isValid());
    EXPECT_EQ (descriptor.extraData.getProperty ("note").toString(), "kept");

    // The three cases are no descriptor at all, XML that stops in the middle, and bytes that are
    // not XML. None of them makes the package invalid; only the descriptor's values are lost. The
    // 3 in the cut-off text is not salvaged either, so the revision stays 0.
    for (auto* brokenDescriptor : { (const char*) nullptr, "<Package revision=\"3", "\x01\x02" })
    {
        PackageBuilder builder;
        builder.addEntry ("Room.kvprs", textBlock ("<Preset/>"));

        if (brokenDescriptor != nullptr)
            builder.addEntry ("__desc__", textBlock (brokenDescriptor));

        auto file = temp.folder.getChildFile ("NoDescriptor.zuntpkg");
        ASSERT_TRUE (builder.writePackage (file, testKeys().privateKey));

        Package package (file, testKeys().publicKey);
        EXPECT_TRUE (package.isValid());
        EXPECT_TRUE (package.containsEntry ("Room.kvprs"));
        EXPECT_EQ (package.getDescriptor().revision, 0);
        EXPECT_FALSE (package.getDescriptor().extraData.isValid());
    }
}

TEST_F (PackageTest, DamagedOrForeignPackagesListNothing)
{
    // These steps are what makes a genuine package: build the inner archive, sign its MD5, then
    // wrap signature and content together. Doing them separately lets each case below spoil one
    // part and keep the others correct.
    auto builder = makeSampleBuilder();
    auto content = builder.createContentArchive();
    auto signature = PackageSignature::sign (juce::MD5 (content), testKeys().privateKey);
    auto genuine = PackageBuilder::createOuterArchive (signature, content);

    // Works on a copy, because the untouched content is still needed for the other cases. One
    // flipped bit in the middle byte is enough to change the MD5.
    auto changedContent = content;
    static_cast<char*> (changedContent.getData())[content.getSize() / 2] ^= 0x20;

    // A ZIP file ends with a record of at least 22 bytes that locates its directory, so losing the
    // last 40 bytes leaves the outer archive unreadable.
    juce::MemoryBlock truncated (genuine.getData(), genuine.getSize() - 40);

    auto foreignSignature = PackageSignature::sign (juce::MD5 (content), testKeys (1).privateKey);

    // The problem is what the user is told (the host's log, the browser's sources); a word of it.
    const char* const changed = "signature does not match";
    const char* const damaged = "damaged";
    struct Case { const char* what; juce::MemoryBlock bytes; const char* problem; };
    // The two optional flags of createOuterArchive decide whether the hash and the content are
    // written at all. A part that is absent or empty, or an outer archive that cannot be read,
    // counts as damaged. Once both parts are present, a hash that does not verify is a signature
    // mismatch, even when its text is no number.
    const Case cases[] =
    {
        { "one changed byte in content", PackageBuilder::createOuterArchive (signature, changedContent), changed },
        { "no hash",                     PackageBuilder::createOuterArchive ({}, content, false, true),  damaged },
        { "empty hash",                  PackageBuilder::createOuterArchive ({}, content),               damaged },
        { "hash of zero",                PackageBuilder::createOuterArchive ("0000", content),           changed },
        { "negative hash",               PackageBuilder::createOuterArchive ("-" + signature, content),  changed },
        { "hash that is no number",      PackageBuilder::createOuterArchive ("signed!", content),        changed },
        { "no content",                  PackageBuilder::createOuterArchive (signature, {}, true, false), damaged },
        { "signed with another key",     PackageBuilder::createOuterArchive (foreignSignature, content), changed },
        { "truncated file",              truncated,                                                      damaged },
        { "not a ZIP archive",           textBlock ("<Preset name=\"Room\"/>"),                          damaged },
        { "empty file",                  {},                                                             "missing" }, // JUCE writes no empty file
    };

    for (auto& testCase : cases)
    {
        // Names the case in a failure message, since the checks themselves sit in a helper shared
        // by all of them.
        SCOPED_TRACE (testCase.what);
        Package package (writePackageFile (testCase.bytes), testKeys().publicKey);
        expectBehavesAsEmpty (package);
        EXPECT_TRUE (package.getProblem().contains (testCase.problem)) << package.getProblem();
    }

    SCOPED_TRACE ("missing file");
    const Package missing (temp.folder.getChildFile ("Missing.zuntpkg"), testKeys().publicKey);
    expectBehavesAsEmpty (missing);
    EXPECT_TRUE (missing.getProblem().contains ("missing")) << missing.getProblem();

    // The same signature and content are accepted when nothing is altered, so the refusals above
    // come from the alterations and not from how the files were assembled.
    SCOPED_TRACE ("the genuine package, for contrast");
    const Package genuinePackage (writePackageFile (genuine), testKeys().publicKey);
    EXPECT_TRUE (genuinePackage.isValid());
    EXPECT_EQ (genuinePackage.getProblem(), juce::String());
}

TEST_F (PackageTest, ASignatureInUpperCaseIsAccepted)
{
    auto content = makeSampleBuilder().createContentArchive();
    auto signature = PackageSignature::sign (juce::MD5 (content), testKeys().privateKey);
    ASSERT_NE (signature, signature.toUpperCase());   // the test means nothing without letters

    // Only the letters' case differs from what was signed, and the content is unchanged, so the
    // signature has to be accepted in either spelling.
    Package package (writePackageFile (PackageBuilder::createOuterArchive (signature.toUpperCase(), content)),
                     testKeys().publicKey);
    EXPECT_TRUE (package.isValid());
}

TEST_F (PackageTest, WithoutTheBuildsKeyAPackageSignedByAnotherKeyIsRefused)
{
    // With no key argument Package falls back on its default key. That is not the test pair's, so
    // a file that is valid for the test key is refused.
    expectBehavesAsEmpty (Package (writeSamplePackage()));
}

TEST_F (PackageTest, EntryStreamsCanBeOpenedAndReadOnSeveralThreadsAtOnce)
{
    // Entries big and varied enough that reads from several threads interleave on the one
    // content stream.
    PackageBuilder builder;
    juce::Array<juce::MemoryBlock> payloads;
    // A fixed seed gives the same payloads on every run.
    juce::Random random (42);

    for (int i = 0; i < 6; ++i)
    {
        juce::MemoryOutputStream text;

        for (int line = 0; line < 1500; ++line)
            text << "entry " << i << " line " << line << " value " << random.nextInt (1000) << "\n";

        payloads.add (text.getMemoryBlock());
        builder.addEntry ("Item" + juce::String (i) + ".kvprs", payloads.getLast());
    }

    auto file = temp.folder.getChildFile ("Big.zuntpkg");
    ASSERT_TRUE (builder.writePackage (file, testKeys().privateKey));
    Package package (file, testKeys().publicKey);
    ASSERT_TRUE (package.isValid());

    std::atomic<int> mismatches { 0 };
    std::vector<std::thread> threads;

    for (int t = 0; t < 6; ++t)
    {
        // The thread number is captured by value because the loop goes on changing it. The
        // package, payloads and counter are captured by reference and outlive the threads, which
        // are joined below.
        threads.emplace_back ([&, t]
        {
            for (int round = 0; round < 40; ++round)
            {
                // The threads start on different entries and move on by one each round: thread 4
                // reads entries 4, 5, 0, 1 and so on. As they drift apart in time, the same entry
                // may also be open in several threads.
                auto index = (t + round) % payloads.size();
                std::unique_ptr<juce::InputStream> stream (package.createEntryStream ("Item" + juce::String (index) + ".kvprs"));

                if (stream == nullptr)
                {
                    // A failure is counted, not asserted, so the thread carries on with its
                    // remaining rounds and the total is judged after all have finished.
                    ++mismatches;
                    continue;
                }

                juce::MemoryBlock read;
                // An entry has 1500 lines of at least 23 bytes, so a buffer of 577 bytes needs
                // more than 50 reads for each, leaving many points where the threads can
                // interleave.
                char buffer[577];

                for (int n; (n = stream->read (buffer, (int) sizeof (buffer))) > 0;)
                    read.append (buffer, (size_t) n);

                // Blocks of different length are unequal too, so a stream that ends early counts
                // as a mismatch.
                if (read != payloads[index])
                    ++mismatches;
            }
        });
    }

    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (mismatches.load(), 0);
}

namespace
{
    /** A ZIP archive of the given entries, each compressed as much as it can be, dated in the
        range a ZIP date holds (JUCE's writer shifts a negative year count for one before 1980). */
    juce::MemoryBlock zipOf (std::initializer_list<std::pair<const char*, const juce::MemoryBlock*>> entries, int level)
    {
        juce::ZipFile::Builder builder;
        const juce::Time entryTime (2020, 0, 1, 0, 0, 0, 0, true);
        for (auto& [name, data] : entries)
            builder.addEntry (new juce::MemoryInputStream (*data, false), level, name, entryTime);
        juce::MemoryOutputStream out;
        builder.writeToStream (out, nullptr);
        return out.getMemoryBlock();
    }
}

TEST_F (PackageTest, ASmallFileThatInflatesPastTheCapIsRefusedEvenWhenGenuinelySigned)
{
    // 65 MB stored in the inner archive, compressed to a few hundred kilobytes in the file.
    const juce::MemoryBlock zeros ((size_t) Package::maxDecompressedBytes + 1024 * 1024, true);
    const auto room = textBlock ("<Preset name=\"Room\"/>");
    // Level 0 stores the zeros as they are, so the content archive itself exceeds the cap. Only
    // the outer archive below is compressed, which is what makes the file small while its content
    // stays large.
    const auto content = zipOf ({ { "Room.kvprs", &room }, { "Padding.png", &zeros } }, 0);
    ASSERT_GT ((juce::int64) content.getSize(), Package::maxDecompressedBytes);

    const auto signature = PackageSignature::sign (juce::MD5 (content), testKeys().privateKey);
    const auto hash = textBlock (signature);
    const auto file = writePackageFile (zipOf ({ { "hash", &hash }, { "content", &content } }, 9));
    ASSERT_LT (file.getSize(), 2 * 1024 * 1024);

    // The signature is correct for this content and the key matches, so size is the only ground
    // for refusal.
    expectBehavesAsEmpty (Package (file, testKeys().publicKey));
}

TEST_F (PackageTest, AnEntryPastTheCapIsNotOpenedWhileTheRestOfThePackageIs)
{
    // One byte past the cap is the smallest size that must be refused.
    const juce::MemoryBlock zeros ((size_t) Package::maxDecompressedBytes + 1, true);
    PackageBuilder builder;
    builder.addEntry ("Room.kvprs", textBlock ("<Preset name=\"Room\"/>"));
    builder.addEntry ("Huge.kvprs", zeros);
    const auto file = temp.folder.getChildFile ("Huge.zuntpkg");
    ASSERT_TRUE (builder.writePackage (file, testKeys().privateKey)) << builder.getLastError();

    Package package (file, testKeys().publicKey);
    ASSERT_TRUE (package.isValid());
    EXPECT_EQ (readAll (package.createEntryStream ("Room.kvprs")), "<Preset name=\"Room\"/>");
    // The existence test still finds the entry; only opening it is refused, so a caller must
    // expect a null stream even for a name that is listed.
    EXPECT_TRUE (package.containsEntry ("Huge.kvprs"));
    EXPECT_EQ (package.createEntryStream ("Huge.kvprs"), nullptr);
}

TEST_F (PackageTest, AnEntryWhoseNameIsNotUtf8IsNeitherListedNorOpened)
{
    // The name's last byte announces a four-byte sequence that the name ends before: matching it
    // against a wildcard used to read past the end of the name.
    const auto item = textBlock ("<Preset name=\"Room\"/>");
    // The X holds the place of the invalid byte. Replacing one byte by another keeps the lengths
    // and offsets recorded in the archive correct.
    auto content = zipOf ({ { "Room.kvprs", &item }, { "Cut.kvprsX", &item } }, 0);
    auto* bytes = static_cast<char*> (content.getData());
    // A ZIP archive stores each name twice, in the entry's own header and in the directory at the
    // end, so the loop continues after the first match. The bound keeps the ten-byte comparison
    // inside the block.
    for (size_t i = 0; i + 10 <= content.getSize(); ++i)
        if (std::memcmp (bytes + i, "Cut.kvprsX", 10) == 0)
            bytes[i + 9] = '\xf0';

    // Signed after the name was changed, so verification passes and the entry's name alone decides
    // what happens to it.
    const auto signature = PackageSignature::sign (juce::MD5 (content), testKeys().privateKey);
    const auto file = writePackageFile (PackageBuilder::createOuterArchive (signature, content));
    Package package (file, testKeys().publicKey);
    ASSERT_TRUE (package.isValid());

    EXPECT_EQ (package.findEntries ("*", false, 0), juce::StringArray ("Room.kvprs"));
    // Asking with the very same ten bytes does not reach the entry either.
    EXPECT_FALSE (package.containsEntry (juce::String::fromUTF8 ("Cut.kvprs\xf0", 10)));
    EXPECT_EQ (package.createEntryStream (juce::String::fromUTF8 ("Cut.kvprs\xf0", 10)), nullptr);

    // The iterator passes over the entry too: Room is the only one it returns before the end.
    Package::EntryIterator entries (package);
    const juce::ZipFile::ZipEntry* entry = nullptr;
    EXPECT_EQ (readAll (entries.next (&entry)), "<Preset name=\"Room\"/>");
    EXPECT_EQ (entries.next(), nullptr);
}

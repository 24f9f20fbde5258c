// What a skin package yields is made once per process and shared: a second skin of the same file
// reads nothing new, a rewritten file is read again, refused packages stay refused, the cache stays
// small, and the warm-up leaves the skin as a fresh read would.

#include <gtest/gtest.h>

#include "skin/MemoryTypeface.h"
#include "skin/PackageSkin.h"
#include "skin/SkinWarmUp.h"
#include "skin/SkinWorkPool.h"
#include "tests/skin/SkinTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/SamePixels.h"
#include "tests/support/TemporaryFolder.h"

#include <KorvalinFonts.h>

using namespace skin_test;

namespace
{
    /** A root panel with one background per image, and a label drawn in the package's font. */
    juce::String documentNaming (const juce::StringArray& images)
    {
        juce::String xml = "<PluginEditor gui_ver=\"10101\"><Font name=\"Face.ttf\"/><Panel w=\"40\" h=\"30\"><controls>";
        for (auto& image : images)
            xml << "<Panel background=\"" << image << "\" w=\"10\" h=\"10\"/>";
        return xml + "</controls></Panel></PluginEditor>";
    }

    juce::MemoryBlock fontBytes()
    {
        return { KorvalinFonts::DejaVuSans_ttf, (size_t) KorvalinFonts::DejaVuSans_ttfSize };
    }

    void writePackage (const juce::File& file, juce::Colour colour = juce::Colours::orange, int keyIndex = 0)
    {
        writeSkinPackage (file, {},
                          { { "main.zuntgui", textBlock (documentNaming ({ "a.png", "b.png", "c.png" })) },
                            { "a.png", pngOf (8, 8, colour) }, { "b.png", pngOf (16, 4, colour) },
                            { "c.png", pngOf (4, 16, colour) }, { "Face.ttf", fontBytes() } },
                          keyIndex);
    }

    /** What the process has done so far: packages checked, images decoded, faces read. */
    struct Work
    {
        int opened = SkinPackageCache::getNumPackagesOpened();
        int decoded = SkinPackageCache::getNumImagesDecoded();
        int faces = MemoryTypeface::getNumFacesCreated();

        Work since() const
        {
            Work now;
            return { now.opened - opened, now.decoded - decoded, now.faces - faces };
        }
    };

    /** Everything an editor's build asks of a skin: the document, its images decoded ahead and
        one by one, its font. */
    void useLikeABuild (PackageSkin& skin)
    {
        skin.decodeImagesAhead (4);
        for (auto* name : { "a.png", "b.png", "c.png" })
            skin.getImage (name);
        skin.getTypeface ("Face.ttf");
    }
}

TEST (SkinPackageCache, ASecondSkinOfTheSamePackageReadsNothingNewYetSpendsTheSameBudgetAndGetsItsOwnTree)
{
    TemporaryFolder temp;
    auto file = temp.folder.getChildFile ("shared.zuntskin");
    writePackage (file);
    const auto key = content_test::testKeys (0).publicKey;

    PackageSkin first (file, nullptr, key);
    Work before;
    useLikeABuild (first);
    const auto firstWork = before.since();
    EXPECT_EQ (firstWork.opened, 1);
    EXPECT_EQ (firstWork.decoded, 3);
    EXPECT_EQ (firstWork.faces, 1);

    PackageSkin second (file, nullptr, key);
    Work again;
    useLikeABuild (second);
    const auto secondWork = again.since();
    EXPECT_EQ (secondWork.opened, 0);
    EXPECT_EQ (secondWork.decoded, 0);
    EXPECT_EQ (secondWork.faces, 0);

    // Sharing is no discount: each skin is charged what it would have read and decoded itself.
    EXPECT_EQ (second.getBytesRead(), first.getBytesRead());
    EXPECT_EQ (second.getDecodedBytes(), first.getDecodedBytes());
    EXPECT_EQ (second.getImage ("b.png").getPixelAt (3, 2), first.getImage ("b.png").getPixelAt (3, 2));

    // One skin's change to its document does not reach another's.
    second.getGuiTree ({}).setProperty ("changed", true, nullptr);
    PackageSkin third (file, nullptr, key);
    EXPECT_FALSE (third.getGuiTree ({}).hasProperty ("changed"));
    EXPECT_FALSE (first.getGuiTree ({}).hasProperty ("changed"));
}

TEST (SkinPackageCache, ARewrittenPackageIsReadAfresh)
{
    TemporaryFolder temp;
    auto file = temp.folder.getChildFile ("rewritten.zuntskin");
    const auto key = content_test::testKeys (0).publicKey;
    writePackage (file, juce::Colours::orange);
    {
        PackageSkin before (file, nullptr, key);
        useLikeABuild (before);
    }

    // The same size and names, other pixels: only the file's identity tells the versions apart.
    writePackage (file, juce::Colours::blue);
    Work start;
    PackageSkin after (file, nullptr, key);
    useLikeABuild (after);
    EXPECT_EQ (start.since().opened, 1);
    EXPECT_EQ (start.since().decoded, 3);
    EXPECT_EQ (after.getImage ("a.png").getPixelAt (2, 2), juce::Colours::blue);
}

TEST (SkinPackageCache, ADamagedOrForeignPackageStaysRefusedWhileItsRightfulKeyStillOpensIt)
{
    TemporaryFolder temp;
    auto damaged = temp.folder.getChildFile ("damaged.zuntskin");
    writePackage (damaged);
    juce::MemoryBlock bytes;
    damaged.loadFileAsData (bytes);
    static_cast<char*> (bytes.getData())[bytes.getSize() / 2] ^= 0x01;
    damaged.replaceWithData (bytes.getData(), bytes.getSize());

    auto foreign = temp.folder.getChildFile ("foreign.zuntskin");
    writePackage (foreign, juce::Colours::orange, 1);

    for (auto& file : { damaged, foreign })
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            PackageSkin skin (file, nullptr, content_test::testKeys (0).publicKey);
            EXPECT_EQ (skin.createRootPanel ({}), nullptr) << file.getFileName() << " attempt " << attempt;
            EXPECT_TRUE (skin.getImage ("a.png").isNull());
            EXPECT_FALSE (skin.hasFile ("a.png"));
        }

    // The key is part of what is kept: the one that signed it opens it.
    PackageSkin rightful (foreign, nullptr, content_test::testKeys (1).publicKey);
    EXPECT_NE (rightful.createRootPanel ({}), nullptr);
}

TEST (SkinPackageCache, KeepsThePackagesInUseAndOnlyTheTwoUsedLastBesideThemAtEveryMoment)
{
    TemporaryFolder temp;
    const auto key = content_test::testKeys (0).publicKey;
    const auto fileOf = [&] (int i) { return temp.folder.getChildFile ("skin" + juce::String (i) + ".zuntskin"); };
    const auto keptBefore = SkinPackageCache::getNumPackagesKept();
    std::vector<std::unique_ptr<PackageSkin>> held;

    for (int i = 0; i < 6; ++i)
    {
        writePackage (fileOf (i));
        auto skin = std::make_unique<PackageSkin> (fileOf (i), nullptr, key);
        useLikeABuild (*skin);

        if (i < 2)
            held.push_back (std::move (skin)); // in use for the whole test

        // Counted as soon as the skin has let go, before anyone asks for another package.
        skin.reset();
        EXPECT_LE (SkinPackageCache::getNumPackagesKept() - keptBefore, held.size() + SkinPackageCache::maxUnusedPackages) << i;
    }

    // The two used last are the ones kept; an older one is read again.
    for (const auto& [index, readAgain] : std::vector<std::pair<int, bool>> { { 5, false }, { 4, false }, { 2, true } })
    {
        Work start;
        PackageSkin again (fileOf (index), nullptr, key);
        again.openPackage();
        EXPECT_EQ (start.since().opened, readAgain ? 1 : 0) << index;
    }

    // A package in use is never dropped: its skins keep reading it from the cache.
    Work start;
    PackageSkin sameAsHeld (fileOf (1), nullptr, key);
    useLikeABuild (sameAsHeld);
    EXPECT_EQ (start.since().opened, 0);
    EXPECT_EQ (start.since().decoded, 0);
}

TEST (SkinPackageCache, AWarmedPackageOpensWithoutWorkAndAStoppedWarmUpLeavesNothingHalfDone)
{
    TemporaryFolder temp;
    auto warmed = temp.folder.getChildFile ("warmed.zuntskin");
    auto reference = temp.folder.getChildFile ("reference.zuntskin");
    writePackage (warmed);
    ASSERT_TRUE (warmed.copyFileTo (reference));
    const auto key = content_test::testKeys (0).publicKey;

    {
        SkinWarmUp warmUp (key);
        warmUp.warm (warmed);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! warmUp.isWarming(); }, 20000));
    }

    // What the build then asks for is ready, and its panel paints as a fresh read of the same bytes.
    Work start;
    PackageSkin skin (warmed, nullptr, key);
    useLikeABuild (skin);
    auto panel = skin.createRootPanel ({});
    EXPECT_EQ (start.since().opened, 0);
    EXPECT_EQ (start.since().decoded, 0);
    EXPECT_EQ (start.since().faces, 0);

    PackageSkin fresh (reference, nullptr, key);
    auto freshPanel = fresh.createRootPanel ({});
    ASSERT_NE (panel, nullptr);
    ASSERT_NE (freshPanel, nullptr);
    EXPECT_TRUE (samePixels (panel->createComponentSnapshot (panel->getLocalBounds()),
                             freshPanel->createComponentSnapshot (freshPanel->getLocalBounds())));

    // Warm-ups told to go at once, again and again: none is waited for, and whatever they left
    // unfinished is made by the next skin that asks rather than waited for.
    for (int i = 0; i < 20; ++i)
    {
        auto file = temp.folder.getChildFile ("stopped" + juce::String (i) + ".zuntskin");
        ASSERT_TRUE (reference.copyFileTo (file));
        {
            SkinWarmUp warmUp (key);
            warmUp.warm (file);
        }
        PackageSkin after (file, nullptr, key);
        ASSERT_NE (after.createRootPanel ({}), nullptr) << i;
        EXPECT_EQ (after.getImage ("c.png").getPixelAt (1, 1), juce::Colours::orange);
    }

    // What the stopped warm-ups still had under way ends on the pool, before their files go.
    EXPECT_TRUE (pumpMessagesUntil ([] { return SkinWorkPool::isIdle(); }, 20000));
}

// Skins read from signed packages: damaged and foreign packages, choosing the GUI document, the
// image cache and the limits on what a package may ask for.

#include <gtest/gtest.h>

#include "skin/PackageSkin.h"
#include "skin/Panel.h"
#include "skin/SkinAttributes.h"
#include "tests/skin/SkinTestSupport.h"
#include "tests/support/TemporaryFolder.h"

using namespace skin_test;

namespace
{
    // The smallest document that still yields a root: one panel of 30 x 20 without children.
    const juce::String minimalDocument = "<PluginEditor gui_ver=\"10101\"><Panel w=\"30\" h=\"20\"/></PluginEditor>";

    // The key is the one the package's signature is checked against. Index 0 matches packages
    // written with writeSkinPackage's default key; a package written with key 1 is refused.
    PackageSkin openSkin (const juce::File& file, int keyIndex = 0)
    {
        return PackageSkin (file, nullptr, content_test::testKeys (keyIndex).publicKey);
    }

    // Takes ints so that character literals and numbers can be mixed in one list. Only the low
    // byte of each value is kept, so callers must split larger numbers into bytes themselves.
    juce::MemoryBlock bytesOf (std::initializer_list<int> values)
    {
        juce::MemoryBlock block;
        for (auto v : values)
            block.append (&v, 1); // little-endian: the low byte
        return block;
    }

    /** A GIF whose logical screen says 16 x 16 and whose one frame says 24,000 x 24,000: the
        toolkit's reader sizes the image from the frame (2.3 GB of pixels). */
    juce::MemoryBlock gifWithAHugeFrame()
    {
        // GIF stores sizes low byte first: 0xc0, 0x5d is 0x5dc0 = 24,000. The screen size of 16 x
        // 16 comes first, so a check that trusted it would let the frame through.
        return bytesOf ({ 'G', 'I', 'F', '8', '9', 'a', 16, 0, 16, 0, 0x80, 0, 0, // screen, 2 colours
                          0, 0, 0, 255, 255, 255,
                          ',', 0, 0, 0, 0, 0xc0, 0x5d, 0xc0, 0x5d, 0,             // frame 24,000 x 24,000
                          2, 2, 0x4c, 0x01, 0, ';' });
    }

    /** The start of a PNG whose header claims width x height, without pixel data. */
    juce::MemoryBlock pngHeaderClaiming (int width, int height)
    {
        // PNG stores sizes high byte first: 8192 is 0x2000 and becomes 0, 0, 0x20, 0. The 8 and 6
        // after the size mean 8 bits per channel with alpha, hence 4 bytes per pixel. The final
        // four zeros fill the place of the checksum and are not computed.
        return bytesOf ({ 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                          (width >> 24) & 255, (width >> 16) & 255, (width >> 8) & 255, width & 255,
                          (height >> 24) & 255, (height >> 16) & 255, (height >> 8) & 255, height & 255,
                          8, 6, 0, 0, 0, 0, 0, 0, 0 });
    }

    /** A document whose root panel holds one child panel per image, each with that background. */
    juce::String documentWithBackgrounds (const juce::StringArray& images)
    {
        // The names go into the XML unescaped, so they must not contain quotes, ampersands or
        // angle brackets. The children keep the order of the list, which lets a test find a panel
        // by its image's index.
        juce::String xml = "<PluginEditor gui_ver=\"10101\"><Panel w=\"40\" h=\"30\"><controls>";
        for (auto& image : images)
            xml << "<Panel background=\"" << image << "\" w=\"10\" h=\"10\"/>";
        return xml + "</controls></Panel></PluginEditor>";
    }
}

TEST (PackageSkin, DamagedTruncatedOrForeignPackagesGiveNoPanelAndAReason)
{
    TemporaryFolder temp;
    auto good = temp.folder.getChildFile ("good.zuntskin");
    // Holds an image besides the document, so the damaged copies can be asked for an entry that
    // was really written.
    writeSkinPackage (good, {}, { { "main.zuntgui", textBlock (minimalDocument) }, { "a.png", pngOf (4, 4) } });

    juce::MemoryBlock bytes;
    good.loadFileAsData (bytes);

    auto changed = temp.folder.getChildFile ("changed.zuntskin");
    auto flipped = bytes;
    // Flips a single bit in the middle. The length stays the same, so only a check of the content
    // can notice it.
    static_cast<char*> (flipped.getData())[flipped.getSize() / 2] ^= 0x01;
    changed.replaceWithData (flipped.getData(), flipped.getSize());

    auto truncated = temp.folder.getChildFile ("truncated.zuntskin");
    // The bytes that remain are intact; only the last 40 are gone.
    truncated.replaceWithData (bytes.getData(), bytes.getSize() - 40);

    auto foreign = temp.folder.getChildFile ("foreign.zuntskin");
    // Complete and correctly signed, but with another key pair than the one openSkin expects, so
    // the signature alone must refuse it.
    writeSkinPackage (foreign, {}, { { "main.zuntgui", textBlock (minimalDocument) } }, 1);

    auto notAnArchive = temp.folder.getChildFile ("text.zuntskin");
    notAnArchive.replaceWithText (minimalDocument);

    {
        // Building a root needs a widget registered as "Panel"; a bare component of the requested
        // size is enough here. The good package is tried first with it, so the null roots below
        // come from the packages and not from a missing widget type.
        WidgetFactory::ScopedType panel ("Panel", [] (const juce::ValueTree& e, Skin&)
                                         { auto c = std::make_unique<juce::Component>(); c->setSize (e["w"], e["h"]); return c; });
        auto skin = openSkin (good);
        EXPECT_NE (skin.createRootPanel ({}), nullptr);
        EXPECT_TRUE (skin.getLoadResult().wasOk());

        // The last file is never written, so a missing package takes the same path as a damaged
        // one.
        for (auto& file : { changed, truncated, foreign, notAnArchive, temp.folder.getChildFile ("missing.zuntskin") })
        {
            SCOPED_TRACE (file.getFileName());
            auto bad = openSkin (file);
            EXPECT_EQ (bad.createRootPanel ({}), nullptr);
            EXPECT_TRUE (bad.getLoadResult().getErrorMessage().startsWith ("The skin package "))
                << bad.getLoadResult().getErrorMessage();
            // The entries must be unreachable as well: a refused package may not still serve
            // single files.
            EXPECT_FALSE (bad.hasFile ("a.png"));
            EXPECT_FALSE (bad.getImage ("a.png").isValid());
        }
    }
}

TEST (PackageSkin, TheFirstGuiDocumentIsChosenByExtensionInAnyCaseButNamesMatchExactly)
{
    TemporaryFolder temp;
    auto file = temp.folder.getChildFile ("skin.zuntskin");
    // The order of the entries matters, since an empty name picks the first document. The third
    // has the wrong root element and the fourth leaves its Panel unclosed.
    writeSkinPackage (file, {}, {
        { "First.ZUNTGUI", textBlock ("<plugineditor gui_ver=\"10101\" application=\"first\"/>") },
        { "second.zuntgui", textBlock ("<PluginEditor gui_ver=\"10101\" application=\"second\"/>") },
        { "third.zuntgui", textBlock ("<Preset/>") },
        { "fourth.zuntgui", textBlock ("<PluginEditor gui_ver=\"10101\"><Panel></PluginEditor>") },
    });

    auto skin = openSkin (file);
    EXPECT_TRUE (skin.getGuiTree ({}).isValid()); // lower-case root tag accepted
    skin.loadGuiTree ({});
    // Each document carries its own application value, so this shows which one the empty name
    // picked.
    EXPECT_EQ (skin.getApplication(), "first");
    EXPECT_TRUE (skin.getGuiTree ("second.zuntgui").isValid());

    // Four different refusals: a name differing only in case, a wrong root element, malformed XML
    // and an entry that does not exist.
    for (auto* name : { "first.zuntgui", "third.zuntgui", "fourth.zuntgui", "missing.zuntgui" })
        EXPECT_FALSE (skin.getGuiTree (name).isValid()) << name;

    auto empty = temp.folder.getChildFile ("empty.zuntskin");
    // This package is correctly signed and merely lacks a document, so the reason must differ from
    // the ones for damage.
    writeSkinPackage (empty, {}, { { "a.png", pngOf (2, 2) } });
    auto noDocuments = openSkin (empty);
    EXPECT_FALSE (noDocuments.getGuiTree ({}).isValid());
    EXPECT_EQ (noDocuments.createRootPanel ({}), nullptr);
    EXPECT_EQ (noDocuments.getLoadResult().getErrorMessage(), "The skin package holds no GUI document.");
}

TEST (PackageSkin, ImagesAreDecodedOnceAndOnlyFromInsideThePackageWithinTheSizeLimits)
{
    TemporaryFolder temp;
    auto file = temp.folder.getChildFile ("skin.zuntskin");
    auto outside = pngOf (3, 3); // a file beside the package: never read
    temp.folder.getChildFile ("outside.png").replaceWithData (outside.getData(), outside.getSize());

    // The two wide images sit on either side of the limit: a side of maxImageSide decodes, one
    // pixel more is refused. A height of 1 keeps the memory tiny, so the side length alone
    // decides.
    writeSkinPackage (file, {}, {
        { "main.zuntgui", textBlock ("<PluginEditor gui_ver=\"10101\"><Panel background=\"knob.png\">"
                                     "<Any a=\"widest.png\" b=\"tooWide.png\" c=\"notAnImage.png\"/></Panel></PluginEditor>") },
        { "knob.png", pngOf (5, 7) },
        { "widest.png", pngOf (PackageSkin::maxImageSide, 1) },
        { "tooWide.png", pngOf (PackageSkin::maxImageSide + 1, 1) },
        { "notAnImage.png", textBlock ("hello") },
    });

    // Asked for one by one as widgets are built, or all decoded ahead on several threads as the
    // editor does before its first build: the same images, the same refusals.
    for (const int threadsAhead : { 0, 1, 4 })
    {
        SCOPED_TRACE (threadsAhead);
        // Opened anew in each round, so images cached in one round cannot hide a failure in the
        // next.
        auto skin = openSkin (file);
        if (threadsAhead > 0)
            skin.decodeImagesAhead (threadsAhead);

        auto knob = skin.getImage ("knob.png");
        ASSERT_TRUE (knob.isValid());
        EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (5, 7));
        // Image equality in the toolkit means the same shared pixel data, not equal-looking
        // pixels, so a second decode would fail here.
        EXPECT_TRUE (skin.getImage ("knob.png") == knob) << "the second request is served from the cache";

        EXPECT_TRUE (skin.getImage ("widest.png").isValid());

        // "Knob.png" differs from the entry only in case. The two outside names match a file that
        // does exist on disk, so finding it would mean that the lookup had left the package.
        for (auto* name : { "tooWide.png", "notAnImage.png", "Knob.png", "outside.png", "../outside.png" })
            EXPECT_FALSE (skin.getImage (name).isValid()) << name;

        for (auto* name : { "outside.png", "../outside.png" })
        {
            // The other ways of reaching a file have to refuse these names too, not just image
            // loading.
            EXPECT_FALSE (skin.hasFile (name)) << name;
            EXPECT_TRUE (skin.getFileAsString (name).isEmpty()) << name;
        }
    }
}

TEST (PackageSkin, ImagesDecodeToTheSamePixelsAsTheToolkitsDecoder)
{
    // Odd sizes with unequal sides, so swapped axes or a wrong row stride would show up as
    // differing pixels.
    juce::Image translucent (juce::Image::ARGB, 37, 23, true);
    juce::Image opaque (juce::Image::RGB, 19, 11, true);

    // Alpha runs through its range and wraps: at x = 36, y = 22 it is (468 + 110) % 256 = 66. The
    // product x * y also wraps, so neighbouring pixels differ in several channels.
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            translucent.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 7), (juce::uint8) (y * 11), (juce::uint8) (x * y), (juce::uint8) ((x * 13 + y * 5) % 256)));

    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 19; ++x)
            opaque.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 13), (juce::uint8) (y * 23), (juce::uint8) (200 - x * y)));

    auto encode = [] (const juce::Image& image)
    {
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (image, out);
        return out.getMemoryBlock();
    };

    auto damaged = encode (translucent);
    // The signature and size header end at byte 33, so starting at 60 leaves the dimensions
    // readable and the failure has to come from decoding the pixels. The bound is unsigned, so the
    // block must be longer than 20 bytes.
    for (size_t i = 60; i < damaged.getSize() - 20; i += 7)
        static_cast<juce::uint8*> (damaged.getData())[i] ^= 0x5a;

    TemporaryFolder temp;
    auto file = temp.folder.getChildFile ("skin.zuntskin");
    writeSkinPackage (file, {}, { { "translucent.png", encode (translucent) }, { "opaque.png", encode (opaque) },
                                  { "damaged.png", damaged } });
    auto skin = openSkin (file);

    for (auto* name : { "translucent.png", "opaque.png" })
    {
        SCOPED_TRACE (name);
        auto bytes = encode (juce::String (name) == "opaque.png" ? opaque : translucent);
        // The reference is the toolkit's decode of the same bytes and not the source image,
        // because premultiplied alpha can round the colours of translucent pixels on the way
        // through a file.
        auto expected = juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
        auto decoded = skin.getImage (name);
        // Has to hold before the loops, which walk the expected size and use the same coordinates
        // in both images.
        ASSERT_EQ (decoded.getBounds(), expected.getBounds());
        EXPECT_EQ (decoded.getFormat(), expected.getFormat());

        // Counted and checked once, so a broken decoder gives one number and not up to 37 * 23 =
        // 851 separate failures.
        int differing = 0;
        for (int y = 0; y < expected.getHeight(); ++y)
            for (int x = 0; x < expected.getWidth(); ++x)
                differing += decoded.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0);
    }

    // Damage must give no image at all, not one that is partly filled.
    EXPECT_FALSE (skin.getImage ("damaged.png").isValid());
}

TEST (PackageSkin, ImageDimensionsAreReadFromTheHeaderOfEachFormat)
{
    juce::MemoryOutputStream jpeg;
    juce::Image image (juce::Image::RGB, 33, 17, true);
    juce::JPEGImageFormat().writeImageToStream (image, jpeg);

    // The header claims 0x012c = 300 by 10, yet the expected answer is empty.
    const juce::uint8 gif[] = { 'G', 'I', 'F', '8', '9', 'a', 0x2c, 0x01, 0x0a, 0x00, 0, 0, 0 };
    // Stops right after the height, at byte 24, so the size must be read without needing anything
    // that follows. The width 0x00010000 is 65536, which shows that all four bytes are used.
    const juce::uint8 hugePngHeader[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                          0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02 };
    auto png = pngOf (9, 4);

    // Only points at the data, so the blocks and arrays above must outlive the loop.
    struct Case { const void* data; size_t size; juce::Rectangle<int> expected; };
    // Width and height are unequal in each case, so a swap would be noticed. Twenty bytes of the
    // PNG contain its width but end before its height, and half a size must count as none.
    const Case cases[] = {
        { png.getData(), png.getSize(), { 9, 4 } },
        { hugePngHeader, sizeof (hugePngHeader), { 65536, 2 } },
        { jpeg.getData(), jpeg.getDataSize(), { 33, 17 } },
        { gif, sizeof (gif), {} },              // its frames, not its header, give the size: not decoded
        { png.getData(), 20, {} },              // truncated before the size
        { jpeg.getData(), 12, {} },
        { "plain text", 10, {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PackageSkin::readImageDimensions (c.data, c.size), c.expected);
}

TEST (PackageSkin, DocumentsNestedTooDeeplyAreRefusedWithAReason)
{
    TemporaryFolder temp;
    auto file = temp.folder.getChildFile ("deep.zuntskin");
    juce::String deep = "<PluginEditor gui_ver=\"10101\">";
    // Each round adds two levels, so the innermost element lies 200 levels below the root.
    for (int i = 0; i < 100; ++i)
        deep << "<Panel><controls>";
    // Closes as many elements as were opened. The XML is well formed, and depth is the only thing
    // left to refuse.
    for (int i = 0; i < 100; ++i)
        deep << "</controls></Panel>";
    deep << "</PluginEditor>";
    writeSkinPackage (file, {}, { { "main.zuntgui", textBlock (deep) } });

    auto skin = openSkin (file);
    EXPECT_EQ (skin.createRootPanel ({}), nullptr);
    const auto message = skin.getLoadResult().getErrorMessage();
    // The reason names the document, although it was chosen by an empty name.
    EXPECT_TRUE (message.contains ("main.zuntgui")) << message;
    // Exactly one full stop at the end: joining message parts must not double it.
    EXPECT_TRUE (message.endsWith ("levels.") && ! message.endsWith ("..")) << message;
}

TEST (PackageSkin, AnImageWhoseHeaderIsNotItsSizeIsRefusedAndAPanelStaysWithinTheLimits)
{
    // The real Panel is registered here, not a bare component, because sizing by its background is
    // what is being tested.
    WidgetFactory::ScopedType panel ("Panel", &WidgetFactory::construct<Panel>);
    TemporaryFolder temp;
    auto file = temp.folder.getChildFile ("skin.zuntskin");
    // The root gives its own size and a background that will be refused. The child gives no size,
    // so its picture of 20000 x 2 decides.
    writeSkinPackage (file, {}, {
        { "main.zuntgui", textBlock ("<PluginEditor gui_ver=\"10101\"><Panel background=\"background.png\" w=\"30\" h=\"20\">"
                                     "<controls><Panel background=\"wide.png\"/></controls></Panel></PluginEditor>") },
        { "background.png", gifWithAHugeFrame() },
        { "wide.png", pngOf (20000, 2) },
    });

    // Decoded ahead on several threads, as the editor does, or as the widgets ask.
    for (const int threadsAhead : { 0, 3 })
    {
        SCOPED_TRACE (threadsAhead);
        auto skin = openSkin (file);
        if (threadsAhead > 0)
            skin.decodeImagesAhead (threadsAhead);

        auto root = skin.createRootPanel ({});
        // A refused background is not fatal: the root is still built, only without its picture.
        ASSERT_NE (root, nullptr) << skin.getLoadResult().getErrorMessage();
        EXPECT_FALSE (skin.getImage ("background.png").isValid());
        EXPECT_EQ (root->getBounds(), juce::Rectangle<int> (30, 20)) << "the size from the attributes";
        ASSERT_EQ (root->getNumChildComponents(), 1);
        // Just the width is cut to the limit; the height of 2 is already within it.
        EXPECT_EQ (root->getChildComponent (0)->getBounds(), juce::Rectangle<int> (SkinLimits::maxExtent, 2))
            << "a panel is no larger than any widget, whatever its picture";
        // Paints the whole tree once, including the panel without its picture and the one narrower
        // than its picture.
        EXPECT_TRUE (root->createComponentSnapshot (root->getLocalBounds()).isValid());
    }
}

TEST (PackageSkin, ABuildReadsOnlyWhatItsDocumentNamesSoItsCostFollowsThat)
{
    // A real Panel asks the skin for its background, so the build itself requests each image again
    // after the decoding ahead.
    WidgetFactory::ScopedType panel ("Panel", &WidgetFactory::construct<Panel>);
    const auto image = pngOf (32, 32);
    struct Case { int named, unnamed; };

    // Twice the entries nobody names cost nothing more; twice the images named cost twice.
    for (const auto& c : { Case { 8, 100 }, Case { 8, 200 }, Case { 16, 100 } })
    {
        SCOPED_TRACE (juce::String (c.named) + " named, " + juce::String (c.unnamed) + " not");
        juce::StringArray named;
        std::vector<std::pair<juce::String, juce::MemoryBlock>> entries;

        for (int i = 0; i < c.named; ++i)
            named.add ("named" + juce::String (i) + ".png");

        // Kept in a variable because its size is part of the byte count expected below.
        const auto document = textBlock (documentWithBackgrounds (named));
        entries.push_back ({ "main.zuntgui", document });

        for (auto& name : named)
            entries.push_back ({ name, image });
        // The same picture under names that the document does not use: reading even one of them
        // would raise the byte count.
        for (int i = 0; i < c.unnamed; ++i)
            entries.push_back ({ "unused" + juce::String (i) + ".png", image });

        TemporaryFolder temp;
        auto file = temp.folder.getChildFile ("skin.zuntskin");
        writeSkinPackage (file, {}, entries);

        auto skin = openSkin (file);
        skin.decodeImagesAhead (2);
        auto root = skin.createRootPanel ({});
        ASSERT_NE (root, nullptr) << skin.getLoadResult().getErrorMessage();
        // The panel asks for w="10", so a width of 32 shows that the decoded image set the size.
        EXPECT_EQ (root->getChildComponent (c.named - 1)->getWidth(), 32) << "the last named image is shown";

        // The unnamed count does not appear in the sum, so 100 and 200 unused entries must give
        // the same figure. Images decoded ahead and then requested by the build may be counted
        // only once.
        EXPECT_EQ (skin.getBytesRead(), (juce::int64) (document.getSize() + (size_t) c.named * image.getSize()))
            << "the document once, each named image once, nothing else";
        // Four bytes per pixel: 8 images of 32 x 32 make 32,768 bytes and 16 make 65,536.
        EXPECT_EQ (skin.getDecodedBytes(), (juce::int64) c.named * 32 * 32 * 4);
    }
}

TEST (PackageSkin, ASkinPastItsBudgetOrWithTooManyEntriesIsRefusedWithAReason)
{
    WidgetFactory::ScopedType panel ("Panel", &WidgetFactory::construct<Panel>);
    TemporaryFolder temp;

    // Three images of 256 MB each by their headers: the third is past the budget before any
    // pixel is made.
    auto claimed = temp.folder.getChildFile ("claimed.zuntskin");
    // 8192 * 8192 * 4 bytes is 256 MB, so two images fill the 512 MB exactly and are still
    // allowed; the third goes past it. The entries hold no pixel data, so the sum must come from
    // the headers.
    writeSkinPackage (claimed, {}, {
        { "main.zuntgui", textBlock (documentWithBackgrounds ({ "a.png", "b.png", "c.png" })) },
        { "a.png", pngHeaderClaiming (8192, 8192) }, { "b.png", pngHeaderClaiming (8192, 8192) },
        { "c.png", pngHeaderClaiming (8192, 8192) } });

    // Five entries of 56 MB that inflate from a few hundred kilobytes: the fifth is past the budget
    // and is never read.
    auto inflating = temp.folder.getChildFile ("inflating.zuntskin");
    {
        // Four entries make 224 MB and fit; the fifth would make 280 MB against a limit of 256.
        // The inner block frees this memory before the skins are opened.
        juce::MemoryBlock zeros (56 * 1024 * 1024, true);
        writeSkinPackage (inflating, {}, {
            { "main.zuntgui", textBlock (documentWithBackgrounds ({ "1.png", "2.png", "3.png", "4.png", "5.png" })) },
            { "1.png", zeros }, { "2.png", zeros }, { "3.png", zeros }, { "4.png", zeros }, { "5.png", zeros } });
    }

    // One entry more than a package may hold: refused before anything is read.
    auto crowded = temp.folder.getChildFile ("crowded.zuntskin");
    {
        // The document already counts as one entry, so adding maxEntries small ones gives exactly
        // one too many.
        std::vector<std::pair<juce::String, juce::MemoryBlock>> entries { { "main.zuntgui", textBlock (minimalDocument) } };
        for (int i = 0; i < PackageSkin::maxEntries; ++i)
            entries.push_back ({ "e" + juce::String (i), textBlock ("x") });
        writeSkinPackage (crowded, {}, entries);
    }

    // The reason is compared as a whole, including the limit written in it, so changing a limit
    // means changing these texts as well.
    struct Case { juce::File file; const char* reason; };
    const Case cases[] = {
        { claimed, "The skin is too large: its images need more than 512 MB of memory." },
        { inflating, "The skin is too large: it reads more than 256 MB from its package." },
        { crowded, "The skin package holds more than 4096 files." },
    };

    for (const auto& c : cases)
    {
        // The reason must be the same whether worker threads reach the limit first or the build
        // does.
        for (const int threadsAhead : { 0, 2 })
        {
            SCOPED_TRACE (c.file.getFileName() + ", " + juce::String (threadsAhead) + " threads ahead");
            auto skin = openSkin (c.file);
            if (threadsAhead > 0)
                skin.decodeImagesAhead (threadsAhead);

            // Unlike a single unreadable image, passing a budget refuses the whole skin.
            EXPECT_EQ (skin.createRootPanel ({}), nullptr);
            EXPECT_EQ (skin.getLoadResult().getErrorMessage(), c.reason);
            // The counters must stay within the limits even after a refusal, so the request that
            // would pass a limit may not be added: the inflating package can reach 224 MB but not
            // 280.
            EXPECT_LE (skin.getBytesRead(), PackageSkin::maxBytesReadPerSkin);
            EXPECT_LE (skin.getDecodedBytes(), PackageSkin::maxDecodedBytesPerSkin);
        }
    }
}

// Skins read from signed packages: damaged and foreign packages, choosing the GUI document, the
// image cache and the limits on what a package may ask for.

#include <gtest/gtest.h>

#include "skin/PackageSkin.h"
#include "tests/skin/SkinTestSupport.h"
#include "tests/support/TemporaryFolder.h"

using namespace skin_test;

namespace
{
    const juce::String minimalDocument = "<PluginEditor gui_ver=\"10101\"><Panel w=\"30\" h=\"20\"/></PluginEditor>";

    PackageSkin openSkin (const juce::File& file, int keyIndex = 0)
    {
        return PackageSkin (file, nullptr, content_test::testKeys (keyIndex).publicKey);
    }
}

TEST (PackageSkin, DamagedTruncatedOrForeignPackagesGiveNoPanelAndAReason)
{
    TemporaryFolder temp;
    auto good = temp.folder.getChildFile ("good.zuntskin");
    writeSkinPackage (good, {}, { { "main.zuntgui", textBlock (minimalDocument) }, { "a.png", pngOf (4, 4) } });

    juce::MemoryBlock bytes;
    good.loadFileAsData (bytes);

    auto changed = temp.folder.getChildFile ("changed.zuntskin");
    auto flipped = bytes;
    static_cast<char*> (flipped.getData())[flipped.getSize() / 2] ^= 0x01;
    changed.replaceWithData (flipped.getData(), flipped.getSize());

    auto truncated = temp.folder.getChildFile ("truncated.zuntskin");
    truncated.replaceWithData (bytes.getData(), bytes.getSize() - 40);

    auto foreign = temp.folder.getChildFile ("foreign.zuntskin");
    writeSkinPackage (foreign, {}, { { "main.zuntgui", textBlock (minimalDocument) } }, 1);

    auto notAnArchive = temp.folder.getChildFile ("text.zuntskin");
    notAnArchive.replaceWithText (minimalDocument);

    {
        WidgetFactory::ScopedType panel ("Panel", [] (const juce::ValueTree& e, Skin&)
                                         { auto c = std::make_unique<juce::Component>(); c->setSize (e["w"], e["h"]); return c; });
        auto skin = openSkin (good);
        EXPECT_NE (skin.createRootPanel ({}), nullptr);
        EXPECT_TRUE (skin.getLoadResult().wasOk());

        for (auto& file : { changed, truncated, foreign, notAnArchive, temp.folder.getChildFile ("missing.zuntskin") })
        {
            SCOPED_TRACE (file.getFileName());
            auto bad = openSkin (file);
            EXPECT_EQ (bad.createRootPanel ({}), nullptr);
            EXPECT_TRUE (bad.getLoadResult().getErrorMessage().startsWith ("The skin package "))
                << bad.getLoadResult().getErrorMessage();
            EXPECT_FALSE (bad.hasFile ("a.png"));
            EXPECT_FALSE (bad.getImage ("a.png").isValid());
        }
    }
}

TEST (PackageSkin, TheFirstGuiDocumentIsChosenByExtensionInAnyCaseButNamesMatchExactly)
{
    TemporaryFolder temp;
    auto file = temp.folder.getChildFile ("skin.zuntskin");
    writeSkinPackage (file, {}, {
        { "First.ZUNTGUI", textBlock ("<plugineditor gui_ver=\"10101\" application=\"first\"/>") },
        { "second.zuntgui", textBlock ("<PluginEditor gui_ver=\"10101\" application=\"second\"/>") },
        { "third.zuntgui", textBlock ("<Preset/>") },
        { "fourth.zuntgui", textBlock ("<PluginEditor gui_ver=\"10101\"><Panel></PluginEditor>") },
    });

    auto skin = openSkin (file);
    EXPECT_TRUE (skin.getGuiTree ({}).isValid()); // lower-case root tag accepted
    skin.loadGuiTree ({});
    EXPECT_EQ (skin.getApplication(), "first");
    EXPECT_TRUE (skin.getGuiTree ("second.zuntgui").isValid());

    for (auto* name : { "first.zuntgui", "third.zuntgui", "fourth.zuntgui", "missing.zuntgui" })
        EXPECT_FALSE (skin.getGuiTree (name).isValid()) << name;

    auto empty = temp.folder.getChildFile ("empty.zuntskin");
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

    writeSkinPackage (file, {}, {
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
        auto skin = openSkin (file);
        if (threadsAhead > 0)
            skin.decodeImagesAhead (threadsAhead);

        auto knob = skin.getImage ("knob.png");
        ASSERT_TRUE (knob.isValid());
        EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (5, 7));
        EXPECT_TRUE (skin.getImage ("knob.png") == knob) << "the second request is served from the cache";

        EXPECT_TRUE (skin.getImage ("widest.png").isValid());

        for (auto* name : { "tooWide.png", "notAnImage.png", "Knob.png", "outside.png", "../outside.png" })
            EXPECT_FALSE (skin.getImage (name).isValid()) << name;

        for (auto* name : { "outside.png", "../outside.png" })
        {
            EXPECT_FALSE (skin.hasFile (name)) << name;
            EXPECT_TRUE (skin.getFileAsString (name).isEmpty()) << name;
        }
    }
}

TEST (PackageSkin, ImagesDecodeToTheSamePixelsAsTheToolkitsDecoder)
{
    juce::Image translucent (juce::Image::ARGB, 37, 23, true);
    juce::Image opaque (juce::Image::RGB, 19, 11, true);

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
        auto expected = juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
        auto decoded = skin.getImage (name);
        ASSERT_EQ (decoded.getBounds(), expected.getBounds());
        EXPECT_EQ (decoded.getFormat(), expected.getFormat());

        int differing = 0;
        for (int y = 0; y < expected.getHeight(); ++y)
            for (int x = 0; x < expected.getWidth(); ++x)
                differing += decoded.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0);
    }

    EXPECT_FALSE (skin.getImage ("damaged.png").isValid());
}

TEST (PackageSkin, ImageDimensionsAreReadFromTheHeaderOfEachFormat)
{
    juce::MemoryOutputStream jpeg;
    juce::Image image (juce::Image::RGB, 33, 17, true);
    juce::JPEGImageFormat().writeImageToStream (image, jpeg);

    const juce::uint8 gif[] = { 'G', 'I', 'F', '8', '9', 'a', 0x2c, 0x01, 0x0a, 0x00, 0, 0, 0 };
    const juce::uint8 hugePngHeader[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                          0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02 };
    auto png = pngOf (9, 4);

    struct Case { const void* data; size_t size; juce::Rectangle<int> expected; };
    const Case cases[] = {
        { png.getData(), png.getSize(), { 9, 4 } },
        { hugePngHeader, sizeof (hugePngHeader), { 65536, 2 } },
        { jpeg.getData(), jpeg.getDataSize(), { 33, 17 } },
        { gif, sizeof (gif), { 300, 10 } },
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
    for (int i = 0; i < 100; ++i)
        deep << "<Panel><controls>";
    for (int i = 0; i < 100; ++i)
        deep << "</controls></Panel>";
    deep << "</PluginEditor>";
    writeSkinPackage (file, {}, { { "main.zuntgui", textBlock (deep) } });

    auto skin = openSkin (file);
    EXPECT_EQ (skin.createRootPanel ({}), nullptr);
    const auto message = skin.getLoadResult().getErrorMessage();
    EXPECT_TRUE (message.contains ("main.zuntgui")) << message;
    EXPECT_TRUE (message.endsWith ("levels.") && ! message.endsWith ("..")) << message;
}

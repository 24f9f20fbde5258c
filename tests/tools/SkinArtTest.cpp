/*
 * Checks the skin art in two ways. The first test runs the art tool into a temporary folder and
 * compares its documents, as text, with the ones kept in the sources. The second opens the built
 * packages of both themes, walks the small document's XML tree and loads each picture it names
 * from the small and the large package, then turns the check round and looks for entries that no
 * document names. The packages are only read here, so the build must have put them in
 * KORVALIN_SKINS_DIR before the test runs.
 */
#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include "core/content/Package.h"
#include "skin/Skin.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ToolRun.h"

// The product skin as the build makes it: the documents kept in the repository, the art the tool
// draws and the signed packages that hold both.
namespace
{
// The names double as folder names in the sources, in the tool's output and in the built skins, so
// a renamed theme has to change in all three places.
const juce::StringArray themes { "Default", "Dark" };
const juce::StringArray sizes { "1180", "2360" };

juce::File sourceDocument (const juce::String& theme, const juce::String& size)
{
    return juce::File (KORVALIN_CONTENT_SOURCE_DIR).getChildFile ("skins").getChildFile (theme).getChildFile (size)
        .getChildFile ("Korvalin.zuntgui");
}

// Gives a null image when the package has no such entry, so callers test isValid() before they use
// the size.
juce::Image imageFrom (const Package& package, const juce::String& name)
{
    std::unique_ptr<juce::InputStream> stream (package.createEntryStream (name));
    return stream != nullptr ? juce::ImageFileFormat::loadFrom (*stream) : juce::Image();
}

// Reads the frame count from the digits after the last underscore: "knob_8.png" gives 8. A name
// without a number there, such as "background.png", reads as 0 and is raised to 1, which also
// keeps the modulo in the test from dividing by zero.
int framesInName (const juce::String& name)
{
    const auto stem = name.upToLastOccurrenceOf (".", false, false);
    return juce::jmax (1, stem.fromLastOccurrenceOf ("_", false, false).getIntValue());
}
} // namespace

TEST (SkinArt, TheKeptDocumentsAreWhatTheLayoutWrites)
{
    TemporaryFolder temp;
    const auto tool = runCommand ({ KORVALIN_SKIN_ART_TOOL, "documents",
                                    juce::File (KORVALIN_CONTENT_SOURCE_DIR).getChildFile ("ReverbModels").getFullPathName(),
                                    temp.folder.getFullPathName() });
    // Fatal, because after a failed run the comparisons below would only repeat that failure for
    // each theme and size.
    ASSERT_EQ (tool.exitCode, 0) << tool.output;

    for (const auto& theme : themes)
        for (const auto& size : sizes)
            EXPECT_EQ (temp.folder.getChildFile (theme).getChildFile (size).getChildFile ("Korvalin.zuntgui").loadFileAsString(),
                       sourceDocument (theme, size).loadFileAsString())
                << theme << "/" << size << " differs from the layout: run korvalin-skin-art documents";
}

TEST (SkinArt, EveryPackageHoldsEachFileItsDocumentNamesAtTheSizesOfItsScale)
{
    for (const auto& theme : themes)
    {
        const Package small (juce::File (KORVALIN_SKINS_DIR).getChildFile (theme).getChildFile ("1180.zuntskin"));
        const Package large (juce::File (KORVALIN_SKINS_DIR).getChildFile (theme).getChildFile ("2360.zuntskin"));
        ASSERT_TRUE (small.isValid() && large.isValid()) << theme;
        ASSERT_EQ (small.findEntries ("*.zuntgui", true, 0).size(), 1);

        const auto document = juce::parseXML (sourceDocument (theme, "1180"));
        ASSERT_NE (document, nullptr);
        int images = 0;

        // A std::function rather than a plain lambda, because it calls itself for the children. A
        // failed ASSERT in it leaves only the current element; the walk goes on with the next one.
        std::function<void (const juce::XmlElement&)> check = [&] (const juce::XmlElement& element) {
            for (const auto* attribute : { "img", "background", "file" })
                if (element.hasAttribute (attribute))
                {
                    const auto name = element.getStringAttribute (attribute);
                    const auto image = imageFrom (small, name);
                    const auto twice = imageFrom (large, name);
                    ASSERT_TRUE (image.isValid()) << theme << ": " << name;
                    ASSERT_TRUE (twice.isValid()) << theme << ": " << name;
                    // Frames are stacked from top to bottom, so the height must divide by the
                    // count: eight frames in 480 rows are 60 rows each, while 484 rows would leave
                    // a remainder of 4.
                    EXPECT_EQ (image.getHeight() % framesInName (name), 0) << name;
                    EXPECT_EQ (twice.getWidth(), image.getWidth() * 2) << name;
                    EXPECT_EQ (twice.getHeight(), image.getHeight() * 2) << name;
                    // A picture is as wide as the element that shows it. A Panel is exempt, so its
                    // width may differ from that of its picture.
                    if (element.hasAttribute ("w") && element.getTagName() != "Panel")
                    {
                        EXPECT_EQ (image.getWidth(), element.getIntAttribute ("w")) << name;
                    }
                    ++images;
                }
            if (element.hasTagName ("font"))
            {
                EXPECT_TRUE (small.containsEntry (element.getStringAttribute ("name"))) << element.getStringAttribute ("name");
            }
            for (const auto* child : element.getChildIterator())
                check (*child);
        };
        check (*document);
        // Guards against a walk that finds nothing and so passes without checking anything. A
        // picture named by two elements counts twice.
        EXPECT_GT (images, 30) << theme;

        // And nothing else: an entry no document names is never read, so it is not shipped.
        juce::StringArray named;
        // The names come from the 1180 document alone, yet both packages are held to them, so the
        // large package may not carry a picture of its own.
        Skin::collectNamedFiles (Skin::parseGuiDocument (sourceDocument (theme, "1180").loadFileAsString()), named);

        for (const auto* package : { &small, &large })
            for (const auto& entry : package->findEntries ("*", true, 0))
                EXPECT_TRUE (entry.endsWith (Skin::guiExtension) || named.contains (entry)) << theme << ": " << entry;

        // The two themes draw the same things in different colours.
        if (theme == "Dark")
        {
            const Package light (juce::File (KORVALIN_SKINS_DIR).getChildFile ("Default").getChildFile ("1180.zuntskin"));
            const auto dark = imageFrom (small, "background.png");
            const auto bright = imageFrom (light, "background.png");
            EXPECT_LT (dark.getPixelAt (600, 300).getPerceivedBrightness(), 0.3f);
            EXPECT_GT (bright.getPixelAt (600, 300).getPerceivedBrightness(), 0.7f);
        }
    }
}

// The built bundle's editor in the project's host, captured at the X level as the setup script
// captures it.

#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include <set>

#include "tests/support/TemporaryFolder.h"
#include "tests/support/ToolRun.h"

namespace
{
struct Capture
{
    int exitCode = -1;
    juce::String output;
    juce::Image image;
};

/** Runs the screenshot script with its own display and an AppData folder holding `skins`; the
    host gets hostOptions as well. */
Capture capture (const juce::String& skin, const juce::StringArray& installed, const juce::StringArray& hostOptions = {})
{
    TemporaryFolder appData;
    for (const auto& entry : installed)
    {
        const auto target = appData.folder.getChildFile ("Skins").getChildFile (entry + ".zuntskin");
        target.getParentDirectory().createDirectory();
        juce::File (KORVALIN_SKINS_DIR).getChildFile (entry + ".zuntskin").copyFileTo (target);
    }
    const auto out = appData.folder.getChildFile ("shot.png");
    const auto host = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("korvalin-host");
    const auto script = juce::File (KORVALIN_CONTENT_SOURCE_DIR).getSiblingFile ("scripts").getChildFile ("screenshot-editor.sh");

    Capture result;
    juce::StringArray command { "env", "DISPLAY=", "KORVALIN_APPDATA_DIR=" + appData.folder.getFullPathName(), "bash",
                                script.getFullPathName(), host.getFullPathName(), KORVALIN_VST3_BUNDLE_PATH, skin,
                                out.getFullPathName() };
    command.addArray (hostOptions);
    const auto run = runCommand (command, 120000);
    result.exitCode = run.exitCode;
    result.output = run.output;
    result.image = juce::ImageFileFormat::loadFrom (out);
    return result;
}

float meanBrightness (const juce::Image& image)
{
    double sum = 0;
    for (int y = 0; y < image.getHeight(); y += 4)
        for (int x = 0; x < image.getWidth(); x += 4)
            sum += image.getPixelAt (x, y).getBrightness();
    return (float) (sum / ((image.getHeight() / 4) * (image.getWidth() / 4)));
}

int distinctColours (const juce::Image& image)
{
    std::set<juce::uint32> colours;
    for (int y = 0; y < image.getHeight(); y += 3)
        for (int x = 0; x < image.getWidth(); x += 3)
            colours.insert (image.getPixelAt (x, y).getARGB());
    return (int) colours.size();
}
} // namespace

TEST (EditorScreenshot, BothThemesOpenAtTheSkinsSizeAndLookDifferent)
{
    const auto light = capture ("Default/1180", { "Default/1180", "Dark/1180" });
    ASSERT_EQ (light.exitCode, 0) << light.output;
    ASSERT_TRUE (light.image.isValid());
    EXPECT_EQ (light.image.getBounds(), juce::Rectangle<int> (0, 0, 1180, 640));
    EXPECT_GT (distinctColours (light.image), 200) << "a blank capture";
    EXPECT_GT (meanBrightness (light.image), 0.7f);

    const auto dark = capture ("Dark/1180", { "Default/1180", "Dark/1180" });
    ASSERT_EQ (dark.exitCode, 0) << dark.output;
    EXPECT_EQ (dark.image.getBounds(), juce::Rectangle<int> (0, 0, 1180, 640));
    EXPECT_LT (meanBrightness (dark.image), meanBrightness (light.image) - 0.4f);
}

TEST (EditorScreenshot, WithoutSkinsTheEditorOpensAndShowsTheSkinError)
{
    const auto none = capture ("Default/1180", {});
    ASSERT_EQ (none.exitCode, 0) << none.output;
    EXPECT_EQ (none.image.getBounds(), juce::Rectangle<int> (0, 0, 800, 600));
    EXPECT_GT (distinctColours (none.image), 4) << "the error text is drawn";
}

TEST (EditorScreenshot, TheHostWindowFollowsTheEditorToAnotherSize)
{
    // The user picks the large size: the editor rebuilds behind its overlay and asks the host for
    // the new size, and the host's window around it follows.
    const auto large = capture ("Default/1180", { "Default/1180", "Default/2360" }, { "--then-skin", "Default/2360" });
    ASSERT_EQ (large.exitCode, 0) << large.output;
    // The first size is the small skin's (this host now and then shows a view at its first
    // 128 x 128 before the plug-in's size reaches it); the last is the large skin's.
    const auto windowSizes = juce::StringArray::fromLines (large.output);
    juce::StringArray reported;
    for (const auto& line : windowSizes)
        if (line.startsWith ("window "))
            reported.add (line);
    ASSERT_EQ (reported.size(), 2) << large.output;
    EXPECT_NE (reported[0], "window 2360 x 1280") << large.output;
    EXPECT_EQ (reported[1], "window 2360 x 1280") << large.output;
    EXPECT_EQ (large.image.getBounds(), juce::Rectangle<int> (0, 0, 2360, 1280));
    EXPECT_GT (distinctColours (large.image), 200) << "a blank capture";
}

/*
 * Writes a small source tree with one include per file, runs the layer script on it through bash
 * and compares its report with the verdict noted for each case. The faulty files are then deleted
 * and the script runs again, so the same tree shows both the failing and the passing exit code.
 */
#include <gtest/gtest.h>

#include "tests/support/TemporaryFolder.h"
#include "tests/support/ToolRun.h"

// scripts/check-layers.sh, which keeps the source folders including one way, on small trees.

namespace
{
ToolRun checkLayers (const juce::File& tree)
{
    // The script is found from the fixtures folder, two levels below the folder that holds
    // "scripts"; the tree to check is passed as an argument.
    const auto script = juce::File (KORVALIN_TEST_FIXTURES).getParentDirectory().getParentDirectory().getChildFile ("scripts/check-layers.sh");
    return runCommand ({ "bash", script.getFullPathName(), tree.getFullPathName() });
}
} // namespace

TEST (LayerCheck, reportsEachIncludeUpTheFloorsAndPassesATreeWithoutOne)
{
    struct Case
    {
        // The path is relative to the tree's root, and its folder decides which includes the file
        // may have.
        const char* file;
        const char* include;
        bool fault;
    };

    // The verdict can hang on the single file: ContentBrowser.cpp may include the editor, but
    // ContentBrowser.h and ItemInfo.cpp may not. The ImgKnob.cpp case has spaces around the "#",
    // which must not hide the include.
    const Case cases[] = {
        { "core/parameters/Parameter.h", "#include \"core/xml/SafeXml.h\"", false },
        { "core/xml/SafeXml.cpp", "#include \"core/parameters/Parameter.h\"", true },
        { "effect/dsp/Room.h", "#include <juce_core/juce_core.h>", true },
        { "effect/dsp/Delay.h", "#include \"effect/Korvalin.h\"", true },
        { "effect/Korvalin.cpp", "#include \"BinaryData.h\"", false },
        { "skin/Skin.cpp", "#include \"widgets/ImgKnob.h\"", true },
        { "windows/AlertWindow.h", "#include \"editor/BasePluginEditor.h\"", true },
        { "browser/ResultsList.h", "#include \"windows/AlertWindow.h\"", false },
        { "browser/ContentBrowser.cpp", "#include \"editor/BasePluginEditor.h\"", false },
        { "browser/ContentBrowser.h", "#include \"editor/BasePluginEditor.h\"", true },
        { "browser/ItemInfo.cpp", "#include \"editor/BasePluginEditor.h\"", true },
        { "widgets/ImgKnob.cpp", "  #  include \"tests/support/MessagePump.h\"", true },
        { "plugin/PluginAudioProcessor.cpp", "#include \"editor/BasePluginEditor.h\"", false },
        { "tools/host/main.cpp", "#include \"plugin/PluginAudioProcessor.h\"", false },
    };

    TemporaryFolder tree;

    for (const auto& c : cases)
    {
        auto file = tree.folder.getChildFile (c.file);
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("#pragma once\n" + juce::String (c.include) + "\n");
    }

    const auto run = checkLayers (tree.folder);
    // Exactly 1, since bash itself returns other codes when it can't find or parse a script.
    EXPECT_EQ (run.exitCode, 1) << run.output;

    // Checked both ways: a permitted include that is reported fails the test just like a fault
    // that is missed.
    for (const auto& c : cases)
        EXPECT_EQ (run.output.contains (juce::String (c.file) + ":2: "), c.fault) << c.file << "\n" << run.output;

    // Only the permitted cases stay, so the second run must exit with 0.
    for (const auto& c : cases)
        if (c.fault)
            tree.folder.getChildFile (c.file).deleteFile();

    const auto clean = checkLayers (tree.folder);
    EXPECT_EQ (clean.exitCode, 0) << clean.output;
}

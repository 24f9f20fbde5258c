// Making and checking skin packages from the command line: the packer gathers a skin from several
// folders and refuses broken GUI documents; the probe prints what the editor would get.

#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include "tests/core/content/ContentTestSupport.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ToolRun.h"

namespace
{
    // Gives each test its own keys, pictures and output folder, and runs the two command line
    // tools on them.
    struct SkinTools
    {
        SkinTools()
        {
            privateKey.replaceWithText (content_test::testKeys().privateKey.toString());
            publicKey.replaceWithText (content_test::testKeys().publicKey.toString());
            art.createDirectory();

            // The documents name the first two; no document names the third.
            for (auto* name : { "knob.png", "knob_8.png", "unused.png" })
            {
                // Four rows are too few for the eight frames that "knob_8.png" promises, which is
                // what the probe's placeholder finding below relies on.
                juce::Image image (juce::Image::ARGB, 4, 4, true);
                // The stream closes at the end of each pass, so the picture is completely on disk
                // before a tool reads it.
                juce::FileOutputStream out (art.getChildFile (name));
                juce::PNGImageFormat().writeImageToStream (image, out);
            }
        }

        // The packer takes its source folders first, then the target and the private key. The art
        // folder goes along with each document folder, so a test has to supply only documents.
        ToolRun pack (const juce::File& documentFolder, const juce::File& target)
        {
            return runTool ("korvalin-packer", { documentFolder.getFullPathName(), art.getFullPathName(),
                                                 target.getFullPathName(), privateKey.getFullPathName() });
        }

        // Options come before the package path. Without the key option the probe falls back on a
        // key that does not match the test's signature.
        ToolRun probe (const juce::File& package, bool withKey = true, bool strict = false)
        {
            juce::StringArray arguments;
            if (withKey)
                arguments.addArray ({ "--key", publicKey.getFullPathName() });
            if (strict)
                arguments.add ("--strict");
            arguments.add (package.getFullPathName());
            return runTool ("korvalin-skin-probe", arguments);
        }

        // Must stay the first member: the paths below are built from it in the order of
        // declaration, before the constructor's body writes to them.
        TemporaryFolder temp;
        juce::File privateKey = temp.folder.getChildFile ("test.key");
        juce::File publicKey = temp.folder.getChildFile ("test.pub");
        juce::File art = temp.folder.getChildFile ("art");
        juce::File documents = juce::File (KORVALIN_TEST_FIXTURES).getChildFile ("skins/probe");
    };
}

TEST (SkinTools, ASkinPackedFromSeveralFoldersProbesAsTheEditorWouldBuildIt)
{
    SkinTools tools;
    auto package = tools.temp.folder.getChildFile ("1180.zuntskin");
    auto packed = tools.pack (tools.documents, package);
    ASSERT_EQ (packed.exitCode, 0) << packed.output;
    // Two of the four entries are the pictures that the documents name; the other two come from
    // the documents folder.
    EXPECT_TRUE (packed.output.contains ("Packed 4 entries")) << packed.output;
    EXPECT_TRUE (packed.output.contains ("warning: leaving out \"unused.png\": no GUI document names it")) << packed.output;

    // After the tree, what the build skipped or replaced, with the lines of the document.
    auto probed = tools.probe (package);
    // Findings alone do not fail the probe; that takes the strict option, tried further down.
    EXPECT_EQ (probed.exitCode, 0) << probed.output;
    // The first line of the output is cut off and the rest compared exactly, so the order and the
    // two spaces of indentation per level count too. An include whose document is missing stays in
    // the tree, while the unknown Gizmo appears only among the findings.
    EXPECT_EQ (probed.output.fromFirstOccurrenceOf ("\n", false, false),
               "Result: ok\n"
               "Panel \"Root\" (0, 0, 400, 300)\n"
               "  Panel \"Group\" (10, 20, 200, 100)\n"
               "  Include \"Strip\" (220, 20, 120, 90)\n"
               "    Panel \"StripPanel\" (0, 0, 120, 90)\n"
               "  Label \"Caption\" (10, 200, 80, 16)\n"
               "  ImgKnob \"Knob\" (10, 130, 4, 4)\n"
               "  ImgKnob \"Short\" (60, 130, 60, 60)\n"
               "  Include \"Nowhere\" (300, 150, 100, 100)\n"
               "Findings: 3\n"
               "  placeholder: ImgKnob \"Short\" (line 9): strip \"knob_8.png\" has 4 rows, fewer than its 8 frames\n"
               "  unknown element: Gizmo \"Mystery\" (line 10): no widget of this type; skipped\n"
               "  include refused: Include \"Nowhere\" (line 11): the skin has no document \"nowhere.zuntgui\"\n");

    // Strict changes the exit code and nothing else: the printed text must be the same as before.
    auto strict = tools.probe (package, true, true);
    EXPECT_EQ (strict.exitCode, 1) << strict.output;
    EXPECT_EQ (strict.output, probed.output);

    // The probe trusts only the key it is given (or the plug-in's own).
    auto unsigned_ = tools.probe (package, false);
    EXPECT_EQ (unsigned_.exitCode, 1);
    EXPECT_TRUE (unsigned_.output.endsWith ("Result: error\nThe skin package is damaged or was not signed for this plug-in.\n"))
        << unsigned_.output;
}

TEST (SkinTools, TheProbePrintsTheExactReasonAndThePackerRefusesBrokenDocuments)
{
    SkinTools tools;
    auto newer = tools.temp.folder.getChildFile ("newer");
    newer.createDirectory();
    newer.getChildFile ("main.zuntgui").replaceWithText ("<PluginEditor gui_ver=\"10102\"><Panel/></PluginEditor>");
    auto package = tools.temp.folder.getChildFile ("newer.zuntskin");
    // Packing succeeds although the version is too new for the editor; the refusal comes from the
    // probe, when the package is read.
    ASSERT_EQ (tools.pack (newer, package).exitCode, 0);

    auto probed = tools.probe (package);
    EXPECT_EQ (probed.exitCode, 1);
    EXPECT_TRUE (probed.output.endsWith ("Result: error\nSkin is not compatible. Current code is older than skin.\n")) << probed.output;

    auto broken = tools.temp.folder.getChildFile ("broken");
    broken.createDirectory();
    // The Panel is never closed, so the XML cannot be parsed. The extension in capitals makes sure
    // that the packer recognises a document whatever the case of its name.
    broken.getChildFile ("main.ZUNTGUI").replaceWithText ("<PluginEditor><Panel></PluginEditor>");
    auto refused = tools.temp.folder.getChildFile ("broken.zuntskin");
    auto run = tools.pack (broken, refused);
    EXPECT_NE (run.exitCode, 0);
    EXPECT_TRUE (run.output.contains ("Not a readable GUI document")) << run.output;
    // A refused skin must not leave a package behind that a later step could pick up.
    EXPECT_FALSE (refused.exists());
}

TEST (SkinTools, TheProductSkinsProbeWithoutAFinding)
{
    for (auto* name : { "Default/1180", "Default/2360", "Dark/1180", "Dark/2360" })
    {
        // No key is passed, so these packages have to verify against the probe's own key, unlike
        // the ones packed with the test keys above.
        auto probed = runTool ("korvalin-skin-probe", { "--strict", juce::File (KORVALIN_SKINS_DIR).getChildFile (juce::String (name) + ".zuntskin").getFullPathName() });
        // On failure only the part from the findings onward is printed, which leaves the long
        // component tree out of the message.
        EXPECT_EQ (probed.exitCode, 0) << name << "\n" << probed.output.fromFirstOccurrenceOf ("Findings:", true, false);
        EXPECT_TRUE (probed.output.endsWith ("Findings: none\n")) << name;
    }
}

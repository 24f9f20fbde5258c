/*
 * Runs the key generator and packer as separate processes on files in a temporary folder, judging
 * them by exit code, output and the files they leave. One test takes a key pair through signing to
 * a package that opens with the public key, then repeats both tools with input they must refuse.
 * The other covers calls that fail before any package exists.
 */
#include <gtest/gtest.h>

#include "core/content/Package.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ToolRun.h"

// The tools are built next to the test runner; these tests drive them as the build does.

TEST (KeyAndPackerToolsTest, AGeneratedKeyPairSignsAPackageThatItsPublicKeyAccepts)
{
    TemporaryFolder temp;
    auto privateKey = temp.folder.getChildFile ("package.key");
    auto publicKey = temp.folder.getChildFile ("package.pub");

    // 512 bits is accepted here, while the usage test below expects 128 to be refused.
    auto keygen = runTool ("korvalin-keygen", { "--bits", "512", privateKey.getFullPathName(), publicKey.getFullPathName() });
    ASSERT_EQ (keygen.exitCode, 0) << keygen.output;

    auto source = temp.folder.getChildFile ("Presets");
    source.createDirectory();
    source.getChildFile ("Hall.kvprs").replaceWithText ("<Preset name=\"Hall\"/>");
    auto target = temp.folder.getChildFile ("Factory.zuntpkg");

    auto packer = runTool ("korvalin-packer", { source.getFullPathName(), target.getFullPathName(), privateKey.getFullPathName() });
    ASSERT_EQ (packer.exitCode, 0) << packer.output;

    Package package (target, juce::RSAKey (publicKey.loadFileAsString().trim()));
    // Entry names are relative to the packed folder: "Hall.kvprs", without "Presets" in front.
    EXPECT_EQ (package.findEntries ("*", false, 0), juce::StringArray ({ "Hall.kvprs" }));

    // The public path is new ("package.pub2"), so the private key file is the one output already
    // there to cause the refusal.
    auto again = runTool ("korvalin-keygen", { "--bits", "512", privateKey.getFullPathName(), publicKey.getFullPathName() + "2" });
    EXPECT_NE (again.exitCode, 0) << "an existing private key is never overwritten";

    auto withPublicKey = runTool ("korvalin-packer", { source.getFullPathName(), target.getFullPathName(), publicKey.getFullPathName() });
    EXPECT_NE (withPublicKey.exitCode, 0) << "the public key cannot sign";
    // The refused run was given the same target, so this shows that the package signed earlier is
    // still in place and still verifies.
    EXPECT_TRUE (Package (target, juce::RSAKey (publicKey.loadFileAsString().trim())).isValid());
}

TEST (KeyAndPackerToolsTest, BadArgumentsPrintTheUsageAndFail)
{
    // In order: no arguments, a bit count that isn't a number, one that is too small, and one path
    // where the packer takes three.
    const std::pair<const char*, juce::StringArray> runs[] =
    {
        { "korvalin-keygen", {} },
        { "korvalin-keygen", { "--bits", "many", "a", "b" } },
        { "korvalin-keygen", { "--bits", "128", "a", "b" } },
        { "korvalin-packer", { "only-one" } },
    };

    for (auto& [tool, arguments] : runs)
    {
        auto run = runTool (tool, arguments);
        EXPECT_NE (run.exitCode, 0) << tool << " " << arguments.joinIntoString (" ");
        EXPECT_TRUE (run.output.contains ("Usage:")) << run.output;
    }

    // The argument count is right here but the source folder and key don't exist, so the test asks
    // for a failure with no output file, not for the usage text.
    TemporaryFolder temp;
    auto run = runTool ("korvalin-packer", { temp.folder.getChildFile ("missing").getFullPathName(),
                                             temp.folder.getChildFile ("out.zuntpkg").getFullPathName(),
                                             temp.folder.getChildFile ("missing.key").getFullPathName() });
    EXPECT_NE (run.exitCode, 0);
    EXPECT_FALSE (temp.folder.getChildFile ("out.zuntpkg").exists());
}

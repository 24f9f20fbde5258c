// The test programs keep every test, and everything a test starts, out of the user's own folders
// (tests/TestMain.cpp): if this fails, a test run may write into the real home or /tmp.
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

TEST (TestEnvironment, TheUsersHomeAndTemporaryFolderAreOutOfReachOfTheTestsAndWhatTheyStart)
{
    const auto testEnv = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("test-env");

    for (const auto location : { juce::File::userHomeDirectory, juce::File::userApplicationDataDirectory,
                                 juce::File::tempDirectory })
        EXPECT_TRUE (juce::File::getSpecialLocation (location).isAChildOf (testEnv))
            << juce::File::getSpecialLocation (location).getFullPathName();

    const auto run = runCommand ({ "sh", "-c", "printf '%s\\n' \"$HOME\" \"$XDG_CONFIG_HOME\" \"$XDG_CACHE_HOME\" "
                                               "\"$XDG_DATA_HOME\" \"$TMPDIR\" \"$(mktemp -u)\"" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto folders = juce::StringArray::fromLines (run.output.trimEnd());
    ASSERT_EQ (folders.size(), 6) << run.output;
    for (const auto& folder : folders)
        EXPECT_TRUE (juce::File (folder).isAChildOf (testEnv)) << folder;
}

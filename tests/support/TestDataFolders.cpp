#include "tests/support/TestDataFolders.h"

#include <cstdlib>

namespace
{
juce::File& testRoot()
{
    static juce::File root = []
    {
        auto folder = juce::File::createTempFile ("korvalin-tests");
        folder.createDirectory();
        return folder;
    }();
    return root;
}

// Removes the temporary folders when the test program ends.
struct TestRootCleaner
{
    ~TestRootCleaner()
    {
        if (testRoot().isDirectory())
            testRoot().deleteRecursively();
    }
};
} // namespace

void useTemporaryDataFolders()
{
    // The root must be built before the cleaner so that it is destroyed after it at exit.
    testRoot();
    static TestRootCleaner cleaner;
    ::setenv ("KORVALIN_USERDATA_DIR", getTestUserDataFolder().getFullPathName().toRawUTF8(), 1);
    ::setenv ("KORVALIN_APPDATA_DIR", testRoot().getChildFile ("AppData").getFullPathName().toRawUTF8(), 1);
}

juce::File getTestUserDataFolder()
{
    return testRoot().getChildFile ("UserData");
}

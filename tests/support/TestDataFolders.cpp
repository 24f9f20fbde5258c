#include "tests/support/TestDataFolders.h"

#include <cstdlib>

namespace
{
// One temporary folder for the whole test program, removed when the program ends.
struct TestRoot
{
    TestRoot() : folder (juce::File::createTempFile ("korvalin-tests")) { folder.createDirectory(); }
    ~TestRoot() { folder.deleteRecursively(); }

    juce::File folder;
};

const juce::File& testRoot()
{
    static TestRoot root;
    return root.folder;
}
} // namespace

void useTemporaryDataFolders()
{
    ::setenv ("KORVALIN_USERDATA_DIR", getTestUserDataFolder().getFullPathName().toRawUTF8(), 1);
    ::setenv ("KORVALIN_APPDATA_DIR", testRoot().getChildFile ("AppData").getFullPathName().toRawUTF8(), 1);
}

juce::File getTestUserDataFolder()
{
    return testRoot().getChildFile ("UserData");
}

void useFactoryContentAsAppData()
{
    const auto appData = juce::File (KORVALIN_FACTORY_CONTENT_DIR).getParentDirectory();
    ::setenv ("KORVALIN_APPDATA_DIR", appData.getFullPathName().toRawUTF8(), 1);
}

void useEmptyAppData()
{
    ::setenv ("KORVALIN_APPDATA_DIR", testRoot().getChildFile ("AppData").getFullPathName().toRawUTF8(), 1);
}

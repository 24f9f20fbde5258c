#include "tests/support/TestDataFolders.h"

#include "tests/support/TemporaryFolder.h"

#include <cstdlib>

namespace
{
// One temporary folder for the whole test program, removed when the program ends.
const juce::File& testRoot()
{
    static TemporaryFolder root;
    return root.folder;
}

// A test that picks only the machine-wide folder still keeps the plug-in out of the user's own.
void useTemporaryUserDataUnlessChosen()
{
    ::setenv ("KORVALIN_USERDATA_DIR", getTestUserDataFolder().getFullPathName().toRawUTF8(), 0);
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
    useTemporaryUserDataUnlessChosen();
    const auto appData = juce::File (KORVALIN_FACTORY_CONTENT_DIR).getParentDirectory();
    ::setenv ("KORVALIN_APPDATA_DIR", appData.getFullPathName().toRawUTF8(), 1);
}

void useEmptyAppData()
{
    useTemporaryUserDataUnlessChosen();
    ::setenv ("KORVALIN_APPDATA_DIR", testRoot().getChildFile ("AppData").getFullPathName().toRawUTF8(), 1);
}

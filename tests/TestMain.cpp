#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

namespace
{
/** Tests never read or write the user's own files: the home folder, its configuration, cache and
    data folders and the temporary folder point into the build's "test-env" folder for the whole
    run, and every process a test starts (the host tool, the driver scripts, the window manager)
    inherits them. What a test leaves there is found by the check that ends the suite
    (scripts/lib/test-folders.sh). */
void keepTestsOutOfTheUsersFolders()
{
    const auto root = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                          .getSiblingFile ("test-env");
    const auto home = root.getChildFile ("home");
    const auto temp = root.getChildFile ("tmp");
    const std::pair<const char*, juce::File> folders[] {
        { "HOME", home },
        { "XDG_CONFIG_HOME", home.getChildFile (".config") },
        { "XDG_CACHE_HOME", home.getChildFile (".cache") },
        { "XDG_DATA_HOME", home.getChildFile (".local/share") },
        { "XDG_STATE_HOME", home.getChildFile (".local/state") },
        { "TMPDIR", temp },
    };
    for (const auto& [variable, folder] : folders)
        ::setenv (variable, folder.getFullPathName().toRawUTF8(), 1);
    home.createDirectory();
    temp.createDirectory();
    // When the run began, for the check of the user's own folders.
    if (const auto started = root.getChildFile (".started"); ! started.exists())
        started.create();
}
} // namespace

// The framework needs JUCE's message manager; tests that wait for asynchronous work pump it
// themselves, never block it.
int main (int argc, char** argv)
{
    keepTestsOutOfTheUsersFolders();
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}

// korvalin-host's output named through a descriptor table, the way a shell script names its own
// standard output: the file the shell opened keeps what it held and gets the output after it.
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestDataFolders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
/** Runs the shell script with the tool's and the bundle's paths in $TOOL and $BUNDLE; its exit code. */
int runInShell (const juce::String& script)
{
    const auto tool = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("korvalin-host");
    const auto withPaths = "TOOL=" + tool.getFullPathName().quoted ('\'') + "; BUNDLE=" + juce::String (KORVALIN_VST3_BUNDLE_PATH).quoted ('\'')
                           + "; " + script;

    useTemporaryDataFolders();
    useFactoryContentAsAppData();
    juce::ChildProcess process;
    int exitCode = -1;
    if (process.start (juce::StringArray { "/bin/sh", "-c", withPaths }, 0))
    {
        process.waitForProcessToFinish (60000);
        exitCode = (int) process.getExitCode();
    }
    useTemporaryDataFolders();
    return exitCode;
}

bool isOrdinaryFile (const juce::File& file)
{
    struct stat status {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &status) == 0 && S_ISREG (status.st_mode);
}
} // namespace

TEST (HostToolDescriptorOutputTest, EverySpellingOfTheStandardOutputAppendsToTheFileTheShellOpened)
{
    TemporaryFolder temp;
    const auto log = temp.folder.getChildFile ("log");
    const auto links = temp.folder.getFullPathName().quoted ('\'');

    // "exec" keeps the shell's process id, so $$ names the tool's own process and main thread.
    const char* const spellings[] = {
        "/proc/self/fd/1",
        "/dev/stdout",
        "/proc/thread-self/fd/1",
        "/proc/$$/task/$$/fd/1",
        "\"$LINKS/to-thread-self\"",
        "\"$LINKS/to-task\"",
    };

    for (const auto* spelling : spellings)
    {
        SCOPED_TRACE (spelling);
        ASSERT_TRUE (log.replaceWithText ("keep "));
        const auto exitCode = runInShell ("LINKS=" + links + "; rm -f \"$LINKS/to-thread-self\" \"$LINKS/to-task\";"
                                          " ln -s /proc/thread-self/fd/1 \"$LINKS/to-thread-self\";"
                                          " ln -s /proc/$$/task/$$/fd/1 \"$LINKS/to-task\";"
                                          " exec \"$TOOL\" state \"$BUNDLE\" --out " + juce::String (spelling) + " >> "
                                          + log.getFullPathName().quoted ('\'') + " 2>/dev/null");
        EXPECT_EQ (exitCode, 0);
        const auto written = log.loadFileAsString();
        EXPECT_TRUE (written.startsWith ("keep ")) << "what the file held is kept: " << written.substring (0, 200);
        EXPECT_TRUE (written.contains ("<PluginState")) << written.substring (0, 200);
        EXPECT_TRUE (isOrdinaryFile (log));
    }
}

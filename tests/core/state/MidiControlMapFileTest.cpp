/*
 * Saves controller maps to disk and loads them back, checking the file format, the replacement of
 * older files and the refusal of unsuitable ones. Each test works in its own temporary folder on
 * top of the shared fixture, whose describe() shows the whole map as text. A save or load answers
 * true or false and leaves a reason in getLastError() on failure. A failed call must change
 * neither the map in memory nor what is on disk.
 */
#include "tests/core/state/MidiControlMapFixture.h"
#include "tests/support/TemporaryFolder.h"

namespace
{
class MidiControlMapFileTest : public MidiControlMapFixture
{
protected:
    // Must be declared before folder, which is initialised from it.
    TemporaryFolder temp;
    const juce::File folder = temp.folder;
};

TEST_F (MidiControlMapFileTest, ASavedMapFileLoadsIntoAnotherInstance)
{
    map.assign (&param ("FX"), 7);
    map.assign (&param ("Mode"), 1);
    // The extension is built from the given prefix in lower case: "KV" gives ".kvccmap".
    const auto file = folder.getChildFile ("Mine" + MidiControlMap::getFileExtension ("KV"));
    EXPECT_EQ (file.getFileName(), "Mine.kvccmap");

    ASSERT_TRUE (map.saveFile (file)) << map.getLastError();
    EXPECT_TRUE (map.getLastError().isEmpty());

    MidiControlMap other (&manager);
    // Only the case differs from the name in the file, and the load must still succeed. Both maps
    // use the same manager, so the loaded parameters can be compared by address.
    other.setName ("TEST PLUGIN");
    ASSERT_TRUE (other.loadFile (file)) << other.getLastError();
    EXPECT_EQ (other.getParameterOn (1), &param ("Mode"));
    EXPECT_EQ (other.getParameterOn (7), &param ("FX"));
}

TEST_F (MidiControlMapFileTest, MapFilesAreUtf8WithDeclarationAndCrLfLineEnds)
{
    map.assign (&param ("FX"), 7);
    const auto file = folder.getChildFile ("Map.kvccmap");
    ASSERT_TRUE (map.saveFile (file));

    juce::MemoryBlock bytes;
    // Read as raw bytes so that the line ends are checked exactly as they are on disk.
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto text = bytes.toString();

    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    EXPECT_TRUE (text.contains ("\r\n"));
    // With every CR LF pair taken out, a CR or LF that remains must have stood alone.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "every line ends in CR LF";
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\r'));
}

TEST_F (MidiControlMapFileTest, FailedSavesReportAndLeaveWhatWasThere)
{
    const auto blocker = folder.getChildFile ("Taken.kvccmap");
    ASSERT_TRUE (blocker.createDirectory());
    ASSERT_TRUE (blocker.getChildFile ("keep.txt").replaceWithText ("keep"));

    // Three ways to fail: a folder already has the target's name, the parent folder does not
    // exist, and the path is empty. The file inside the blocking folder shows whether a save tried
    // to clear its way.
    const juce::File targets[] = { blocker, folder.getChildFile ("missing/Map.kvccmap"), juce::File() };

    for (const auto& target : targets)
    {
        EXPECT_FALSE (map.saveFile (target)) << target.getFullPathName();
        EXPECT_TRUE (map.getLastError().isNotEmpty());
    }

    EXPECT_EQ (blocker.getChildFile ("keep.txt").loadFileAsString(), "keep");
    // The one entry is the blocking folder itself, since the count does not descend into it. It
    // also shows that the missing parent folder was not created.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "no temporary file is left behind";
}

TEST_F (MidiControlMapFileTest, SavingReplacesAnOlderFileWhole)
{
    const auto file = folder.getChildFile ("Map.kvccmap");
    // About 12,000 characters, far longer than a map with one assignment. Writing over the start
    // without cutting the rest would leave old text at the end.
    ASSERT_TRUE (file.replaceWithText (juce::String::repeatedString ("old content ", 1000)));

    map.assign (&param ("FX"), 7);
    ASSERT_TRUE (map.saveFile (file));
    EXPECT_FALSE (file.loadFileAsString().contains ("old content"));
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (MidiControlMapFileTest, FilesThatHoldNoMapOfThisPluginAreRefusedWithAReason)
{
    // Each case fails at a later stage: no file, XML that breaks off, no content, a different root
    // tag, and a proper map that names another plug-in. A null content means the file is never
    // written.
    const struct { const char* fileName; const char* content; } cases[] = {
        { "missing.kvccmap", nullptr },
        { "broken.kvccmap", "<MidiControlMap name=\"Test Plugin\"><assign CC=\"1\" param=\"FX\">" },
        { "empty.kvccmap", "" },
        { "other-kind.kvccmap", "<PluginState application=\"Test Plugin\"/>" },
        { "foreign.kvccmap", "<MidiControlMap name=\"Other Plugin\"><assign CC=\"1\" param=\"FX\"/></MidiControlMap>" },
    };

    map.assign (&param ("Width"), 2);

    for (const auto& c : cases)
    {
        const auto file = folder.getChildFile (c.fileName);

        if (c.content != nullptr)
        {
            ASSERT_TRUE (file.replaceWithText (c.content));
        }

        EXPECT_FALSE (map.loadFile (file)) << c.fileName;
        EXPECT_TRUE (map.getLastError().isNotEmpty()) << c.fileName;
        // Width must still be on 2 and FX must not appear on 1, so a refused file neither clears
        // the map nor adds part of its content.
        EXPECT_EQ (describe(), "2:Width") << c.fileName;
    }
}

TEST_F (MidiControlMapFileTest, TheDefaultFileIsReadOnlyWhenAskedFor)
{
    const auto file = folder.getChildFile ("Default.kvccmap");
    ASSERT_TRUE (file.replaceWithText (R"(<MidiControlMap name="Test Plugin"><assign CC="3" param="FX"/></MidiControlMap>)"));

    // The flag decides whether loadDefaultFile() reads the file at all. With false it answers
    // false and leaves the map empty, although the file is valid.
    map.setDefaultFile (file, false);
    EXPECT_FALSE (map.loadDefaultFile());
    EXPECT_EQ (describe(), "");

    map.setDefaultFile (file, true);
    EXPECT_TRUE (map.loadDefaultFile());
    EXPECT_EQ (describe(), "3:FX");
}
} // namespace

// The editor's file chooser (MIDI maps, snapshots): a name typed into its file-name field saves,
// it opens in the user's home folder, asks before saving over a file, and takes the colour scheme
// and the GUI scale of the editor it opens over.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

#include "tests/windows/DialogTestFixtures.h"
#include "tests/windows/LooksFixtures.h"
#include "core/xml/SafeFile.h"
#include "tests/support/DoublingCost.h"
#include "windows/FileChooserWindow.h"

using Zunt::AlertWindow;
using Zunt::FileChooserWindow;

namespace
{
constexpr int saveFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                          | juce::FileBrowserComponent::warnAboutOverwriting;

/** A home folder of the test's own for the life of the object, inside the test program's home
    in the build; never the user's real one. */
struct OwnHome
{
    OwnHome() : previous (juce::SystemStats::getEnvironmentVariable ("HOME", {}))
    {
        home.folder.getChildFile ("Maps").createDirectory();
        setenv ("HOME", home.folder.getFullPathName().toRawUTF8(), 1);
    }

    ~OwnHome()
    {
        setenv ("HOME", previous.toRawUTF8(), 1);
        home.folder.deleteRecursively();
    }

    juce::String previous;
    struct
    {
        // The test program's own home (inside the build) holds it.
        juce::File folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                .getNonexistentChildFile ("chooser-home", {}, false);
    } home;
};

struct Chooser
{
    explicit Chooser (const juce::File& initial, int flags = saveFlags)
    {
        opener.dialog = FileChooserWindow::show (&opener, "Save MIDI CC Map", initial, "*.kvccmap", flags, nullptr);
        opener.onAnswer = [this] (AlertWindow* closed) { chosen = dynamic_cast<FileChooserWindow&> (*closed).getResult(); };
        pumpPendingMessages();
    }

    FileChooserWindow& dialog() { return dynamic_cast<FileChooserWindow&> (*opener.dialog); }

    juce::TextEditor* fileNameField() { return &dialog().getBrowser().getFileNameField(); }

    void typeName (const juce::String& name)
    {
        auto* field = fileNameField();
        ASSERT_NE (field, nullptr);
        ASSERT_TRUE (field->hasKeyboardFocus (false)) << "the keys go to the file-name field at once";
        for (auto c : name)
            window.pressKey (juce::KeyPress (0, 0, c));
        pumpPendingMessages();
    }

    DialogEditor editor;
    DialogOpener opener { editor };
    HeadlessDesktopWindow window { editor };
    juce::File chosen;
};
} // namespace

TEST (FileChooserWindow, SavesUnderATypedNameInTheHomeFolderItOpensIn)
{
    OwnHome own;
    Chooser chooser ({});
    auto& dialog = chooser.dialog();
    EXPECT_EQ (dialog.getBrowser().getRoot(), own.home.folder) << "not the working folder of the host";

    auto* field = chooser.fileNameField();
    ASSERT_NE (field, nullptr);
    const auto fieldArea = chooser.editor.getLocalArea (field, field->getLocalBounds());
    EXPECT_GE (fieldArea.getHeight(), 20) << "the file-name field has no place";
    EXPECT_TRUE (chooser.editor.getLocalArea (&dialog, dialog.getLocalBounds()).contains (fieldArea));
    EXPECT_TRUE (field->isShowing());
    EXPECT_FALSE (dialog.getActionButton()->isEnabled()) << "nothing to save under yet";

    chooser.typeName ("Live Set");
    ASSERT_TRUE (dialog.getActionButton()->isEnabled());
    EXPECT_EQ (dialog.getActionButton()->getButtonText(), "Save");

    chooser.window.clickOn (*dialog.getActionButton());
    EXPECT_EQ (chooser.opener.answers, std::vector<int> { AlertWindow::okButton });
    EXPECT_EQ (chooser.chosen, own.home.folder.getChildFile ("Live Set.kvccmap"));
}

// Return on a folder's name opens the folder, written with or without the separator at its end;
// a name then typed saves in it.
TEST (FileChooserWindow, ReturnOnAFoldersNameOpensIt)
{
    OwnHome own;

    for (const auto* typed : { "Maps", "Maps/" })
    {
        SCOPED_TRACE (typed);
        Chooser chooser (own.home.folder);
        auto& browser = chooser.dialog().getBrowser();
        chooser.typeName (typed);
        chooser.window.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
        pumpPendingMessages();
        EXPECT_EQ (browser.getRoot(), own.home.folder.getChildFile ("Maps"));
        EXPECT_TRUE (chooser.opener.answers.empty()) << "the folder was chosen as a file";
        EXPECT_EQ (chooser.fileNameField()->getText(), "");

        chooser.typeName ("Set");
        chooser.window.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
        pumpPendingMessages();
        EXPECT_EQ (chooser.opener.answers, std::vector<int> { AlertWindow::okButton });
        EXPECT_EQ (chooser.chosen, own.home.folder.getChildFile ("Maps/Set.kvccmap"));
    }
}

TEST (FileChooserWindow, AsksBeforeSavingOverAFileAndCancelKeepsTheChooser)
{
    OwnHome own;
    const auto existing = own.home.folder.getChildFile ("Maps/Set.kvccmap");
    ASSERT_TRUE (existing.replaceWithText ("<MidiControlMap/>"));

    Chooser chooser (existing);
    auto& dialog = chooser.dialog();
    EXPECT_EQ (dialog.getBrowser().getRoot(), existing.getParentDirectory());
    chooser.window.clickOn (*dialog.getActionButton());

    auto* question = dialog.getOverwriteQuestion();
    ASSERT_NE (question, nullptr) << "saved over the file without asking";
    EXPECT_TRUE (chooser.opener.answers.empty());
    chooser.window.clickOn (*question->getEscapeButton());
    EXPECT_EQ (dialog.getOverwriteQuestion(), nullptr);
    EXPECT_TRUE (chooser.opener.answers.empty()) << "Cancel on the question closed the chooser";

    // The name typed without its extension names the same file.
    chooser.fileNameField()->setText ("Set", true);
    chooser.window.clickOn (*dialog.getActionButton());
    ASSERT_NE (dialog.getOverwriteQuestion(), nullptr);
    chooser.window.clickOn (*dialog.getOverwriteQuestion()->getDefaultButton());
    EXPECT_EQ (chooser.opener.answers, std::vector<int> { AlertWindow::okButton });
    EXPECT_EQ (chooser.chosen, existing);
}

TEST (FileChooserWindow, TakesTheColourSchemeAndTheGuiScale)
{
    OwnHome own;
    for (const auto* themeName : { "Light", "Dark" })
        for (const auto scale : { 1.0f, 2.0f })
        {
            SCOPED_TRACE (testing::Message() << themeName << " " << scale);
            ScaleAndTheme setting (scale, themeName);
            Chooser chooser (own.home.folder, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles);
            chooser.editor.setSize ((int) (620 * scale), (int) (460 * scale));
            auto& dialog = chooser.dialog();
            const auto area = chooser.editor.getLocalArea (&dialog, dialog.getLocalBounds());
            EXPECT_EQ (area.getWidth(), juce::roundToInt (dialog.getWidth() * scale));

            // The list (the home folder holds one folder, so its lower part is empty background).
            const auto image = chooser.editor.createComponentSnapshot (chooser.editor.getLocalBounds());
            auto& browser = dialog.getBrowser();
            const auto listArea = chooser.editor.getLocalArea (&browser, browser.getLocalBounds().reduced (20, 80));
            const auto field = setting.theme->getColour (themeFieldBackground);
            EXPECT_EQ (image.getPixelAt (listArea.getCentreX(), listArea.getCentreY()), field);
            for (auto* child : browser.getChildren())
            {
                if (dynamic_cast<juce::DirectoryContentsDisplayComponent*> (child) != nullptr)
                {
                    EXPECT_EQ (child->findColour (juce::DirectoryContentsDisplayComponent::textColourId),
                               setting.theme->getColour (themeText));
                }
            }
        }
}

// The question comes whenever the file that will be written exists: a name typed with the
// extension in other letters is saved under the extension as written, so it is that file that is
// asked about; a link that leads nowhere counts too. A read-only map is kept, not saved over.
TEST (FileChooserWindow, AsksWhenTheFileToBeWrittenExistsWhateverTheLettersOfItsExtension)
{
    OwnHome own;
    const auto folder = own.home.folder.getChildFile ("Maps");
    const auto map = folder.getChildFile ("Map.kvccmap");
    ASSERT_TRUE (map.replaceWithText ("<MidiControlMap name=\"old\"/>"));
    ASSERT_EQ (::chmod (map.getFullPathName().toRawUTF8(), 0444), 0);
    ASSERT_TRUE (folder.getChildFile ("nowhere").createSymbolicLink (folder.getChildFile ("Link.kvccmap"), true));

    struct Case { const char* typed; const char* written; bool asks; };
    for (const auto& c : { Case { "Map.KVCCMAP", "Map.kvccmap", true }, Case { "Map.KvCcMaP", "Map.kvccmap", true },
                           Case { "Map", "Map.kvccmap", true }, Case { "Link", "Link.kvccmap", true },
                           Case { "map", "map.kvccmap", false } })
    {
        SCOPED_TRACE (c.typed);
        Chooser chooser (folder);
        chooser.typeName (c.typed);
        chooser.window.clickOn (*chooser.dialog().getActionButton());
        // Without a question the chooser closed at once.
        auto* question = chooser.opener.dialog != nullptr ? chooser.dialog().getOverwriteQuestion() : nullptr;
        ASSERT_EQ (question != nullptr, c.asks);
        if (question != nullptr)
            chooser.window.clickOn (*question->getDefaultButton());
        EXPECT_EQ (chooser.opener.answers, std::vector<int> { AlertWindow::okButton });
        EXPECT_EQ (chooser.chosen, folder.getChildFile (c.written));
    }

    // What the editor's Save Map does with the answer: the file the user made read-only is kept,
    // and the reason says so.
    const auto before = map.loadFileAsString();
    EXPECT_FALSE (replaceFileContent (map, juce::String ("<MidiControlMap name=\"new\"/>")));
    EXPECT_EQ (map.loadFileAsString(), before);
    EXPECT_TRUE (describeWriteFailure (map).startsWith ("This file is read-only")) << describeWriteFailure (map);
    struct stat status {};
    ASSERT_EQ (::stat (map.getFullPathName().toRawUTF8(), &status), 0);
    EXPECT_EQ (status.st_mode & 0777, 0444u);
    ::chmod (map.getFullPathName().toRawUTF8(), 0644);
}

// Escape closes the chooser while the file-name field has the keys, as it does from elsewhere;
// the field takes no more than a name that can still be saved with the extension on top.
TEST (FileChooserWindow, EscapeInTheFieldCancelsAndTheFieldTakesNoLongerNameThanASaveCanWrite)
{
    OwnHome own;
    {
        Chooser chooser (own.home.folder);
        chooser.typeName ("Set");
        EXPECT_TRUE (chooser.window.pressKey (juce::KeyPress (juce::KeyPress::escapeKey)));
        pumpPendingMessages();
        EXPECT_EQ (chooser.opener.answers, std::vector<int> { AlertWindow::cancelButton });
    }

    for (const auto* letter : { "n", "\xc3\xa4", "\xe2\x82\xac", "\xf0\x9f\x8e\xb9" })
    {
        SCOPED_TRACE (letter);
        Chooser chooser (own.home.folder);
        auto* field = chooser.fileNameField();
        // Typed a key at a time, then pasted over the whole: each stops at the limit.
        chooser.typeName (juce::String::repeatedString (juce::String::fromUTF8 (letter), 300));
        EXPECT_LE (field->getText().getNumBytesAsUTF8() + 8, 255u);
        EXPECT_GT (field->getText().getNumBytesAsUTF8() + 8, 251u) << "the field stopped early";
        field->selectAll();
        field->insertTextAtCaret (juce::String::repeatedString (juce::String::fromUTF8 (letter), 300));
        EXPECT_LE (field->getText().getNumBytesAsUTF8() + 8, 255u);

        chooser.window.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
        pumpPendingMessages();
        ASSERT_EQ (chooser.opener.answers, std::vector<int> { AlertWindow::okButton });
        EXPECT_TRUE (replaceFileContent (chooser.chosen, juce::String ("<MidiControlMap/>")));
        EXPECT_TRUE (chooser.chosen.deleteFile());
    }
}

namespace
{
juce::File folderOfFolders (const juce::File& parent, int count)
{
    const auto folder = parent.getChildFile ("many-" + juce::String (count));
    for (int i = 0; i < count; ++i)
        folder.getChildFile ("Folder " + juce::String (i)).createDirectory();
    return folder;
}
} // namespace

// A folder of thousands of entries lists in time linear in its entries (the toolkit's list
// sorted them all again for each one it added), in batches while the editor goes on answering,
// and ends sorted by name.
TEST (FileChooserWindow, AFolderOfThousandsOfEntriesListsLinearlyWhileTheEditorAnswers)
{
    OwnHome own;
    const auto small = folderOfFolders (own.home.folder, 4000);
    const auto large = folderOfFolders (own.home.folder, 8000);
    const juce::WildcardFileFilter filter ("*.kvccmap", "*", {});

    const auto ratio = doublingCostRatio (4000, [&] (int count) {
        return [&, count] {
            std::vector<Zunt::FolderListing::Entry> shown;
            const auto sorted = Zunt::FolderListing::read (count == 4000 ? small : large, &filter, nullptr,
                                                           [&shown] (auto&& batch) { shown.insert (shown.end(), batch.begin(), batch.end()); });
            EXPECT_EQ ((int) sorted.size(), count);
        };
    }, 3);
    EXPECT_LT (ratio, linearCostLimit);

    ASSERT_TRUE (large.getChildFile ("Live.kvccmap").replaceWithText ("<MidiControlMap/>"));
    ASSERT_TRUE (large.getChildFile ("Notes.txt").replaceWithText ("x"));
    Chooser chooser (large, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles);
    auto& listing = chooser.dialog().getBrowser().getListing();

    // The message loop runs its timers while the folder is read.
    struct Ticks : juce::Timer { int count = 0; void timerCallback() override { ++count; } } ticks;
    ticks.startTimer (5);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! listing.isListing(); }, 60000));
    EXPECT_GT (ticks.count, 0);

    const auto& entries = listing.getEntries();
    ASSERT_EQ (entries.size(), 8001u) << "the folders and the one map, not the text file";
    EXPECT_EQ (entries[0].name, "Folder 0");
    EXPECT_EQ (entries[2].name, "Folder 2") << "natural order";
    EXPECT_EQ (entries.back().name, "Live.kvccmap");
    EXPECT_EQ (chooser.dialog().getBrowser().getList().getModel()->getNumRows(), 8001);
}

// Inside a host the editor's window loses the X input focus while the settings menu is open and
// gets it back after the chooser showed: the toolkit then hands the keys to what held them before
// (the docked preset browser's list), and the layer passes them on to the chooser, whose file-name
// field must take them (they went to its Save button, which takes no keys while it is disabled).
TEST (FileChooserWindow, TheFieldTakesTheKeysWhenTheWindowsFocusReturnsToTheBrowserBehind)
{
    OwnHome own;
    DialogEditor editor;
    KeyCounter list;
    editor.addAndMakeVisible (list);
    list.setBounds (500, 50, 200, 300);
    DialogOpener opener { editor };
    HeadlessDesktopWindow window { editor };
    list.grabKeyboardFocus();
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);

    peer->handleFocusLoss();
    opener.dialog = FileChooserWindow::show (&opener, "Save MIDI CC Map", own.home.folder, "*.kvccmap", saveFlags, nullptr);
    pumpPendingMessages();
    peer->handleFocusGain();
    pumpPendingMessages();

    auto& dialog = dynamic_cast<FileChooserWindow&> (*opener.dialog);
    auto& field = dialog.getBrowser().getFileNameField();
    EXPECT_TRUE (field.hasKeyboardFocus (false));
    for (auto c : juce::String ("Set"))
        window.pressKey (juce::KeyPress (0, 0, c));
    EXPECT_EQ (field.getText(), "Set");
    EXPECT_EQ (list.keys, 0) << "the browser behind took keys typed for the chooser";

    window.pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    pumpPendingMessages();
    EXPECT_EQ (opener.answers, std::vector<int> { AlertWindow::cancelButton });
}

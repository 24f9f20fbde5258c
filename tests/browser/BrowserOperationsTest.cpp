/*
 * Drives saving, importing, deleting and rewriting through BrowserOperations on a real user
 * folder, then compares the files on disk, the item list and the dialogs opened in the editor. The
 * Browser fixture wires the callbacks to plain records that the tests read afterwards. A save has
 * its result when the call returns, while imports, deletions and rewrites carry on after it, so
 * those tests call finish() to pump messages before they look. The helpers answer() and
 * typedName() play the user's part in the dialogs.
 */
#include "browser/BrowserOperations.h"
#include "browser/SourcesManager.h"
#include "core/content/DirectoryContent.h"
#include "core/parameters/ParameterManager.h"
#include "tests/support/FactoryKorvalin.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/windows/DialogTestFixtures.h"
#include "windows/InputTextWindow.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Zunt::AlertWindow;

namespace
{
    /** The preset browser's sources and operations over a fresh plug-in, in an editor. */
    struct Browser
    {
        // The records behave differently: saved grows by one name per save, imported is replaced
        // by each batch, and completions counts finished imports and finished deletions together.
        // A test that runs two imports therefore sees only the second batch in imported.
        Browser()
        {
            user = dynamic_cast<DirectoryContent*> (plugin->getUserContent (0));
            factory = plugin->getFactoryContent (0);
            sources.addSources ({ factory, user });
            operations.onSaved = [this] (const juce::String& name) { saved.add (name); };
            operations.onImported = [this] (const juce::StringArray& names) { imported = names; ++completions; };
            operations.onDeleted = [this] { ++completions; };
            operations.onBusyChanged = [this] (bool busy) { busyChanges.add (busy); };
        }

        // Empties the user folder through the content object, because several tests count the
        // files in it and would otherwise see items from an earlier test. The body runs before the
        // members are destroyed, so the plug-in that owns the content is still there.
        ~Browser()
        {
            if (keepItems)
                return;

            for (auto& name : user->getItemNames())
                user->removeItem (name);
        }

        // The worker needs the message thread to get on, so waiting has to pump messages; a plain
        // sleep here would stall the operation. The result is false when the operation is still
        // running at the limit, which is why callers assert it.
        bool finish()
        {
            return pumpMessagesUntil ([this] { return ! operations.isRunning(); }, 10000);
        }

        juce::File folder() const { return user->getFolder(); }
        int filesInFolder() const { return folder().getNumberOfChildFiles (juce::File::findFiles, "*.kvprs"); }

        // The order of these members matters: operations refers to editor and sources, and sources
        // to the plug-in. Members are destroyed in reverse order, so operations goes first and the
        // plug-in last.
        FactoryKorvalin plugin;
        DirectoryContent* user = nullptr;
        ContentSource* factory = nullptr;
        DialogEditor editor;
        SourcesManager sources { *plugin.plugin };
        BrowserOperations operations { editor, sources, plugin->getTempFolder(), "main preset" };
        juce::StringArray saved, imported;
        juce::Array<bool> busyChanges;
        int completions = 0;
        // Set by a test that wants its items to outlive this object; that test must then remove
        // them itself.
        bool keepItems = false;
    };

    /** Clicks the dialog's button of that id, as the user would. */
    void answer (AlertWindow* dialog, int buttonId)
    {
        // A fatal assertion leaves only this helper, not the test that called it. The test goes on
        // after the failure is recorded, so code that uses the dialog itself needs its own check.
        ASSERT_NE (dialog, nullptr);

        for (int i = 0; i < dialog->getNumButtons(); ++i)
            if (dialog->getButtonId (i) == buttonId)
            {
                // triggerClick() only posts the click, so the messages are pumped before
                // returning. The click may close the dialog, so the loop must not go on to ask it
                // for another button.
                dialog->getButton (i)->triggerClick();
                pumpPendingMessages();
                return;
            }

        FAIL() << "no button " << buttonId;
    }

    juce::String typedName (AlertWindow* dialog)
    {
        auto* input = dynamic_cast<Zunt::InputTextWindow*> (dialog);
        // The cast gives null for a missing dialog and for one of another kind, and the text
        // returned then shows up in the failed comparison instead of a crash.
        return input != nullptr ? input->getEditor().getText() : juce::String ("<no name dialog>");
    }
}

// Walks through one name from first save to replacement. Answering the name dialog with OK either
// saves or, when the name is taken, opens the question; Cancel in the question leads back to the
// name dialog, and Cancel there ends the whole thing.
TEST (BrowserOperations, SavingAsksForANameAsksBeforeReplacingAndTheItemSurvivesARestart)
{
    {
        // The inner block destroys this browser and its plug-in before the second plug-in is made,
        // so what is found later can only have come from the folder.
        Browser browser;
        auto& operations = browser.operations;

        operations.showSaveDialog ("*My Room");
        auto* dialog = operations.getOpenDialog();
        ASSERT_NE (dialog, nullptr);
        EXPECT_TRUE (browser.editor.isShown (dialog, FrontWindow::modalCoveredMode));
        EXPECT_EQ (dialog->getTitleLabel().getText(), "Save main preset");
        EXPECT_EQ (typedName (dialog), "My Room") << "the modified marker is not proposed";

        answer (dialog, AlertWindow::okButton);
        EXPECT_EQ (browser.saved, juce::StringArray ("My Room"));
        EXPECT_TRUE (browser.folder().getChildFile ("My Room.kvprs").existsAsFile());
        EXPECT_NE (browser.user->findItem ("My Room"), nullptr);

        // The same name again: asked first; Cancel there goes back to the name.
        operations.showSaveDialog ("My Room");
        answer (operations.getOpenDialog(), AlertWindow::okButton);
        auto* question = operations.getOpenDialog();
        ASSERT_NE (question, nullptr);
        EXPECT_EQ (question->getTitleLabel().getText(), "Overwrite confirmation");
        EXPECT_EQ (question->getMessage(), "'My Room'  already exists.\nDo you want to overwrite it?");
        answer (question, AlertWindow::cancelButton);
        EXPECT_EQ (typedName (operations.getOpenDialog()), "My Room");
        EXPECT_EQ (browser.saved.size(), 1);

        // The first OK confirms the name and brings the question back, the second agrees to
        // overwrite. Saved then holds the name twice while the folder still has one file.
        answer (operations.getOpenDialog(), AlertWindow::okButton);
        answer (operations.getOpenDialog(), AlertWindow::okButton);
        EXPECT_EQ (browser.saved, juce::StringArray ("My Room", "My Room"));
        EXPECT_EQ (operations.getOpenDialog(), nullptr);
        EXPECT_EQ (browser.filesInFolder(), 1);

        // A long existing name is shortened in the question.
        const auto longName = juce::String::repeatedString ("x", 70);
        // saveItem() is used directly to set up the existing item without dialogs. Its name of 70
        // letters is longer than the question shows: the expected text is the first 63 letters
        // followed by three dots.
        ASSERT_TRUE (operations.saveItem (longName));
        operations.showSaveDialog (longName);
        answer (operations.getOpenDialog(), AlertWindow::okButton);
        EXPECT_EQ (operations.getOpenDialog()->getMessage(),
                   "'" + longName.substring (0, 63) + "...'  already exists.\nDo you want to overwrite it?");
        answer (operations.getOpenDialog(), AlertWindow::cancelButton);
        answer (operations.getOpenDialog(), AlertWindow::cancelButton);
        EXPECT_EQ (operations.getOpenDialog(), nullptr);
        // With keepItems set the destructor removes nothing, so the long name is taken out by hand
        // and only My Room is left for the restart.
        browser.user->removeItem (longName);
        browser.keepItems = true;
    }

    FactoryKorvalin restarted;
    auto* user = restarted->getUserContent (0);
    // The folder is read explicitly here, so the look-up below does not depend on when a new
    // plug-in would list it by itself.
    user->rescan (false);
    EXPECT_NE (user->findItem ("My Room"), nullptr);
    user->removeItem ("My Room");
}

// Every name the save dialog lets the user type can be saved: the dialog takes as many bytes as a
// file name holds with the extension on top, and the writer's temporary file beside such a name
// stays within the limit too (names of about 234 letters failed).
TEST (BrowserOperations, TheLongestNameTheDialogTakesSavesInAnyScript)
{
    Browser browser;
    auto& operations = browser.operations;

    // The letters take one, two, three and four bytes in UTF-8, so a limit counted in characters
    // would fail for the later ones.
    for (const auto* letter : { "n", "\xc3\xa4", "\xe2\x82\xac", "\xf0\x9f\x8e\xb9" })
    {
        SCOPED_TRACE (letter);
        operations.showSaveDialog ({});
        auto* dialog = dynamic_cast<Zunt::InputTextWindow*> (operations.getOpenDialog());
        ASSERT_NE (dialog, nullptr);
        // 300 letters are more than fit even at one byte each, so the dialog has to cut the text
        // in every round.
        dialog->getEditor().insertTextAtCaret (juce::String::repeatedString (juce::String::fromUTF8 (letter), 300));
        const auto name = typedName (dialog);
        // The 6 is the length of .kvprs, which leaves 249 bytes for the name. The lower bound
        // allows for whole characters: 62 letters of four bytes make 248, so 254 with the
        // extension, and a 63rd would make 258. At most three bytes can stay unused, hence more
        // than 251.
        EXPECT_LE (name.getNumBytesAsUTF8() + 6, 255u);
        EXPECT_GT (name.getNumBytesAsUTF8() + 6, 251u) << "the dialog stopped early";

        answer (dialog, AlertWindow::okButton);
        EXPECT_EQ (operations.getOpenDialog(), nullptr) << "not saved: " << (operations.getOpenDialog() != nullptr ? operations.getOpenDialog()->getMessage() : juce::String());
        EXPECT_TRUE (browser.folder().getChildFile (name + ".kvprs").existsAsFile());
        EXPECT_NE (browser.user->findItem (name), nullptr);
    }
}

// Covers both kinds of failed save: over an existing item, where the old contents must stay, and
// under a new name, where neither a file nor a list entry may appear.
TEST (BrowserOperations, AFailedSaveIsToldInTheEditorAndKeepsThePreviousFile)
{
    Browser browser;
    auto& operations = browser.operations;
    ASSERT_TRUE (operations.saveItem ("Keep"));
    const auto file = browser.folder().getChildFile ("Keep.kvprs");
    const auto before = file.loadFileAsString();
    // Something to write that differs from what is there.
    browser.plugin->getParameterManager().getParameter (1)->setValue (0.123f, true);

    // Both start as true so that the checks below also fail if withFullDisk() never ran the save.
    bool savedAgain = true, savedNew = true;
    withFullDisk ([&] {
        savedAgain = operations.saveItem ("Keep");
    });

    EXPECT_FALSE (savedAgain);
    EXPECT_EQ (file.loadFileAsString(), before);
    auto* message = operations.getOpenDialog();
    ASSERT_NE (message, nullptr);
    EXPECT_TRUE (browser.editor.isParentOf (message));
    EXPECT_EQ (message->getTitleLabel().getText(), "Save failed");
    EXPECT_TRUE (message->getMessage().startsWith ("'Keep' could not be saved.")) << message->getMessage();
    answer (message, AlertWindow::okButton);

    withFullDisk ([&] { savedNew = operations.saveItem ("Brand New"); });
    EXPECT_FALSE (savedNew);
    EXPECT_FALSE (browser.folder().getChildFile ("Brand New.kvprs").exists());
    EXPECT_EQ (browser.user->findItem ("Brand New"), nullptr);
    EXPECT_NE (operations.getOpenDialog(), nullptr);
    // The single entry comes from the save that set up the test: onSaved must not be called for a
    // save that failed.
    EXPECT_EQ (browser.saved, juce::StringArray ("Keep"));
}

// Drops five files at once, each with its own fate: one plain import, one whose name needs
// cleaning, two that are refused, and one from the plug-in's own temp folder that is passed over.
// Two imported and two reported account for four; the fifth appears in neither list.
TEST (BrowserOperations, DroppedFilesAreImportedUnderCleanNamesAndTheRefusedOnesAreReported)
{
    Browser browser;
    TemporaryFolder drop;
    const auto preset = browser.user->getCurrentStateText();
    ASSERT_TRUE (preset.contains ("<Preset"));

    const auto bright = drop.folder.getChildFile ("Bright Room.kvprs");
    const auto oddName = drop.folder.getChildFile ("Big: Hall?.kvprs");
    const auto broken = drop.folder.getChildFile ("Broken.kvprs");
    const auto huge = drop.folder.getChildFile ("Huge.kvprs");
    const auto ownExport = browser.plugin->getTempFolder().getChildFile ("Mine.kvprs");
    ASSERT_TRUE (bright.replaceWithText (preset));
    ASSERT_TRUE (oddName.replaceWithText (preset));
    // Half of the text leaves the XML without its closing tags, so the file can be opened but not
    // parsed.
    ASSERT_TRUE (broken.replaceWithText (preset.substring (0, preset.length() / 2)));
    // Comments after the root element keep the XML well formed, so size is what sets this file
    // apart from Bright Room: 80000 times 16 characters add 1,280,000.
    ASSERT_TRUE (huge.replaceWithText (preset + juce::String::repeatedString ("<!-- padding -->", 80000)));
    ASSERT_TRUE (ownExport.replaceWithText (preset));

    auto& operations = browser.operations;
    EXPECT_FALSE (operations.isInterestedInFiles ({ ownExport.getFullPathName() })) << "our own drag-out";
    EXPECT_FALSE (operations.isInterestedInFiles ({ drop.folder.getChildFile ("notes.txt").getFullPathName() }));
    // One file from outside is enough to make the whole drop interesting, even beside an own
    // export that would be turned down alone.
    EXPECT_TRUE (operations.isInterestedInFiles ({ ownExport.getFullPathName(), bright.getFullPathName() }));

    ASSERT_TRUE (operations.dropFiles ({ bright.getFullPathName(), oddName.getFullPathName(), broken.getFullPathName(),
                                         huge.getFullPathName(), ownExport.getFullPathName() }));
    ASSERT_TRUE (operations.isRunning());
    EXPECT_TRUE (browser.editor.isShown (operations.getCurrentOperation(), FrontWindow::modalCoveredMode));
    ASSERT_TRUE (browser.finish());

    // The colon and the question mark are dropped from the file name, so Big: Hall? becomes Big
    // Hall.
    EXPECT_EQ (browser.imported, juce::StringArray ("Bright Room", "Big Hall"));
    // The callbacks are per batch, not per file: one completion, and one change to busy and back.
    EXPECT_EQ (browser.completions, 1);
    EXPECT_EQ (browser.busyChanges, juce::Array<bool> (true, false));
    EXPECT_EQ (browser.filesInFolder(), 2) << "nothing else was written";
    EXPECT_NE (browser.user->findItem ("Big Hall"), nullptr);
    EXPECT_EQ (browser.user->findItem ("Broken"), nullptr);

    auto* report = operations.getOpenDialog();
    ASSERT_NE (report, nullptr);
    EXPECT_EQ (report->getMessage(), "2 files could not be imported:\nBroken.kvprs (not readable, or not written to the user folder)\n"
                                     "Huge.kvprs (not readable, or not written to the user folder)");
    answer (report, AlertWindow::okButton);

    // The same file again takes a name of its own.
    ASSERT_TRUE (operations.dropFiles ({ bright.getFullPathName() }));
    ASSERT_TRUE (browser.finish());
    EXPECT_EQ (browser.imported, juce::StringArray ("Bright Room (1)"));
    EXPECT_EQ (operations.getOpenDialog(), nullptr) << "nothing to report";
    // This one lies in the plug-in's temp folder, outside both the drop folder and the items that
    // the fixture removes.
    ownExport.deleteFile();
}

// Names without extension used to match an empty entry of the extension list: a folder or such a
// file made the drop count, went to the hook for other files (which the browser answers with
// "taken") and vanished without a word.
TEST (BrowserOperations, FoldersAndNamesWithoutExtensionAreRefusedAndReported)
{
    Browser browser;
    TemporaryFolder drop;
    juce::StringArray handedOn;
    browser.operations.onOtherFileDropped = [&handedOn] (const juce::File& file)
    {
        // Returning true claims the file as taken, so a folder wrongly handed to this hook would
        // be missing from the report. That is why handedOn is checked to be empty as well.
        handedOn.add (file.getFileName());
        return true;
    };

    const auto good = drop.folder.getChildFile ("Good.kvprs");
    ASSERT_TRUE (good.replaceWithText (browser.user->getCurrentStateText()));

    // The field takenAlone is the expected answer when the entry is dragged by itself, which is
    // judged by name; why is the reason the report gives once the entry has been dropped.
    struct Case { const char* name; bool folder; bool takenAlone; const char* why; };
    const Case cases[] = {
        { "Presets", true, false, "a folder" },
        { "README", false, false, "not a file that is imported here" },
        { "Folder.kvprs", true, true, "a folder" }, // its name passes; reading it as a file does not
        { "Model.kvrvrb", true, true, "a folder" }, // the second extension's hook gets files only
    };

    // Runs the same drop without and with a second extension. The entries of the first round are
    // still there in the second, which does no harm, as creating an existing folder succeeds and
    // the text file is replaced.
    for (const char* secondExtension : { "", ".kvrvrb" })
    {
        browser.operations.secondExtension = secondExtension;
        juce::StringArray paths (good.getFullPathName());
        juce::String expected;
        int refused = 0;

        for (auto& c : cases)
        {
            const auto file = drop.folder.getChildFile (c.name);
            ASSERT_TRUE (c.folder ? file.createDirectory().wasOk() : file.replaceWithText ("not a preset"));
            const bool secondOnly = juce::String (c.name).endsWith (".kvrvrb");
            // Model.kvrvrb is expected to be of interest only in the round that sets the second
            // extension, Folder.kvprs in both, and Presets and README in neither.
            EXPECT_EQ (browser.operations.isInterestedInFiles ({ file.getFullPathName() }),
                       c.takenAlone && (! secondOnly || juce::String (secondExtension).isNotEmpty()))
                << c.name << " with '" << secondExtension << "'";
            paths.add (file.getFullPathName());
            expected << "\n" << c.name << " (" << c.why << ")";
            ++refused;
        }

        // The good preset leads the list, so the drop is accepted and the four others have to be
        // refused one by one, reported in the order they were dropped.
        ASSERT_TRUE (browser.operations.dropFiles (paths));
        ASSERT_TRUE (browser.finish());
        // Only the number is compared, because in the second round the name Good is already taken
        // by the first.
        EXPECT_EQ (browser.imported.size(), 1) << secondExtension;
        EXPECT_TRUE (handedOn.isEmpty()) << handedOn.joinIntoString (", ");

        auto* report = browser.operations.getOpenDialog();
        ASSERT_NE (report, nullptr) << secondExtension;
        EXPECT_EQ (report->getMessage(), juce::String (refused) + " files could not be imported:" + expected);
        answer (report, AlertWindow::okButton);
    }
}

// Names that end in the right extension are not enough: what stands behind them must be an
// ordinary file. A usable preset is dropped last to show that the import carries on after the two
// refusals.
TEST (BrowserOperations, DevicesAndPipesDroppedAsPresetsAreRefusedAtOnce)
{
    Browser browser;
    TemporaryFolder drop;
    const auto zero = drop.folder.getChildFile ("Zero.kvprs");
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (zero, true));
    const auto pipe = drop.folder.getChildFile ("Pipe.kvprs");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    // The path is joined as text because getChildFile() treats a name with a leading tilde as an
    // absolute path and would leave the drop folder.
    const juce::File pad (drop.folder.getFullPathName() + "/~Pad.kvprs"); // not the home folder
    ASSERT_TRUE (pad.replaceWithText (browser.user->getCurrentStateText()));

    // The link used to read until memory ran out and the pipe to block for ever, both while
    // holding the message thread.
    ASSERT_TRUE (browser.operations.dropFiles ({ zero.getFullPathName(), pipe.getFullPathName(), pad.getFullPathName() }));
    ASSERT_TRUE (browser.finish());

    EXPECT_EQ (browser.imported, juce::StringArray ("~Pad")) << "a leading tilde is part of the name";
    EXPECT_TRUE (juce::File (browser.folder().getFullPathName() + "/~Pad.kvprs").existsAsFile());
    auto* report = browser.operations.getOpenDialog();
    ASSERT_NE (report, nullptr);
    EXPECT_EQ (report->getMessage(), "2 files could not be imported:\nZero.kvprs (not readable, or not written to the user folder)\n"
                                     "Pipe.kvprs (not readable, or not written to the user folder)");
}

// First checks that a tilde name is saved inside the user folder, then makes saving fail in one
// way after another and compares the reason in the message. Afterwards the files that stood in the
// way must be unchanged.
TEST (BrowserOperations, ANameStartingWithATildeSavesAndAFailedSaveSaysWhy)
{
    Browser browser;
    auto& operations = browser.operations;
    ASSERT_TRUE (operations.saveItem ("~Pad"));
    EXPECT_TRUE (juce::File (browser.folder().getFullPathName() + "/~Pad.kvprs").existsAsFile());
    EXPECT_NE (browser.user->findItem ("~Pad"), nullptr);
    EXPECT_EQ (operations.getOpenDialog(), nullptr);

    const auto folder = browser.folder();
    TemporaryFolder elsewhere;
    const auto locked = elsewhere.folder.getChildFile ("locked");
    ASSERT_TRUE (locked.getChildFile ("Mine.kvprs").create() && locked.getChildFile ("Mine.kvprs").replaceWithText ("mine"));
    // Without write permission on the folder, no new file can be made in it, neither the target
    // nor a temporary one beside it.
    ASSERT_EQ (::chmod (locked.getFullPathName().toRawUTF8(), 0555), 0);
    const auto log = elsewhere.folder.getChildFile ("log");
    ASSERT_TRUE (log.replaceWithText ("log"));
    // Held open through all the cases, since the Descriptor link goes through this descriptor's
    // entry under /proc and would lead nowhere once it is closed.
    const int logFd = ::open (log.getFullPathName().toRawUTF8(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE (logFd, 0);

    // What stands at the item's name says why the save failed, and stays as it was.
    const auto saveAt = [&operations, folder] (const char* name, std::function<void (const juce::File&)> prepare) {
        // Calling saveAt() only builds this function; the file is touched when the loop calls it.
        // The name, the folder and prepare are copied in, because they must outlive the call to
        // saveAt(), while operations is taken by reference.
        return [=, &operations] (auto save) {
            const auto file = folder.getChildFile (juce::String (name) + ".kvprs");
            ASSERT_TRUE (operations.saveItem (name)); // listed, so the save is a save over
            // The regular file has to go first so that prepare can put its own file or link at
            // exactly that path.
            ASSERT_TRUE (file.deleteFile());
            prepare (file);
            save();
        };
    };
    const auto linkTo = [] (juce::String target) {
        return [target] (const juce::File& file) { ASSERT_TRUE (juce::File (target).createSymbolicLink (file, true)); };
    };
    // The around function gets the failing save as its argument and runs it at the right moment,
    // so it can set up the obstacle before and, where needed, undo it afterwards.
    struct Case { const char* name; std::function<void (std::function<void()>)> around; const char* reason; };
    const Case cases[] = {
        { ".Hidden", [] (auto save) { save(); }, "cannot be used as a file name" },
        { "Read-only", saveAt ("Read-only", [] (const juce::File& file) {
              // On POSIX a rename can replace a read-only file as long as the folder is writable,
              // so mode 0444 alone would not keep these contents; the save has to look at the file
              // and refuse.
              ASSERT_TRUE (file.replaceWithText ("mine"));
              ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0444), 0);
          }), "This file is read-only and is kept as it is" },
        { "Locked", saveAt ("Locked", linkTo (locked.getChildFile ("Mine.kvprs").getFullPathName())), "which cannot be written" },
        { "Dangling", saveAt ("Dangling", linkTo (elsewhere.folder.getChildFile ("gone/Mine.kvprs").getFullPathName())),
          "which does not exist" },
        { "Descriptor", saveAt ("Descriptor", linkTo ("/proc/thread-self/fd/" + juce::String (logFd))), "an open file of the program" },
        { "Full", [] (auto save) { withFullDisk (save); }, "the disk may be full" },
        { "Gone", [folder] (auto save) {
              // Anything left at the target is cleared first so that the move cannot run into it.
              // The folder is moved back right after the save, since the later checks and the
              // fixture's clean-up need it.
              folder.getSiblingFile ("Moved away").deleteRecursively();
              ASSERT_TRUE (folder.moveFileTo (folder.getSiblingFile ("Moved away")));
              save();
              ASSERT_TRUE (folder.getSiblingFile ("Moved away").moveFileTo (folder));
          }, "The folder does not exist" },
    };

    for (auto& c : cases)
    {
        if (juce::String (c.name) == "Locked" && ::geteuid() == 0)
            continue; // root writes into any folder
        c.around ([&] { EXPECT_FALSE (operations.saveItem (c.name)) << c.name; });
        auto* message = operations.getOpenDialog();
        ASSERT_NE (message, nullptr) << c.name;
        EXPECT_TRUE (message->getMessage().contains (c.reason)) << message->getMessage();
        // Only the Full case may blame the disk; with any other cause that hint would send the
        // user looking in the wrong place.
        EXPECT_FALSE (message->getMessage().contains ("disk may be full") && juce::String (c.name) != "Full") << message->getMessage();
        answer (message, AlertWindow::okButton);
    }

    // Checks the targets of the links and not just the messages: a save that followed a link would
    // have changed these files or created the missing folder.
    EXPECT_EQ (folder.getChildFile ("Read-only.kvprs").loadFileAsString(), "mine");
    EXPECT_EQ (locked.getChildFile ("Mine.kvprs").loadFileAsString(), "mine");
    EXPECT_FALSE (elsewhere.folder.getChildFile ("gone").exists());
    EXPECT_EQ (log.loadFileAsString(), "log") << "nothing behind a descriptor is replaced or written into";
    ::close (logFd);
    ::chmod (locked.getFullPathName().toRawUTF8(), 0755);
    ::chmod (folder.getChildFile ("Read-only.kvprs").getFullPathName().toRawUTF8(), 0644);
}

// Closing the browser in mid-import must neither hang nor leave files behind. No messages are
// pumped between the drop and the end, so if the destructor waited for the worker, each would wait
// for the other.
TEST (BrowserOperations, ABrowserDestroyedDuringAnImportDoesNotWaitForIt)
{
    Browser browser;
    TemporaryFolder drop;
    juce::StringArray paths;

    for (auto name : { "One", "Two", "Three" })
    {
        auto file = drop.folder.getChildFile (juce::String (name) + ".kvprs");
        ASSERT_TRUE (file.replaceWithText (browser.user->getCurrentStateText()));
        paths.add (file.getFullPathName());
    }

    // A separate object is used because the fixture's own operations cannot be destroyed early. It
    // shares the editor and the sources but has no callbacks set.
    auto operations = std::make_unique<BrowserOperations> (browser.editor, browser.sources,
                                                           browser.plugin->getTempFolder(), "main preset");
    ASSERT_TRUE (operations->dropFiles (paths));

    // The worker now waits for the message thread, which is busy right here closing the browser.
    operations.reset();
    EXPECT_EQ (browser.filesInFolder(), 0);
}

// Deletes two user items and one factory item in a single call. The factory item is refused and
// reported, and this does not stop the other two or add a second completion.
TEST (BrowserOperations, DeletedItemsLeaveTheFolderTheListAndTheFavouriteAndPinnedTables)
{
    Browser browser;
    auto* user = browser.user;

    for (auto name : { "Del A", "Del B", "Keep C" })
        ASSERT_TRUE (user->saveItem (name));

    for (auto name : { "Del A", "Del B" })
    {
        // Both marks are set on the items to be deleted, so the checks at the end have something
        // to find if the deletion forgets either table.
        user->setFavourite (*user->findItem (name), true);
        user->setPinned (*user->findItem (name), true);
    }

    auto* factoryItem = browser.factory->getItems()[0];
    ASSERT_NE (factoryItem, nullptr);
    browser.operations.deleteItems ({ *user->findItem ("Del A"), *user->findItem ("Del B"), *factoryItem });
    ASSERT_TRUE (browser.finish());

    EXPECT_EQ (browser.completions, 1);
    EXPECT_EQ (user->getItemNames(), juce::StringArray ("Keep C"));
    EXPECT_EQ (browser.filesInFolder(), 1);

    for (auto name : { "Del A", "Del B" })
    {
        // The tables are asked by name, so an entry left behind would still match after its item
        // is gone.
        EXPECT_FALSE (user->getFavourites().contains (name)) << name;
        EXPECT_FALSE (user->getPinned().contains (name)) << name;
    }

    auto* report = browser.operations.getOpenDialog();
    ASSERT_NE (report, nullptr);
    // One refusal is worded in the singular, and reading the name from the factory list again
    // shows that the item is still there.
    EXPECT_EQ (report->getMessage(), "1 item could not be deleted:\n" + browser.factory->getItems()[0]->name);
}

// Every way in has to check for a writable source itself: the dialog does not open, the save
// returns false, and a drop is neither welcomed nor started.
TEST (BrowserOperations, WithoutAWritableSourceNothingIsSavedOrTaken)
{
    Browser browser;
    // Takes the content out of the sources only; the object stays usable, and the test still reads
    // the preset text and the folder from it.
    browser.sources.removeSource (browser.user);
    ASSERT_EQ (browser.sources.getWritableSource(), nullptr);
    TemporaryFolder drop;
    const auto file = drop.folder.getChildFile ("Room.kvprs");
    ASSERT_TRUE (file.replaceWithText (browser.user->getCurrentStateText()));

    browser.operations.showSaveDialog ("Room");
    EXPECT_FALSE (browser.operations.saveItem ("Room"));
    EXPECT_FALSE (browser.operations.isInterestedInFiles ({ file.getFullPathName() }));
    EXPECT_FALSE (browser.operations.dropFiles ({ file.getFullPathName() }));
    EXPECT_EQ (browser.operations.getOpenDialog(), nullptr);
    EXPECT_FALSE (browser.operations.isRunning());
    EXPECT_EQ (browser.filesInFolder(), 0);
}

// The rewrite has two callbacks with different threads: onRewrite runs on the worker, and
// onRewriteFinished back on the message thread, where the interface may be touched.
TEST (BrowserOperations, RewriteWritesEveryItemAgainAndReportsOnBothThreads)
{
    Browser browser;
    auto* user = browser.user;
    ASSERT_TRUE (user->saveItem ("Old Form"));
    const auto file = browser.folder().getChildFile ("Old Form.kvprs");
    // An older writer's line ends.
    ASSERT_TRUE (file.replaceWithText (file.loadFileAsString().replace ("\r\n", "\n")));

    // Both start as false, so a callback that never comes fails the test just like one on the
    // wrong thread.
    bool rewroteOnWorker = false, finishedOnMessageThread = false;
    browser.operations.onRewrite = [&] { rewroteOnWorker = ! juce::MessageManager::getInstance()->isThisTheMessageThread(); };
    browser.operations.onRewriteFinished = [&] { finishedOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread(); };

    browser.operations.rewriteSource (user);
    ASSERT_TRUE (browser.operations.isRunning());
    ASSERT_TRUE (browser.finish());

    EXPECT_TRUE (rewroteOnWorker);
    EXPECT_TRUE (finishedOnMessageThread);
    EXPECT_TRUE (file.loadFileAsString().contains ("\r\n"));
    EXPECT_EQ (browser.busyChanges, juce::Array<bool> (true, false));
}

#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "core/content/ContentItem.h"
#include "core/content/ContentSource.h"
#include "windows/AlertWindow.h"
#include "windows/ProgressAlert.h"

class SourcesManager;

/**
    What the content browser writes to its sources: saving the plug-in's current state as a named
    item (through a name dialog and, for an existing name, a question), importing dropped files,
    deleting items and rewriting a whole source. The last three run on a worker behind a progress
    dialog; everything reports back on the message thread through the callbacks below. Every
    dialog appears in the browser's editor (no modal loop) and is owned here.

    Writes go to the sources panel's writable source (the user's folder). A failed save, and
    files or items that could not be imported or deleted, are told to the user in the editor.

    The import takes the message-manager lock for one file at a time, in the form that gives up
    when the worker is asked to stop, so destroying the browser (which stops and waits for the
    worker) never waits for a worker that waits for the message thread.

    Message thread, except where a callback says otherwise.
*/
class BrowserOperations : public Zunt::AlertWindow::Caller,
                          private ContentSource::Listener
{
public:
    /** browser shows the dialogs; sources gives the writable source; temporaryFolder is where
        the browser exports dragged-out items (drops from there are refused); itemTitle names an
        item in the save dialog's title ("main preset" gives "Save main preset"). */
    BrowserOperations (juce::Component& browser, SourcesManager& sources, const juce::File& temporaryFolder,
                       const juce::String& itemTitle);
    /** Closes the dialogs and stops a running operation, waiting for its worker. */
    ~BrowserOperations() override;

    //==============================================================================================
    /** After a successful save: the browser selects and loads the item once it has rebuilt. */
    std::function<void (const juce::String& name)> onSaved;
    /** After an import, with the names of the new items (maybe none); the browser rebuilds and
        selects them. */
    std::function<void (const juce::StringArray& importedNames)> onImported;
    /** After a delete; the browser rebuilds. */
    std::function<void()> onDeleted;
    /** After a rewrite. */
    std::function<void()> onRewriteFinished;
    /** True just before a worker starts changing item lists, false when it has ended: while busy
        the results list must not touch the items it lists (their pointers may go stale). */
    std::function<void (bool busy)> onBusyChanged;
    /** Worker thread, before a rewrite. */
    std::function<void()> onRewrite;
    /** Worker thread holding the message-manager lock: a dropped file of the second extension;
        true when it was taken in. Unset, such files are reported as not imported. */
    std::function<bool (const juce::File& file)> onOtherFileDropped;

    /** A further extension (with its dot) that drops accept; empty by default, when no further
        files are taken. */
    juce::String secondExtension;

    //==============================================================================================
    /** Asks for a name (proposing defaultName without a leading "*", the modified marker) and
        saves under it, asking first when the name exists. Nothing without a writable source. */
    void showSaveDialog (const juce::String& defaultName);

    /** Saves the current state as name in the writable source, replacing an item of that name.
        A failure is told to the user and leaves an existing file as it was. False when nothing
        was saved. */
    bool saveItem (const juce::String& name);

    /** Whether a drop of these paths would be taken: at least one file from outside the
        temporary folder with the writable source's extension (or the second extension). A name
        without extension (a folder, as a rule) is not taken; dropped beside taken files, it is
        reported with the files that could not be imported. */
    bool isInterestedInFiles (const juce::StringArray& paths) const;

    /** Starts importing the files into the writable source; false without one. */
    bool dropFiles (const juce::StringArray& paths);

    /** Starts deleting the items (copies: the worker needs no pointer into a list). Items that
        cannot be deleted are reported. */
    void deleteItems (const juce::Array<ContentItem>& items);

    /** Starts writing every item of source again in the current document form. */
    void rewriteSource (ContentSource* source);

    /** While an operation runs the browser ignores its sources' change notices; its completion
        rebuilds. */
    bool isRunning() const noexcept { return currentOperation != nullptr; }

    Zunt::ProgressAlert* getCurrentOperation() const noexcept { return currentOperation.get(); }
    /** The save dialog, the overwrite question or a message, whichever is open; else null. */
    Zunt::AlertWindow* getOpenDialog() const noexcept;

    /** At most this many file or item names are listed in a report. */
    static constexpr int maxReportedNames = 10;

    /** Tells the user about files of a desktop drop that were refused before the browser saw
        them (reasons hold why, for each of names), or, with no names, why nothing was imported.
        While the import of the rest of that drop runs, the names join its report. */
    void reportRefusedDrop (const juce::StringArray& names, const juce::StringArray& reasons, const juce::String& whyNothing);

    /** Tells the user that the item could not be loaded, and why when its source knows. */
    void reportLoadFailure (const ContentItem& item);

    /** Tells the user that an edit did not reach these items (their files are kept as they
        were), and why for the first. */
    void reportNotChanged (const juce::Array<ContentItem>& items);

    /** Shows a message over the browser, replacing a message still open. */
    void showMessage (const juce::String& title, const juce::String& message);

    /** The dialogs report here; each is deleted in here. */
    void alertWindowClosed (Zunt::AlertWindow* window, int result) override;

private:
    void contentSourceDeleted (ContentSource& source) override;

    void startOperation (const juce::String& title, Zunt::ProgressAlert::Work work, std::function<void()> completion,
                         ContentSource* source);
    void setBusy (bool busy);
    /** Names the first maxReportedNames of names, each shortened, followed by its reason when
        reasons holds one. */
    void reportFailures (const juce::String& title, const juce::String& noun, const juce::String& what,
                         const juce::StringArray& names, const juce::StringArray& reasons = {});
    ContentSource* getWritableTarget() const;
    juce::StringArray getDropExtensions (ContentSource& source) const;

    juce::Component& browser;
    SourcesManager& sources;
    const juce::File temporaryFolder;
    const juce::String itemTitle;

    std::unique_ptr<Zunt::AlertWindow> saveDialog, overwriteDialog, messageDialog;
    juce::String pendingSaveName;

    /** The source the running operation works on; it is stopped when the source goes away. */
    ContentSource* operationSource = nullptr;
    /** Filled by the worker, read by the completion after the worker has ended. */
    juce::StringArray importedNames, failedNames, failedReasons;
    /** Files of the running import's drop refused before it started, and why; message thread. */
    juce::StringArray refusedBeforeImport, refusedBeforeImportReasons;
    bool importing = false;
    std::unique_ptr<Zunt::ProgressAlert> currentOperation;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrowserOperations)
};

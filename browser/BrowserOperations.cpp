/*
 * Carries out the browser's writes. A save runs on the message thread: the name dialog's answer
 * arrives in alertWindowClosed, which saves at once or first opens the overwrite question. Import,
 * delete and rewrite each hand a work and a completion function to startOperation, which runs the
 * work behind a progress dialog. The worker collects names and reasons in members that the
 * completion turns into one report, so those lists are cleared only after a previous worker has
 * stopped. The source in use is listened to meanwhile, so that the worker can be stopped before
 * the source goes.
 */
#include "browser/BrowserOperations.h"

#include "browser/FileNameInputFilter.h"
#include "browser/SourcesManager.h"
#include "core/content/DirectoryContent.h"
#include "core/content/ImportBatch.h"
#include "core/content/SafeFileName.h"
#include "core/xml/SafeFile.h"
#include "windows/InputTextWindow.h"

#include <utility>

namespace
{
    /** A name of at most 64 characters, else its first 63 and "...". */
    juce::String shortened (const juce::String& name)
    {
        // Bounds the text of the dialogs: 64 characters stay whole, while 65 become 63 and three
        // dots.
        return name.length() <= 64 ? name : name.substring (0, 63) + "...";
    }

    /** An empty extension matches nothing: otherwise every folder and every file without an
        extension would count as an item file. */
    bool matchesExtension (const juce::File& file, const juce::String& extension)
    {
        // The whole end of the file name is compared, so an extension has to be given with its
        // dot, and upper or lower case makes no difference.
        return extension.isNotEmpty() && file.getFileName().endsWithIgnoreCase (extension);
    }

    bool matchesAnyExtension (const juce::File& file, const juce::StringArray& extensions)
    {
        for (auto& extension : extensions)
            if (matchesExtension (file, extension))
                return true;

        return false;
    }

    // Empty entries are dropped, so ";.a;.b" gives two extensions. getDropExtensions relies on
    // this when it puts an unset secondExtension in front of the separator.
    juce::StringArray splitExtensions (const juce::String& list)
    {
        juce::StringArray extensions;
        extensions.addTokens (list, ";", {});
        extensions.removeEmptyStrings();
        return extensions;
    }
}

BrowserOperations::BrowserOperations (juce::Component& browserToUse, SourcesManager& sourcesToUse,
                                      const juce::File& temporaryFolderToUse, const juce::String& itemTitleToUse)
    : browser (browserToUse),
      sources (sourcesToUse),
      temporaryFolder (temporaryFolderToUse),
      itemTitle (itemTitleToUse)
{
}

BrowserOperations::~BrowserOperations()
{
    // The dialogs go first, while everything an answer would touch still exists.
    saveDialog.reset();
    overwriteDialog.reset();
    messageDialog.reset();

    // Stops the worker and waits for it; the worker gives up its wait for the message thread.
    currentOperation.reset();

    // An operation cut short here has not reached the finish step that clears operationSource, so
    // the source may still hold this object as a listener. The worker has ended by now and needs
    // no more notice of the source's end.
    if (operationSource != nullptr)
        operationSource->removeListener (this);
}

// The progress dialog is not among these; getCurrentOperation gives that one. On the way from the
// name dialog to the overwrite question the first is reset before the second opens, so the order
// of the tests matters only when a message is open as well.
Zunt::AlertWindow* BrowserOperations::getOpenDialog() const noexcept
{
    if (saveDialog != nullptr)
        return saveDialog.get();

    if (overwriteDialog != nullptr)
        return overwriteDialog.get();

    return messageDialog.get();
}

// Stricter than the panel's choice, as the source itself must say that it can be written. Drops
// use this; saving takes the panel's source directly and explains a failure to the user.
ContentSource* BrowserOperations::getWritableTarget() const
{
    auto* source = sources.getWritableSource();
    return source != nullptr && source->isWritable() ? source : nullptr;
}

//==================================================================================================
void BrowserOperations::showSaveDialog (const juce::String& defaultName)
{
    if (sources.getWritableSource() == nullptr)
        return;

    // One star is taken off and no more: "*Lead" is proposed as "Lead", "**Lead" as "*Lead".
    const auto initial = defaultName.startsWithChar ('*') ? defaultName.substring (1) : defaultName;
    // The call returns while the dialog is open; the answer comes later through alertWindowClosed.
    // The name filter is made for the extensions of the source that is writable now.
    saveDialog = Zunt::InputTextWindow::show (this, "Save " + itemTitle, "Enter name:", initial, {},
                                              "File already exists.", false,
                                              new FileNameInputFilter (sources.getWritableSource()->getFileExtensions()), &browser);
}

bool BrowserOperations::saveItem (const juce::String& name)
{
    auto* source = sources.getWritableSource();

    if (source == nullptr)
        return false;

    // onSaved runs before the return and only on success, so the owner can note the name to
    // select.
    if (source->saveItem (name))
    {
        if (onSaved)
            onSaved (name);

        return true;
    }

    // The user must know that the sound was not kept; the safe writer left an existing file as it was.
    juce::String message = "'" + shortened (name) + "' could not be saved.";

    // The reasons are tried from the most specific to the most general: an unusable name, then the
    // source's own refusal, then the state of the file on disk. The last needs a DirectoryContent,
    // since it asks for a file path; another kind of source gets the plain message.
    if (! isSafeFileName (name))
        message << "\nThe name cannot be used as a file name (it is empty, starts with a dot or holds a slash).";
    else if (const auto why = source->describeRefusedEdit (name); why.isNotEmpty())
        message << "\n" << why;
    else if (auto* directory = dynamic_cast<DirectoryContent*> (source))
        message << "\n" << describeWriteFailure (directory->getItemFile (name));

    showMessage ("Save failed", message);
    return false;
}

void BrowserOperations::alertWindowClosed (Zunt::AlertWindow* window, int result)
{
    // Without this test a null window would equal the null pointer of an unopened dialog and be
    // handled as the save dialog's answer.
    if (window == nullptr)
        return;

    if (window == saveDialog.get())
    {
        // The text has to be copied before the reset, which destroys the dialog that holds it. The
        // source is looked up again because it may have changed while the dialog was open.
        const auto name = static_cast<Zunt::InputTextWindow*> (window)->getText();
        saveDialog.reset();
        auto* source = sources.getWritableSource();

        if (result != Zunt::AlertWindow::okButton || source == nullptr)
            return;

        if (source->findItem (name) != nullptr)
        {
            // The answer to the question comes in a later call, so the name has to outlive this
            // one.
            pendingSaveName = name;
            overwriteDialog = Zunt::AlertWindow::showQuestion (
                this, "Overwrite confirmation",
                "'" + shortened (name) + "'  already exists.\nDo you want to overwrite it?", &browser);
        }
        else
        {
            saveItem (name);
        }
    }
    else if (window == overwriteDialog.get())
    {
        overwriteDialog.reset();

        if (sources.getWritableSource() == nullptr)
            return;

        // Refusing to overwrite leads back to the name dialog with the same name filled in, so the
        // user can alter it instead of starting over.
        if (result == Zunt::AlertWindow::okButton)
            saveItem (pendingSaveName);
        else
            showSaveDialog (pendingSaveName);
    }
    else if (window == currentOperation.get())
    {
        // isRunning tests this pointer, so the reset also ends the running state.
        currentOperation.reset();
    }
    else if (window == messageDialog.get())
    {
        messageDialog.reset();
    }
}

//==================================================================================================
juce::StringArray BrowserOperations::getDropExtensions (ContentSource& source) const
{
    // With ".a" as secondExtension and ".b;.c" from the source, the joined text ".a;.b;.c" gives
    // three extensions.
    const auto own = source.getFileExtensions();
    return splitExtensions (secondExtension + ";" + own);
}

bool BrowserOperations::isInterestedInFiles (const juce::StringArray& paths) const
{
    auto* source = getWritableTarget();

    if (source == nullptr)
        return false;

    const auto extensions = getDropExtensions (*source);

    // One fitting path is enough, and the judgement rests on names alone. A folder called like an
    // item file passes here and is refused by dropFiles, which looks at the disk.
    for (auto& path : paths)
    {
        const juce::File file (path);

        if (! file.isAChildOf (temporaryFolder) && matchesAnyExtension (file, extensions))
            return true;
    }

    return false;
}

bool BrowserOperations::dropFiles (const juce::StringArray& paths)
{
    auto* source = getWritableTarget();

    if (source == nullptr)
        return false;

    // Worked out before the worker starts and captured by value, as are the paths, so the worker
    // does not depend on the caller's array.
    const auto ownExtensions = splitExtensions (source->getFileExtensions());

    auto work = [this, source, paths, ownExtensions] (juce::Atomic<float>& progress)
    {
        progress = 0.0f;
        const auto count = paths.size();
        // Reads the names of the source's items and files once, not once per file.
        ContentSource::ImportBatch batch (*source);

        for (int i = 0; i < count; ++i)
        {
            // Set before the file is handled: the first of four files shows 0.25 and the last
            // shows 1 while still being imported. Without paths the loop body is not entered, so
            // count is not a divisor of zero.
            progress = (float) (i + 1) / (float) count;
            const juce::File file (paths[i]);

            // Our own exports dragged back in: they are items already.
            if (file.isAChildOf (temporaryFolder))
                continue;

            // One file at a time, so the message thread (and the progress bar) keeps running in
            // between; not gained means the dialog is being closed: stop.
            const juce::MessageManagerLock lock (juce::Thread::getCurrentThread());

            if (! lock.lockWasGained())
                return;

            bool taken = false;
            juce::String why;

            // A folder is no item, whatever its name; neither is a path gone since the drop.
            if (! file.existsAsFile())
                why = file.isDirectory() ? "a folder" : "not found";
            else if (matchesAnyExtension (file, ownExtensions))
            {
                // An empty result means refusal, with the reason in why. Otherwise the name
                // returned by the batch is kept, as that is the one to look up and select
                // afterwards.
                const auto name = batch.importFile (file, &why);
                taken = name.isNotEmpty();

                if (taken)
                    importedNames.add (name);
            }
            else if (matchesExtension (file, secondExtension) && onOtherFileDropped)
            {
                // The reason is filled in beforehand and read only if the callback did not take
                // the file.
                taken = onOtherFileDropped (file);
                why = "could not be read";
            }
            else
                why = "not a file that is imported here";

            if (! taken)
            {
                // Names and reasons are added in pairs, so that the same index fits both in the
                // report.
                failedNames.add (file.getFileName());
                failedReasons.add (why);
            }
        }
    };

    auto completion = [this]
    {
        setBusy (false);
        // Copied to a local so that the callback's argument survives even if the callback leads to
        // startOperation, which clears the member.
        const auto names = importedNames;
        importedNames.clear();

        if (onImported)
            onImported (names);

        // The files of the drop refused before the import come first, as they came first.
        importing = false;
        // Exchanging empties the members while taking their content, so the names cannot turn up
        // in a later report. They are put before the worker's failures, and both lists of each
        // pair are joined in the same order.
        auto failed = std::exchange (refusedBeforeImport, {});
        auto reasons = std::exchange (refusedBeforeImportReasons, {});
        failed.addArray (failedNames);
        reasons.addArray (failedReasons);
        reportFailures ("Import", "file", "could not be imported", failed, reasons);
    };

    startOperation ("Import in Progress", std::move (work), std::move (completion), source);
    // Has to follow startOperation, which resets the flag. From here on reportRefusedDrop can add
    // its names to this import's report.
    importing = true;
    return true;
}

// An item without a source counts as not deleted and is reported by name. An empty list still goes
// through the worker and ends in onDeleted, with no source to listen to.
void BrowserOperations::deleteItems (const juce::Array<ContentItem>& items)
{
    auto work = [this, items] (juce::Atomic<float>& progress)
    {
        progress = 0.0f;

        for (int i = 0; i < items.size(); ++i)
        {
            // Asked between items, so a deletion that has begun is completed and the stop takes
            // effect before the next one.
            if (juce::Thread::currentThreadShouldExit())
                return;

            progress = (float) (i + 1) / (float) items.size();
            const auto& item = items.getReference (i);

            // removeItem takes the message-manager lock itself, only around the tables.
            if (item.source == nullptr || ! item.source->removeItem (item.name))
                failedNames.add (item.name);
        }
    };

    auto completion = [this]
    {
        setBusy (false);

        if (onDeleted)
            onDeleted();

        reportFailures ("Delete", "item", "could not be deleted", failedNames);
    };

    startOperation ("Delete in Progress", std::move (work), std::move (completion),
                    items.isEmpty() ? nullptr : items.getReference (0).source);
}

void BrowserOperations::rewriteSource (ContentSource* source)
{
    // With no source nothing starts, and neither onRewrite nor onRewriteFinished is called.
    if (source == nullptr)
        return;

    auto work = [this, source] (juce::Atomic<float>& progress)
    {
        if (onRewrite)
            onRewrite();

        // The source gets the atomic value itself and moves the progress bar from inside its own
        // loop.
        source->rewriteAll (progress.value);
    };

    auto completion = [this]
    {
        setBusy (false);

        if (onRewriteFinished)
            onRewriteFinished();
    };

    startOperation ("Rewrite in Progress", std::move (work), std::move (completion), source);
}

void BrowserOperations::startOperation (const juce::String& title, Zunt::ProgressAlert::Work work,
                                        std::function<void()> completion, ContentSource* source)
{
    // A previous dialog still referenced is replaced; its worker is stopped first.
    currentOperation.reset();

    // A replaced operation may not have run its finish step, so its source can still be registered
    // here.
    if (operationSource != nullptr)
        operationSource->removeListener (this);

    // The worker writes these lists without a lock, so they may be cleared only now that the
    // previous worker has been stopped.
    importedNames.clear();
    failedNames.clear();
    failedReasons.clear();
    refusedBeforeImport.clear();
    refusedBeforeImportReasons.clear();
    importing = false;
    operationSource = source;

    if (operationSource != nullptr)
        operationSource->addListener (this);

    setBusy (true);

    // Wraps the completion so that the source is let go first. If the source is deleted during the
    // completion, contentSourceDeleted finds no match and leaves the ending operation alone.
    auto finish = [this, completion = std::move (completion)]
    {
        if (operationSource != nullptr)
            operationSource->removeListener (this);

        operationSource = nullptr;
        completion();
    };

    // Comes last because the worker uses the lists, the listener registration and the busy state
    // set up above.
    currentOperation = std::make_unique<Zunt::ProgressAlert> (std::move (work), std::move (finish), this, title, &browser);
}

void BrowserOperations::contentSourceDeleted (ContentSource& source)
{
    // Notices from a source that the current operation does not use are ignored.
    if (&source != operationSource)
        return;

    // The plug-in replaces the source under a running operation: stop the worker before the
    // source is gone. The browser rebuilds from the sources panel's notice.
    operationSource = nullptr;
    importing = false;
    // The worker is stopped before busy turns false, so the results list does not return to its
    // items while they are still being changed.
    currentOperation.reset();
    setBusy (false);
}

void BrowserOperations::setBusy (bool busy)
{
    if (onBusyChanged)
        onBusyChanged (busy);
}

//==================================================================================================
void BrowserOperations::showMessage (const juce::String& title, const juce::String& message)
{
    messageDialog = Zunt::AlertWindow::showMessage (this, title, message, &browser);
}

void BrowserOperations::reportRefusedDrop (const juce::StringArray& names, const juce::StringArray& reasons,
                                           const juce::String& whyNothing)
{
    // With neither names nor an explanation nothing is shown.
    if (names.isEmpty())
    {
        if (whyNothing.isNotEmpty())
            showMessage ("Import", whyNothing);
        return;
    }

    // There is one message dialog, so a message shown now would be replaced by the import's own
    // report; the names wait for that report instead. The flag tells an import from a running
    // delete or rewrite.
    if (importing && isRunning())
    {
        refusedBeforeImport.addArray (names);
        refusedBeforeImportReasons.addArray (reasons);
        return;
    }

    reportFailures ("Import", "file", "could not be imported", names, reasons);
}

void BrowserOperations::reportLoadFailure (const ContentItem& item)
{
    juce::String message = "'" + shortened (item.name) + "' could not be loaded; the sound and its name stay as they were.";

    if (item.source != nullptr)
        if (const auto why = item.source->describeUnreadableItem (item.name); why.isNotEmpty())
            message << "\n" << why;

    showMessage ("Load failed", message);
}

void BrowserOperations::reportNotChanged (const juce::Array<ContentItem>& items)
{
    if (items.isEmpty())
        return;

    // Why the first one failed stands for the others: usually they share a cause.
    const auto& first = items.getReference (0);
    auto why = first.source != nullptr ? first.source->describeUnreadableItem (first.name) : juce::String();

    // An unreadable file explains the failure best and is asked about first. A readable one leads
    // to the question of whether the source refused the edit.
    if (why.isNotEmpty())
        why = "Its file cannot be read and is kept as it is.\n" + why;
    else if (first.source != nullptr)
        why = first.source->describeRefusedEdit (first.name); // it reads, but would not with the edit

    // The disk is looked at only when the source itself gave no reason.
    if (why.isEmpty())
        if (auto* directory = dynamic_cast<DirectoryContent*> (first.source))
            why = describeWriteFailure (directory->findItemFile (first.name));

    juce::String message;

    // The plural uses the last word of itemTitle: with "main preset" and three items the text
    // starts "3 presets were not changed". A title of one word is taken whole.
    if (items.size() == 1)
        message << "'" << shortened (first.name) << "' was not changed.";
    else
        message << items.size() << " " << itemTitle.fromLastOccurrenceOf (" ", false, false) << "s were not changed, among them '"
                << shortened (first.name) << "'.";

    showMessage ("Save failed", message + "\n" + why);
}

void BrowserOperations::reportFailures (const juce::String& title, const juce::String& noun,
                                        const juce::String& what, const juce::StringArray& names,
                                        const juce::StringArray& reasons)
{
    if (names.isEmpty())
        return;

    juce::String message;
    // Gives "1 file could not be imported:" for one name and "3 files could not be imported:" for
    // three.
    message << names.size() << " " << noun << (names.size() == 1 ? " " : "s ") << what << ":";

    // Reading a StringArray past its end gives an empty string, so a caller such as deleteItems
    // may leave the reasons out.
    for (int i = 0; i < juce::jmin (names.size(), maxReportedNames); ++i)
    {
        message << "\n" << shortened (names[i]);
        if (reasons[i].isNotEmpty())
            message << " (" << reasons[i] << ")";
    }

    // With 13 names, ten are listed and the last line says "... and 3 more".
    if (names.size() > maxReportedNames)
        message << "\n... and " << (names.size() - maxReportedNames) << " more";

    showMessage (title, message);
}

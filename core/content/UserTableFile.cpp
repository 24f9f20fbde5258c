#include "core/content/UserTableFile.h"

#include "core/content/XmlFiles.h"
#include "core/xml/InterProcessFileLock.h"

template <typename Change>
UserTableFile<Change>::UserTableFile (bool useTable, const juce::File& tableFile)
    : enabled (useTable), file (tableFile) {}

template <typename Change>
UserTableFile<Change>::~UserTableFile()
{
    cancelPendingUpdate();
}

template <typename Change>
void UserTableFile<Change>::recordChange (const juce::String& name, const Change& change)
{
    unsavedChanges[name] = change;
    triggerAsyncUpdate();
}

template <typename Change>
bool UserTableFile<Change>::save()
{
    if (! enabled || file == juce::File())
        return false;

    // Another instance may have written the file since this one read it: only this instance's
    // own edits go on top of the file's current content, so neither overwrites the other's. The
    // lock keeps other processes (and instances) from writing between this read and write.
    const InterProcessFileLock lock (file);

    if (! lock.isLocked())
        return failSave (file.getParentDirectory().isDirectory() ? "Another program kept the file locked:\n" + file.getFullPathName()
                                                                 : describeWriteFailure (file));

    juce::ValueTree current;

    // An empty file (a write cut short long ago) holds nothing to keep; any other file that
    // cannot be read may hold the user's marks in a form a later version reads.
    if (file.existsAsFile() && file.getSize() > 0)
    {
        auto parsed = UntrustedXml::parseFile (file);

        if (parsed.element == nullptr)
            return failSave ("The file could not be read, so it is kept as it is:\n" + file.getFullPathName() + "\n"
                             + parsed.error);

        current = juce::ValueTree::fromXml (*parsed.element);
    }

    if (const auto written = XmlFiles::writeTree (file, mergeEdits (current)); written.failed())
        return failSave (written.getErrorMessage());

    unsavedChanges.clear();
    prunedNames.clear();
    return true;
}

template <typename Change>
bool UserTableFile<Change>::failSave (const juce::String& why)
{
    if (onSaveFailed)
        onSaveFailed (why);

    return false;
}

template <typename Change>
bool UserTableFile<Change>::saveIfChanged()
{
    if (unsavedChanges.empty())
        return true;

    cancelPendingUpdate();
    return save();
}

template <typename Change>
void UserTableFile<Change>::handleAsyncUpdate()
{
    save();
    savedAsynchronously();
}

template class UserTableFile<bool>;
template class UserTableFile<juce::StringArray>;

#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <map>

/** The save life cycle the user's tables of a content source share (favourites, tags): edits are
    kept per name until written; a change schedules one asynchronous save on the message thread;
    a save writes this instance's edits on top of the file's current content under the
    inter-process lock, so a second instance's edits of other names survive.

    Change is what an edit records for a name (a membership, a tag list). Message thread (or a
    worker holding the message-manager lock).
*/
template <typename Change>
class UserTableFile : private juce::AsyncUpdater
{
public:
    /** Writes this instance's edits since its last save on top of the file's current content.
        False when the table is off, has no file or writing failed (the previous file then stays
        as it was, the edits stay unsaved). A file that is there but cannot be read (damaged, not
        a regular file, too large) is never written over: its content would be lost. */
    bool save();

    /** Told on the saving thread whenever a save of this instance's edits failed, with a
        sentence for the user saying why and where. */
    std::function<void (const juce::String& why)> onSaveFailed;

    /** Saves now only when this instance has edits that are not yet written; message thread. */
    bool saveIfChanged();

    bool hasUnsavedChanges() const noexcept { return ! unsavedChanges.empty(); }

    const juce::File& getFile() const noexcept { return file; }

protected:
    UserTableFile (bool enabled, const juce::File& file);
    ~UserTableFile() override;

    /** The file's table with prunedNames and unsavedChanges applied, as the tree to write. */
    virtual juce::ValueTree mergeEdits (const juce::ValueTree& fileTree) const = 0;

    /** Called on the message thread after each asynchronous save. */
    virtual void savedAsynchronously() {}

    /** Records an edit and schedules the save. */
    void recordChange (const juce::String& name, const Change& change);

    /** Forgets edits not yet written (a load: the file wins over them). */
    void forgetUnsavedChanges() { unsavedChanges.clear(); }

    const bool enabled;
    const juce::File file;
    // Edits since the last successful save.
    std::map<juce::String, Change> unsavedChanges;
    // Names of the file whose items were gone at the last load.
    juce::StringArray prunedNames;

private:
    void handleAsyncUpdate() override;
    bool failSave (const juce::String& why);

    JUCE_DECLARE_NON_COPYABLE (UserTableFile)
};

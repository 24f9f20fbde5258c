#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <map>

/** The tags a user gave to the items of a read-only content source, kept in the source's
    ".tagging" file because the items themselves cannot be written. Item names are compared exactly.

    Changed on the message thread (or by a worker holding the message-manager lock); a change is
    saved asynchronously on the message thread, several changes giving one write.
*/
class UserTagging : private juce::AsyncUpdater
{
public:
    /** enabled is the owning source's use of tagging: without it nothing is read or written.
        file may be empty for a source that keeps no tagging file. */
    UserTagging (bool enabled, const juce::File& file);
    ~UserTagging() override;

    /** Replaces the table with the file's content (a missing or damaged file gives an empty
        table) and forgets edits not yet written; when names is not empty, entries for other names
        are dropped, and leave the file at the next save. */
    void load (const juce::StringArray& names);

    /** The item's user tags, or none. */
    juce::StringArray getTags (const juce::String& name) const;

    /** Stores the item's tags (none removes its entry) and schedules a save. */
    void setTags (const juce::String& name, const juce::StringArray& tags);

    /** The names that have an entry, in natural order ignoring case. */
    juce::StringArray getNames() const;

    /** Writes this instance's edits since its last save on top of the file's current content,
        so a second instance's edits of other items survive. False when tagging is off, there is
        no file or writing failed (the previous file then stays as it was, the edits stay unsaved). */
    bool save();

    /** Saves now only when this instance has edits that are not yet written; message thread. */
    bool saveIfChanged();

    bool hasUnsavedChanges() const noexcept { return ! unsavedChanges.empty(); }

    /** The table as the ".tagging" document's root. */
    juce::ValueTree createTree() const;

    const juce::File& getFile() const noexcept { return file; }

private:
    using Entries = std::map<juce::String, juce::StringArray>;

    void handleAsyncUpdate() override;
    static juce::ValueTree createTreeFor (const Entries& entries);
    Entries readFile() const;
    void applyUnsavedChanges (Entries& entries) const;

    const bool enabled;
    const juce::File file;
    juce::HashMap<juce::String, juce::StringArray> table { 101 };
    // Edits since the last successful save; no tags means the entry was removed.
    Entries unsavedChanges;
    // Entries of the file whose items were gone at the last load.
    juce::StringArray prunedNames;

    JUCE_DECLARE_NON_COPYABLE (UserTagging)
};

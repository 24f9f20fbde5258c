#pragma once

#include "core/content/UserTableFile.h"

#include <map>

/** The tags a user gave to the items of a read-only content source, kept in the source's
    ".tagging" file because the items themselves cannot be written. Item names are compared exactly.

    Changed on the message thread (or by a worker holding the message-manager lock); a change is
    saved asynchronously on the message thread, several changes giving one write.
*/
class UserTagging : public UserTableFile<juce::StringArray>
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

    /** The table as the ".tagging" document's root. */
    juce::ValueTree createTree() const;


private:
    using Entries = std::map<juce::String, juce::StringArray>;

    juce::ValueTree mergeEdits (const juce::ValueTree& fileTree) const override;
    static juce::ValueTree createTreeFor (const Entries& entries);
    static Entries readEntries (const juce::ValueTree& root);

    juce::HashMap<juce::String, juce::StringArray> table { 101 }; // edits with no tags remove the entry

    JUCE_DECLARE_NON_COPYABLE (UserTagging)
};

#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <map>

/** A named set of item names of one content source: its favourites (kept in the source's
    ".favorites" file) or its pinned items (kept only in the plug-in state). Names are compared
    exactly.

    Changed on the message thread (or by a worker holding the message-manager lock); a change is
    saved asynchronously on the message thread, several changes giving one write, and onChange is
    called after it.
*/
class UserAttributes : private juce::AsyncUpdater
{
public:
    /** enabled is the owning source's use of attributes: without it the set stays empty and no file
        is read or written. file is empty for a set that lives only in the plug-in state. */
    UserAttributes (bool enabled, const juce::String& setName, const juce::File& file);
    ~UserAttributes() override;

    /** Called on the message thread after each asynchronous save. */
    std::function<void()> onChange;

    bool contains (const juce::String& name) const;

    /** Adds (true) or removes (false) the name and schedules a save. */
    void set (const juce::String& name, bool isMember);

    /** Moves a member to a new name (a rename of its item) and schedules a save. */
    void rename (const juce::String& oldName, const juce::String& newName);

    /** Removes the name (its item was deleted) and schedules a save. */
    void remove (const juce::String& name);

    /** The members in natural order ignoring case. */
    juce::StringArray getNames() const;

    /** The set as a "UserAttributes" tree, as written to its file and the plug-in state. */
    juce::ValueTree createTree() const;

    /** Replaces the set with the items of a "UserAttributes" tree (anything else empties it); when
        names is not empty, members that are not among them are dropped. */
    void readTree (const juce::ValueTree& tree, const juce::StringArray& names);

    /** readTree from the file (a missing or damaged file empties the set); forgets edits not yet
        written. Names dropped for not being among names leave the file at the next save. */
    void load (const juce::StringArray& names);

    /** Writes this instance's edits since its last save on top of the file's current content,
        so a second instance's edits of other names survive. False when the set has no file or
        writing failed (the previous file then stays as it was, the edits stay unsaved). */
    bool save();

    /** Saves now only when this instance has edits that are not yet written; message thread. */
    bool saveIfChanged();

    bool hasUnsavedChanges() const noexcept { return ! unsavedChanges.empty(); }

    const juce::String& getName() const noexcept { return setName; }
    const juce::File& getFile() const noexcept { return file; }

private:
    void handleAsyncUpdate() override;
    juce::ValueTree createTreeFor (const juce::StringArray& names) const;
    static juce::StringArray readMembers (const juce::ValueTree& tree);

    const bool enabled;
    const juce::String setName;
    const juce::File file;
    juce::HashMap<juce::String, bool> members { 101 };
    // Edits since the last successful save: true added, false removed.
    std::map<juce::String, bool> unsavedChanges;
    // Members of the file whose items were gone at the last load.
    juce::StringArray prunedNames;

    JUCE_DECLARE_NON_COPYABLE (UserAttributes)
};

#pragma once

#include "core/content/UserTableFile.h"

#include <functional>

/** A named set of item names of one content source: its favourites (kept in the source's
    ".favorites" file) or its pinned items (kept only in the plug-in state). Names are compared
    exactly.

    Changed on the message thread (or by a worker holding the message-manager lock); a change is
    saved asynchronously on the message thread, several changes giving one write, and onChange is
    called after it.
*/
class UserAttributes : public UserTableFile<bool>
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

    const juce::String& getName() const noexcept { return setName; }

private:
    juce::ValueTree mergeEdits (const juce::ValueTree& fileTree) const override;
    void savedAsynchronously() override;
    juce::ValueTree createTreeFor (const juce::StringArray& names) const;
    static juce::StringArray readMembers (const juce::ValueTree& tree);

    const juce::String setName;
    juce::HashMap<juce::String, bool> members { 101 }; // edits record true added, false removed

    JUCE_DECLARE_NON_COPYABLE (UserAttributes)
};

#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "core/content/AsyncNotification.h"
#include "core/content/ContentItem.h"
#include "core/content/TagGroup.h"
#include "core/content/UserAttributes.h"
#include "core/content/UserTagging.h"

#include <atomic>
#include <functional>
#include <optional>

class ContentHost;

/**
    One place from which content items of one content type come: a user folder (DirectoryContent)
    or a factory package (PackageContent). The content type is also the preset slot into which the
    items load.

    Threads: construction, rescans, queries, the change callbacks and the saves of the tables run
    on the message thread. The browser's worker thread runs removeItem, importFile (holding the
    message-manager lock) and rewriteAll. A host thread restoring the plug-in state may call
    containsItem, getItemCopy and loadItem. Every read and every change of the item list holds
    the list lock.

    Item names are compared ignoring case when items are looked up, created, imported or renamed;
    the favourites, pinned and tagging tables compare them exactly. Pointers to items stay valid
    only until the next addition, removal or refresh.
*/
class ContentSource
{
public:
    using UserTagging = ::UserTagging;
    using UserAttributes = ::UserAttributes;

    /** Whoever lists the source (a browser's sources panel, its operations) hears here that the
        source is going away (the plug-in replaces its sources or is destroyed), so it lets go of
        the source and of every pointer into its items first. Called from the destructor on the
        thread that deletes the source (the message thread): only the identity and name of the
        source may be used in there. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void contentSourceDeleted (ContentSource& source) = 0;

        /** A save of the user's favourites or tags of this source failed: message says what was
            not kept, why and where, for the user. On the thread that saved (the message thread,
            or a worker holding the message-manager lock). */
        virtual void contentSourceSaveFailed (ContentSource& /*source*/, const juce::String& /*message*/) {}
    };

    ContentSource (ContentHost& host, const juce::String& name, int contentType,
                   bool readOnly, bool useTagging, bool useAttributes);

    /** Writes the tables that this instance changed and has not saved yet, so neither an edit
        still waiting for its asynchronous save nor another instance's edits are lost. */
    virtual ~ContentSource();

    //==============================================================================================
    // Behaviour of the kind of source; the defaults answer false or empty.
    virtual bool isWritable() { return false; }
    virtual juce::String getFileExtensions() { return {}; }
    virtual juce::String getDefaultItemDescription() { return {}; }
    virtual bool isEditable() { return ! readOnly; }
    virtual juce::StringArray getAllTags() { return {}; }
    /** Why the source offers nothing although it should (a refused package), in words for its
        user; empty when there is nothing to say. */
    virtual juce::String getProblem() const { return {}; }
    /** Rebuilds the item list; without force, nothing once the source was scanned. */
    virtual void refresh (bool force) = 0;
    virtual bool loadItemIntoPlugin (const ContentItem&) { return false; }
    virtual bool loadItemFromText (const juce::String& /*xmlText*/) { return false; }
    virtual bool writeItemTags (const juce::String& /*name*/, const juce::StringArray&) { return false; }
    virtual bool writeItemAuthor (const juce::String& /*name*/, const juce::String&) { return false; }
    virtual bool writeItemDescription (const juce::String& /*name*/, const juce::String&) { return false; }
    virtual bool renameItemFile (const juce::String& /*oldName*/, const juce::String& /*newName*/) { return false; }
    virtual bool deleteItemFile (const ContentItem&) { return false; }
    virtual bool createItemFile (const juce::String& /*name*/) { return false; }
    virtual bool overwriteItemFile (const juce::String& /*name*/) { return false; }
    virtual bool importItemFile (const juce::File& /*sourceFile*/, const juce::String& /*name*/) { return false; }
    /** As importItemFile, for a name that the caller found free among the items and among the
        names of getNamesOfItemFiles, so only what may have changed since is checked again. */
    virtual bool importItemFileUnderFreeName (const juce::File& sourceFile, const juce::String& itemName)
    {
        return importItemFile (sourceFile, itemName);
    }
    /** The names (without extension) of the files that items of this source would be written to
        and that exist now, read in one pass; none for a source without files. */
    virtual juce::StringArray getNamesOfItemFiles() { return {}; }
    virtual juce::File exportItemToFolder (const juce::String& /*name*/, const juce::File& /*folder*/) { return {}; }
    virtual juce::String getItemText (const juce::String& /*name*/) { return {}; }
    /** The slot's current state as "Preset" text. */
    virtual juce::String getCurrentStateText() { return {}; }
    virtual bool rewriteItem (const juce::String& /*name*/) { return false; }
    /** Why the item's file cannot be read as a whole, as a sentence for the user; empty when it
        can (or the source reads no files). Loads and edits of such an item are refused. */
    virtual juce::String describeUnreadableItem (const juce::String& /*name*/) { return {}; }
    /** Why the last save of the item, or edit of its tags, author or description, was not
        written although its file reads (the file would have become one the reader refuses, or its
        target may not be written), as a sentence for the user; empty when it was written. */
    virtual juce::String describeRefusedEdit (const juce::String& /*name*/) { return {}; }

    //==============================================================================================
    // Queries. Each reads the list under the list lock; a returned pointer stays valid only until
    // the next change of the list, so a thread other than the message thread uses it only while it
    // holds getLock() (or asks for a copy).
    /** The first item whose name equals name ignoring case; null for an empty name. */
    ContentItem* findItem (const juce::String& name);
    /** Whether findItem would find an item; any thread. */
    bool containsItem (const juce::String& name);
    /** A copy of the item findItem would find; any thread. */
    std::optional<ContentItem> getItemCopy (const juce::String& name);
    juce::StringArray getItemNames() const;
    juce::Array<ContentItem*> getItems();
    /** Copies of the items, made under the list lock; any thread. */
    juce::Array<ContentItem> getItemCopies() const;
    juce::StringArray getAllTagsWithUserTags() const;
    /** The items that pass the search text (ignoring case), the favourite and pinned switches and
        every tag group that has tags; an inactive source gives none. */
    juce::Array<ContentItem*> filter (const juce::Array<TagGroup>& groups, const juce::String& searchText,
                                      bool onlyFavourites, bool onlyPinned);

    /** Message thread: refreshes the list, then re-applies tags, favourites and pinned marks and
        calls onChange. */
    void rescan (bool force);

    //==============================================================================================
    // Item operations; each successful change posts the change notice.
    bool loadItem (const juce::String& name);
    /** Saves the slot's current state under name, overwriting an item of that name (ignoring
        case). A name that is not a safe file name is refused. */
    bool saveItem (const juce::String& name);
    /** Imports a file under its own name, made unique ignoring case; returns the name used, or an
        empty string when refused. Worker thread under the message-manager lock, or message thread.
        Many files go through an ImportBatch instead: each call here reads every name again. */
    juce::String importFile (const juce::File& file);

    class ImportBatch;
    juce::File exportItem (const juce::String& name, const juce::File& folder);
    /** Refuses unsafe names, an existing other item's name and read-only sources. No notice. */
    bool renameItem (const juce::String& oldName, const juce::String& newName);
    /** Removes the file and the item; the favourites and pinned tables change under the
        message-manager lock when called from a worker, so the message thread must keep running
        its loop while it waits for a worker doing this. */
    bool removeItem (const juce::String& name);
    bool setItemTags (const juce::String& name, const juce::StringArray& tags);
    bool setItemAuthor (const juce::String& name, const juce::String& author);
    bool setItemDescription (const juce::String& name, const juce::String& description);
    void renameTag (const juce::String& oldTag, const juce::String& newTag);
    void setPinned (ContentItem& item, bool shouldBePinned);
    void setFavourite (ContentItem& item, bool shouldBeFavourite);
    void togglePinned (ContentItem& item);
    void toggleFavourite (ContentItem& item);
    /** Writes every item again in the current document form, reporting k / N before item k, and
        restores the slot afterwards. Browser worker thread. */
    void rewriteAll (std::atomic<float>& progress);

    /** The "ContentSource" element with the pinned set, kept in the plug-in state. */
    juce::ValueTree createStateXml() const;
    /** Takes the pinned set from an element of this source's name; saves nothing. */
    void loadStateXml (const juce::ValueTree& tree);

    /** Message thread: every item's pinned flag from the pinned set. */
    void updatePinnedFlags();

    /** The lock every change of the item list holds; re-entrant. */
    juce::CriticalSection& getLock() noexcept { return itemsLock; }

    /** Changes whenever items are added, removed, renamed or read again, so that a reader can
        keep what it worked out from the list (such as the sorted order of the names) until
        then. Any thread. */
    juce::uint32 getListGeneration() const noexcept { return listGeneration.load(); }

    //==============================================================================================
    const juce::String& getName() const noexcept { return name; }
    int getContentType() const noexcept { return contentType; }
    bool isReadOnly() const noexcept { return readOnly; }
    bool usesTagging() const noexcept { return useTagging; }
    bool usesAttributes() const noexcept { return useAttributes; }
    bool isActive() const noexcept { return active; }
    void setActive (bool shouldBeActive) noexcept { active = shouldBeActive; }
    ContentHost& getHost() const noexcept { return host; }
    UserTagging& getTagging() noexcept { return tagging; }
    UserAttributes& getFavourites() noexcept { return favourites; }
    UserAttributes& getPinned() noexcept { return pinned; }
    /** Posts the change notice; any thread. */
    void postChange() { changeNotice.post(); }

    /** Called at the end of every rescan, on the message thread. */
    std::function<void()> onChange;

    /** Message thread. A listener is added once; removing one inside the call is safe. */
    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

protected:
    /** Adds an item under the list lock. */
    void addItem (const ContentItem& item);
    /** Empties the list under the list lock. */
    void clearItems();
    /** Marks the list as changed (see getListGeneration); called with the list lock held. */
    void listChanged() noexcept { ++listGeneration; }
    /** Under the list lock: the tags list, the tagging, favourites and pinned tables onto the items. */
    void applyTablesToItems();

    ContentHost& host;
    mutable juce::CriticalSection itemsLock;
    juce::Array<ContentItem> items;
    juce::StringArray tagsList;
    juce::StringArray userTags;
    const juce::String name;
    const int contentType;
    bool active = true;
    const bool readOnly;
    const bool useTagging;
    const bool useAttributes;
    UserTagging tagging;
    UserAttributes favourites;
    UserAttributes pinned;
    AsyncNotification changeNotice;
    std::atomic<juce::uint32> listGeneration { 0 };

private:
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE (ContentSource)
};

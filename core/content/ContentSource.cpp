/*
 * Keeps one list of content items and lays the tagging, favourites and pinned tables over it.
 * Edits go through public operations that check what the source permits, hand the file work to
 * virtual hooks of the derived class, adjust the tables and usually post a change notice. The
 * notice arrives on the message thread as a rescan, which refreshes the list, applies the tables
 * again and calls onChange. The tables are keyed by exact name, so a save or rename that changes
 * letter case moves their entries too. The list lock is re-entrant, so methods holding it can call
 * findItem.
 */
#include "core/content/ContentSource.h"

#include "core/content/ContentHost.h"
#include "core/content/ImportBatch.h"
#include "core/content/SafeFileName.h"
#include "core/content/TagHelpers.h"

#include <unordered_set>

namespace
{
    juce::File settingsFile (ContentHost& host, bool enabled, int contentType, const juce::String& fileName)
    {
        // An empty File stands for a table that is switched off, and the host is then not asked
        // for a folder.
        if (! enabled)
            return {};

        return getSafeChildFile (host.getContentSettingsFolder (contentType), fileName);
    }
}

// The pinned set gets no file of its own: createStateXml and loadStateXml carry it in the plug-in
// state.
ContentSource::ContentSource (ContentHost& hostToUse, const juce::String& sourceName, int type,
                              bool isReadOnly, bool withTagging, bool withAttributes)
    : host (hostToUse),
      name (sourceName),
      contentType (type),
      readOnly (isReadOnly),
      useTagging (withTagging),
      useAttributes (withAttributes),
      tagging (withTagging, settingsFile (hostToUse, withTagging, type, sourceName + ".tagging")),
      favourites (withAttributes, "favorites", settingsFile (hostToUse, withAttributes, type, sourceName + ".favorites")),
      pinned (withAttributes, "pinned", {})
{
    // Without force, refresh may keep the list it has, yet the tables are still applied again and
    // onChange still runs.
    changeNotice.callback = [this] { rescan (false); };
    pinned.onChange = [this] { updatePinnedFlags(); };

    // The user marked or tagged something and it did not stay: whoever shows this source says so.
    const auto tellListeners = [this] (const juce::String& what)
    {
        return [this, what] (const juce::String& why)
        {
            const auto message = "The " + what + " of \"" + name + "\" could not be saved.\n" + why;
            listeners.call ([this, &message] (Listener& listener) { listener.contentSourceSaveFailed (*this, message); });
        };
    };

    favourites.onSaveFailed = tellListeners ("favourites");
    tagging.onSaveFailed = tellListeners ("tags");
}

ContentSource::~ContentSource()
{
    listeners.call ([this] (Listener& listener) { listener.contentSourceDeleted (*this); });
    // A rescan delivered from here on would call refresh, which belongs to the derived class that
    // is already destroyed.
    changeNotice.cancelPendingUpdate();

    // Writable sources store tags through writeItemTags, so the tagging table matters only for
    // read-only ones.
    if (readOnly)
        tagging.saveIfChanged();

    favourites.saveIfChanged();
}

//==================================================================================================
ContentItem* ContentSource::findItem (const juce::String& itemName)
{
    if (itemName.isEmpty())
        return nullptr;

    const juce::ScopedLock lock (itemsLock);

    for (auto& item : items)
        if (item.name.equalsIgnoreCase (itemName))
            return &item;

    return nullptr;
}

bool ContentSource::containsItem (const juce::String& itemName)
{
    const juce::ScopedLock lock (itemsLock);
    return findItem (itemName) != nullptr;
}

std::optional<ContentItem> ContentSource::getItemCopy (const juce::String& itemName)
{
    // Held across lookup and copy, so no other thread can change the list while the found pointer
    // is in use.
    const juce::ScopedLock lock (itemsLock);

    if (auto* item = findItem (itemName))
        return *item;

    return std::nullopt;
}

juce::StringArray ContentSource::getItemNames() const
{
    juce::StringArray names;
    const juce::ScopedLock lock (itemsLock);

    for (auto& item : items)
        names.add (item.name);

    return names;
}

juce::Array<ContentItem*> ContentSource::getItems()
{
    juce::Array<ContentItem*> result;
    const juce::ScopedLock lock (itemsLock);

    for (auto& item : items)
        result.add (&item);

    return result;
}

juce::Array<ContentItem> ContentSource::getItemCopies() const
{
    const juce::ScopedLock lock (itemsLock);
    return items;
}

juce::StringArray ContentSource::getAllTagsWithUserTags() const
{
    auto all = tagsList;
    // Item tags come first, then the user tags not listed yet: Bass, Lead with the user tags Lead,
    // Mine give Bass, Lead, Mine.
    std::unordered_set<juce::String> listed (all.begin(), all.end());
    appendUnseenTags (all, listed, userTags);
    return all;
}

juce::Array<ContentItem*> ContentSource::filter (const juce::Array<TagGroup>& groups, const juce::String& searchText,
                                                 bool onlyFavourites, bool onlyPinned)
{
    juce::Array<ContentItem*> result;

    if (! active)
        return result;

    auto passesGroups = [&groups] (const ContentItem& item)
    {
        for (auto& group : groups)
        {
            // A group without tags restricts nothing; an item must pass every group that has some.
            if (group.tags.isEmpty())
                continue;

            // With all at 1 the item needs each tag of the group, otherwise one is enough: an item
            // tagged only Warm fails the group Warm, Bright in the first case and passes it in the
            // second.
            if (group.all == 1)
            {
                for (auto& tag : group.tags)
                    if (! item.tags.contains (tag, false))
                        return false;
            }
            else if (! containsAnyTag (item.tags, group.tags))
            {
                return false;
            }
        }

        return true;
    };

    const juce::ScopedLock lock (itemsLock);

    for (auto& item : items)
    {
        if ((onlyPinned && ! item.pinned) || (onlyFavourites && ! item.favourite))
            continue;

        if (searchText.isNotEmpty() && ! item.name.containsIgnoreCase (searchText))
            continue;

        if (passesGroups (item))
            result.add (&item);
    }

    return result;
}

void ContentSource::rescan (bool force)
{
    refresh (force);

    {
        const juce::ScopedLock lock (itemsLock);
        applyTablesToItems();
    }

    // Runs after the list lock is released here, so the callback's work does not hold up lookups
    // on other threads.
    if (onChange)
        onChange();
}

void ContentSource::applyTablesToItems()
{
    auto names = getItemNames();

    tagsList.clear();
    std::unordered_set<juce::String> listed;

    for (auto& item : items)
        appendUnseenTags (tagsList, listed, item.tags);

    // A change notice may be delivered before the table's own save of an edit made just after
    // it; loading first would throw that edit away, so this instance's edits are written before
    // the file is read back.
    if (readOnly && useTagging)
    {
        tagging.saveIfChanged();
        tagging.load (names);
        userTags.clear();
        std::unordered_set<juce::String> userListed;

        for (auto& item : items)
        {
            auto extra = tagging.getTags (item.name);
            appendMissingTags (item.tags, extra);
            appendUnseenTags (userTags, userListed, extra);
        }
    }

    // Saving comes first here too, or marks not yet written would be replaced by what the file
    // holds.
    favourites.saveIfChanged();
    favourites.load (names);

    for (auto& item : items)
        item.favourite = favourites.contains (item.name);

    updatePinnedFlags();
}

void ContentSource::updatePinnedFlags()
{
    const juce::ScopedLock lock (itemsLock);

    for (auto& item : items)
        item.pinned = pinned.contains (item.name);
}

//==================================================================================================
bool ContentSource::loadItem (const juce::String& itemName)
{
    // The lock stays held while the plug-in loads the item, because loadItemIntoPlugin works on
    // the list's own record.
    const juce::ScopedLock lock (itemsLock);
    auto* item = findItem (itemName);
    return item != nullptr && loadItemIntoPlugin (*item);
}

bool ContentSource::saveItem (const juce::String& itemName)
{
    if (readOnly || ! isSafeFileName (itemName))
        return false;

    // The stored spelling decides the path taken: saving pad when Pad exists overwrites that
    // item's file, then moves its marks from Pad to pad, since the tables tell the two apart.
    juce::String matchedName;

    if (auto* existing = findItem (itemName))
        matchedName = existing->name;

    auto saved = matchedName.isNotEmpty() ? overwriteItemFile (itemName) : createItemFile (itemName);

    if (! saved)
        return false;

    if (matchedName.isNotEmpty() && matchedName != itemName && useAttributes)
    {
        pinned.rename (matchedName, itemName);
        favourites.rename (matchedName, itemName);
    }

    postChange();
    return true;
}

juce::String ContentSource::importFile (const juce::File& file)
{
    ImportBatch batch (*this);
    return batch.importFile (file);
}

juce::File ContentSource::exportItem (const juce::String& itemName, const juce::File& folder)
{
    return exportItemToFolder (itemName, folder);
}

bool ContentSource::renameItem (const juce::String& oldName, const juce::String& newName)
{
    if (readOnly || ! isSafeFileName (newName))
        return false;

    // Another item of the new name (ignoring case) would be hidden behind this one, or its file
    // replaced: a rename may only change the letter case of its own name.
    if (auto* other = findItem (newName))
        if (! other->name.equalsIgnoreCase (oldName))
            return false;

    if (! renameItemFile (oldName, newName))
        return false;

    // The tables follow only once the file rename succeeded, so a failed one leaves the marks
    // alone.
    if (useAttributes)
    {
        pinned.rename (oldName, newName);
        favourites.rename (oldName, newName);
    }

    const juce::ScopedLock lock (itemsLock);

    if (auto* item = findItem (oldName))
    {
        item->name = newName;
        // The path is source name, slash, item name: Pad in a source called User gets User/Pad.
        item->path = name + "/" + newName;
        listChanged();
    }

    return true;
}

bool ContentSource::removeItem (const juce::String& itemName)
{
    if (readOnly)
        return false;

    {
        const juce::ScopedLock lock (itemsLock);
        auto* item = findItem (itemName);

        // When the file cannot be deleted, the item stays listed and the tables stay untouched.
        if (item == nullptr || ! deleteItemFile (*item))
            return false;

        items.removeRange ((int) (item - items.begin()), 1);
        listChanged();
    }

    // The tables are the message thread's: a worker waits for it (and gives up when asked to
    // stop, leaving the stale entries to the next rescan). The list lock is released first, so
    // a message thread waiting for it cannot deadlock with this wait.
    if (useAttributes)
    {
        const juce::MessageManagerLock messageLock (juce::Thread::getCurrentThread());

        if (messageLock.lockWasGained())
        {
            pinned.remove (itemName);
            favourites.remove (itemName);
        }
    }

    postChange();
    return true;
}

bool ContentSource::setItemTags (const juce::String& itemName, const juce::StringArray& tags)
{
    if (! useTagging)
        return false;

    // For a read-only source the table takes only the tags that getAllTags does not already offer;
    // otherwise the whole set is written with the item.
    if (readOnly)
        tagging.setTags (itemName, subtractTags (tags, getAllTags()));
    else if (! writeItemTags (itemName, tags))
        return false;

    postChange();
    return true;
}

bool ContentSource::setItemAuthor (const juce::String& itemName, const juce::String& author)
{
    if (readOnly || ! writeItemAuthor (itemName, author))
        return false;

    postChange();
    return true;
}

bool ContentSource::setItemDescription (const juce::String& itemName, const juce::String& description)
{
    if (readOnly || ! writeItemDescription (itemName, description))
        return false;

    postChange();
    return true;
}

void ContentSource::renameTag (const juce::String& oldTag, const juce::String& newTag)
{
    // Each changed item posts a notice, but notices still pending are merged into one rescan. The
    // contains test spares the other items a pointless write, since ContentItem::renameTag stores
    // even an unchanged list.
    const juce::ScopedLock lock (itemsLock);

    for (auto& item : items)
        if (item.tags.contains (oldTag, false))
            item.renameTag (oldTag, newTag);
}

void ContentSource::setPinned (ContentItem& item, bool shouldBePinned)
{
    if (! useAttributes)
        return;

    pinned.set (item.name, shouldBePinned);
    // The record is updated at once, so the mark shows before the posted rescan reads it from the
    // table.
    item.pinned = shouldBePinned;
    postChange();
}

void ContentSource::setFavourite (ContentItem& item, bool shouldBeFavourite)
{
    if (! useAttributes)
        return;

    favourites.set (item.name, shouldBeFavourite);
    item.favourite = shouldBeFavourite;
    postChange();
}

void ContentSource::togglePinned (ContentItem& item)
{
    // The table decides, not the record's flag, which may be out of date in a copy.
    setPinned (item, ! pinned.contains (item.name));
}

void ContentSource::toggleFavourite (ContentItem& item)
{
    setFavourite (item, ! favourites.contains (item.name));
}

void ContentSource::rewriteAll (std::atomic<float>& progress)
{
    progress = 0.0f;
    // The items are loaded into the slot in turn, so its present state is taken first and put back
    // at the end.
    auto saved = getCurrentStateText();

    int count;
    {
        const juce::ScopedLock lock (itemsLock);
        count = items.size();
    }

    for (int k = 1; k <= count; ++k)
    {
        progress = (float) k / (float) count;

        ContentItem item;
        {
            const juce::ScopedLock lock (itemsLock);

            // The list may have shrunk since it was counted; k starts at 1, so item k sits at
            // index k - 1.
            if (k > items.size())
                break;

            item = items.getReference (k - 1);
        }

        // An item that cannot be read is left as it is: saving now would store the sound of the
        // item before it under its name.
        if (! loadItemIntoPlugin (item))
            continue;

        // overwriteItemFile gets just a name and writes the slot's current state, so the item must
        // be loaded by now.
        overwriteItemFile (item.name);
        rewriteItem (item.name);
    }

    loadItemFromText (saved);
}

//==================================================================================================
juce::ValueTree ContentSource::createStateXml() const
{
    juce::ValueTree tree ("ContentSource");
    tree.setProperty ("name", name, nullptr);
    tree.appendChild (pinned.createTree(), nullptr);
    return tree;
}

void ContentSource::loadStateXml (const juce::ValueTree& tree)
{
    // Names are compared exactly here; an element of another source changes nothing.
    if (! tree.hasType ("ContentSource") || tree.getProperty ("name").toString() != name)
        return;

    pinned.readTree (tree.getChildWithName ("UserAttributes"), getItemNames());
    // No change notice is posted here, so the flags are brought up to date directly.
    updatePinnedFlags();
}

void ContentSource::addItem (const ContentItem& item)
{
    const juce::ScopedLock lock (itemsLock);
    items.add (item);
    // Counted while the lock is held, so a reader holding it sees the list and its generation
    // change together.
    listChanged();
}

void ContentSource::clearItems()
{
    const juce::ScopedLock lock (itemsLock);
    items.clear();
    listChanged();
}

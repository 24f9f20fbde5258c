#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <mutex>
#include <vector>

namespace Zunt
{
/** The entries of one folder, for the file chooser's list: read on a thread of its own and
    handed to the message thread in batches, so that the editor answers while a folder of
    thousands of entries is read. Entries show in the order they are read; once the whole folder
    is read they are sorted once, folders and files by name in natural order. Each entry costs
    a constant amount of work, so a folder costs about linearly in its entries (the toolkit's list
    sorted everything again for each entry it added).

    Hidden entries are left out; folders are always listed, files only when the filter takes them
    (no filter: every file). Message thread only; the filter must outlive the listing. */
class FolderListing : private juce::Thread,
                      private juce::AsyncUpdater
{
public:
    struct Entry
    {
        juce::String name;
        bool isFolder = false;
        juce::int64 size = 0;
        juce::Time modified;
    };

    explicit FolderListing (const juce::FileFilter* fileFilter);
    ~FolderListing() override;

    /** Starts reading folder (a reading still under way is dropped): the entries empty at once
        and grow as the folder is read. */
    void list (const juce::File& folder);

    const juce::File& getFolder() const noexcept { return folder; }
    const std::vector<Entry>& getEntries() const noexcept { return entries; }
    /** Whether the folder is still being read. */
    bool isListing() const noexcept { return listing; }
    /** The index of the entry called name, or -1. Linear. */
    int indexOf (const juce::String& name) const;

    /** Told on the message thread when entries came in or the listing finished. */
    std::function<void()> onChange;

    /** Reads folder on the calling thread, as the listing's thread does: the entries go to
        onBatch in batches while it reads, in the order read; the whole is returned sorted.
        Stops early (returning what it has) when shouldStop answers true. Any thread. */
    static std::vector<Entry> read (const juce::File& folder, const juce::FileFilter* filter,
                                    const std::function<bool()>& shouldStop,
                                    const std::function<void (std::vector<Entry>&&)>& onBatch);

    /** Sorts entries by name in natural order, as the list shows them. */
    static void sort (std::vector<Entry>& entries);

private:
    void run() override;
    void handleAsyncUpdate() override;

    const juce::FileFilter* filter;
    juce::File folder;
    std::vector<Entry> entries;
    bool listing = false;

    // What the reading thread handed over and the message thread has not taken yet.
    std::mutex handOverLock;
    std::vector<Entry> arrived;
    std::vector<Entry> finished;
    bool hasFinished = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FolderListing)
};
} // namespace Zunt

/*
 * Reads a folder on a background thread and passes what it finds to the message thread through
 * buffers guarded by handOverLock. The reader fills arrived batch by batch and, at the end,
 * finished with the sorted whole; an async update then moves them into entries and calls onChange.
 * The entries themselves are touched on the message thread alone and need no lock. The folder is
 * read by the thread without a lock, so it may change only while the thread is stopped.
 */
#include "windows/FolderListing.h"

#include <algorithm>

namespace Zunt
{
namespace
{
// A batch is handed over after this many entries or this long, whichever comes first: large
// enough that handing over costs little per entry, small enough that the list fills visibly.
constexpr size_t batchEntries = 512;
constexpr juce::uint32 batchMilliseconds = 50;
} // namespace

FolderListing::FolderListing (const juce::FileFilter* fileFilter) : juce::Thread ("Folder listing"), filter (fileFilter) {}

FolderListing::~FolderListing()
{
    // The thread hands over nothing once it has stopped; a hand-over already posted is
    // cancelled with the updater.
    stopThread (-1);
    cancelPendingUpdate();
}

void FolderListing::list (const juce::File& newFolder)
{
    // Stopped first, then cancelled: a thread still running could post another update. With the
    // buffers emptied next, nothing of the old folder can reach the new entries.
    stopThread (-1);
    cancelPendingUpdate();

    {
        const std::lock_guard<std::mutex> lock (handOverLock);
        arrived.clear();
        finished.clear();
        hasFinished = false;
    }

    folder = newFolder;
    entries.clear();
    listing = true;
    startThread (juce::Thread::Priority::low);

    // Called before list returns, with no entries and isListing true, so a receiver can clear its
    // rows at once.
    if (onChange)
        onChange();
}

int FolderListing::indexOf (const juce::String& name) const
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name == name)
            return (int) i;
    return -1;
}

void FolderListing::run()
{
    auto sorted = read (folder, filter, [this] { return threadShouldExit(); },
                        [this] (std::vector<Entry>&& batch)
                        {
                            {
                                const std::lock_guard<std::mutex> lock (handOverLock);
                                // Appended, not assigned: several triggers can merge into one
                                // update, so three batches of 512 may be taken as 1536 entries
                                // together.
                                arrived.insert (arrived.end(), std::make_move_iterator (batch.begin()),
                                                std::make_move_iterator (batch.end()));
                            }
                            triggerAsyncUpdate();
                        });

    // A stopped read returns a partial result, which must not pass for the whole folder.
    if (threadShouldExit())
        return;

    {
        const std::lock_guard<std::mutex> lock (handOverLock);
        finished = std::move (sorted);
        hasFinished = true;
    }
    triggerAsyncUpdate();
}

void FolderListing::handleAsyncUpdate()
{
    std::vector<Entry> batch, whole;
    bool done = false;

    {
        // Swapping keeps the lock short; moving into entries happens after it is released.
        const std::lock_guard<std::mutex> lock (handOverLock);
        batch.swap (arrived);
        whole.swap (finished);
        done = hasFinished;
        hasFinished = false;
    }

    // The flag, not the size of the whole, marks the end, so an empty folder finishes too. Batches
    // taken in the same update are dropped, as the whole contains them.
    if (done)
    {
        // The sorted whole replaces what came in batches.
        entries = std::move (whole);
        listing = false;
    }
    else
    {
        entries.insert (entries.end(), std::make_move_iterator (batch.begin()), std::make_move_iterator (batch.end()));
    }

    if (onChange)
        onChange();
}

std::vector<FolderListing::Entry> FolderListing::read (const juce::File& folder, const juce::FileFilter* filter,
                                                       const std::function<bool()>& shouldStop,
                                                       const std::function<void (std::vector<Entry>&&)>& onBatch)
{
    std::vector<Entry> all, batch;
    auto batchStart = juce::Time::getMillisecondCounter();

    const auto handOver = [&]
    {
        // Copied before the batch is moved away, since the returned whole needs these entries as
        // well.
        all.insert (all.end(), batch.begin(), batch.end());
        if (onBatch)
            onBatch (std::move (batch));
        // Brings the moved-from vector back to a known empty state.
        batch.clear();
        batchStart = juce::Time::getMillisecondCounter();
    };

    for (const auto& found : juce::RangedDirectoryIterator (folder, false, "*",
                                                            juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles))
    {
        // After a stop, entries already gathered are still handed over and returned.
        if (shouldStop && shouldStop())
            break;

        const auto isFolder = found.isDirectory();
        const auto& file = found.getFile();

        if (isFolder ? (filter == nullptr || filter->isDirectorySuitable (file))
                     : (filter == nullptr || filter->isFileSuitable (file)))
            batch.push_back ({ file.getFileName(), isFolder, found.getFileSize(), found.getModificationTime() });

        // Time is looked at when an entry turns up, so a slow folder may hand over 20 entries
        // after 50 ms and a fast one 512 sooner. The unsigned difference stays right when the
        // millisecond counter wraps.
        if (! batch.empty() && (batch.size() >= batchEntries || juce::Time::getMillisecondCounter() - batchStart >= batchMilliseconds))
            handOver();
    }

    if (! batch.empty())
        handOver();

    sort (all);
    return all;
}

void FolderListing::sort (std::vector<Entry>& entries)
{
    std::sort (entries.begin(), entries.end(),
               [] (const Entry& a, const Entry& b) { return a.name.compareNatural (b.name) < 0; });
}
} // namespace Zunt

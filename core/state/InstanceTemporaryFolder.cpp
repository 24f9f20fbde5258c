#include "core/state/InstanceTemporaryFolder.h"

#include "core/xml/InterProcessFileLock.h"

#include <unistd.h>

namespace
{
juce::File lockFileOf (const juce::File& folder)
{
    return folder.getSiblingFile ("." + folder.getFileName() + ".lock");
}
} // namespace

InstanceTemporaryFolder::InstanceTemporaryFolder (const juce::File& parent, const juce::File& outermost)
    : outermostShared (outermost == parent || parent.isAChildOf (outermost) ? outermost : juce::File())
{
    if (parent == juce::File())
        return;

    // A closing instance removes the shared folders once they are empty, which may happen while
    // they are being made (between the outer one and the inner one) or between making them and
    // putting the lock in: they are then made again.
    for (int attempt = 0; attempt < 5 && folder == juce::File(); ++attempt)
    {
        if (! parent.createDirectory())
            continue;

        removeStaleFolders (parent);

        // The lock comes first, so no other instance's sweep can take the new folder for a stale one.
        const auto candidate = parent.getChildFile (juce::Uuid().toDashedString());
        auto ownLock = std::make_unique<InterProcessFileLock> (candidate, 0);
        if (! ownLock->isLocked())
            continue;
        if (! candidate.createDirectory())
        {
            lockFileOf (candidate).deleteFile(); // it would keep the shared parent from going
            continue;
        }

        folder = candidate;
        lock = std::move (ownLock);
    }
}

InstanceTemporaryFolder::~InstanceTemporaryFolder()
{
    if (folder == juce::File())
        return;

    folder.deleteRecursively (false);
    lockFileOf (folder).deleteFile(); // still held: no other instance uses this name
    lock.reset();
    removeEmptySharedFolders();
}

void InstanceTemporaryFolder::removeEmptySharedFolders() const
{
    if (outermostShared == juce::File())
        return;

    // rmdir takes a folder only while it is empty, so one that another instance has just put its
    // lock or folder in stays; that instance removes it when it goes.
    for (auto shared = folder.getParentDirectory();; shared = shared.getParentDirectory())
    {
        if (::rmdir (shared.getFullPathName().toRawUTF8()) != 0 || shared == outermostShared)
            return;
    }
}

int InstanceTemporaryFolder::removeStaleFolders (const juce::File& parent)
{
    int removed = 0;
    for (const auto& entry : juce::RangedDirectoryIterator (parent, false, "*", juce::File::findDirectories))
    {
        const auto stale = entry.getFile();
        // A folder without a lock file comes from a build that made none, which may still run:
        // only an old one is taken for left behind.
        if (! lockFileOf (stale).existsAsFile()
            && stale.getLastModificationTime() > juce::Time::getCurrentTime() - juce::RelativeTime::days (1))
            continue;
        const InterProcessFileLock probe (stale, 0);
        if (! probe.isLocked())
            continue; // a living instance holds it

        if (stale.deleteRecursively (false))
            ++removed;
        lockFileOf (stale).deleteFile();
    }
    return removed;
}

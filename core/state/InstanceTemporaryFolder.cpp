#include "core/state/InstanceTemporaryFolder.h"

#include "core/xml/InterProcessFileLock.h"

namespace
{
juce::File lockFileOf (const juce::File& folder)
{
    return folder.getSiblingFile ("." + folder.getFileName() + ".lock");
}
} // namespace

InstanceTemporaryFolder::InstanceTemporaryFolder (const juce::File& parent)
{
    if (parent == juce::File() || ! parent.createDirectory())
        return;

    removeStaleFolders (parent);

    // The lock comes first, so no other instance's sweep can take the new folder for a stale one.
    const auto candidate = parent.getChildFile (juce::Uuid().toDashedString());
    auto ownLock = std::make_unique<InterProcessFileLock> (candidate, 0);
    if (! ownLock->isLocked() || ! candidate.createDirectory())
        return;

    folder = candidate;
    lock = std::move (ownLock);
}

InstanceTemporaryFolder::~InstanceTemporaryFolder()
{
    if (folder == juce::File())
        return;

    folder.deleteRecursively (false);
    lockFileOf (folder).deleteFile(); // still held: no other instance uses this name
    lock.reset();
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

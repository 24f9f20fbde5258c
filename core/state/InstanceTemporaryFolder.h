#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class InterProcessFileLock;

/** The temporary folder of one plug-in instance: a fresh folder below a parent that every
    instance of the product shares, marked in use by a lock beside it (".<folder>.lock") for as
    long as the object lives. The lock dies with its process, so a folder whose lock can be taken
    was left behind by a host that was killed: creating a new folder first removes those.
    Message thread (or the host's constructing thread). */
class InstanceTemporaryFolder
{
public:
    /** outermost, when given, is the parent or a folder above it: the shared folders from the
        parent up to it are removed when the last instance leaves them empty. */
    explicit InstanceTemporaryFolder (const juce::File& parent, const juce::File& outermost = {});
    /** Removes the folder with everything in it, its lock, and the shared folders up to the
        outermost one that this leaves empty. */
    ~InstanceTemporaryFolder();

    /** Empty when the folder could not be made. */
    juce::File getFolder() const { return folder; }

    /** Removes the folders below the parent that no living instance holds, with their locks;
        returns how many folders went. A folder without a lock file goes once it is a day old. */
    static int removeStaleFolders (const juce::File& parent);

private:
    void removeEmptySharedFolders() const;

    juce::File folder, outermostShared;
    std::unique_ptr<InterProcessFileLock> lock;

    JUCE_DECLARE_NON_COPYABLE (InstanceTemporaryFolder)
};

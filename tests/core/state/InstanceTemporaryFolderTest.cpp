#include "core/state/InstanceTemporaryFolder.h"
#include "core/xml/InterProcessFileLock.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

TEST (InstanceTemporaryFolder, leftoversOfKilledHostsGoAtStartWhileLivingInstancesKeepTheirs)
{
    TemporaryFolder root;
    const auto parent = root.folder.getChildFile ("Maker").getChildFile ("Product");

    auto first = std::make_unique<InstanceTemporaryFolder> (parent);
    ASSERT_TRUE (first->getFolder().isDirectory());
    first->getFolder().getChildFile ("work.tmp").replaceWithText ("x");

    // Left by a host that died: an old folder from before locks existed, one whose lock file stayed.
    const auto orphan = parent.getChildFile ("orphan");
    orphan.getChildFile ("inner").createDirectory();
    orphan.getChildFile ("inner").getChildFile ("file").replaceWithText ("x");
    orphan.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::days (2));
    // A recent folder without a lock may belong to a running instance of an older build.
    const auto recentWithoutLock = parent.getChildFile ("recent");
    recentWithoutLock.createDirectory();
    const auto orphanWithLockFile = parent.getChildFile ("dead");
    orphanWithLockFile.createDirectory();
    parent.getChildFile (".dead.lock").replaceWithText ("");
    // Held by an instance in another process.
    const auto heldElsewhere = parent.getChildFile ("alive");
    const InterProcessFileLock otherProcess (heldElsewhere);
    heldElsewhere.createDirectory();

    InstanceTemporaryFolder second (parent);
    EXPECT_TRUE (second.getFolder().isDirectory());
    EXPECT_NE (second.getFolder(), first->getFolder());
    EXPECT_TRUE (first->getFolder().getChildFile ("work.tmp").existsAsFile());
    EXPECT_TRUE (heldElsewhere.isDirectory());
    EXPECT_TRUE (recentWithoutLock.isDirectory());
    EXPECT_FALSE (orphan.exists());
    EXPECT_FALSE (orphanWithLockFile.exists());
    EXPECT_FALSE (parent.getChildFile (".dead.lock").exists());

    // A closing instance takes its folder and its lock file with it.
    const auto firstFolder = first->getFolder();
    first.reset();
    EXPECT_FALSE (firstFolder.exists());
    EXPECT_FALSE (firstFolder.getSiblingFile ("." + firstFolder.getFileName() + ".lock").exists());
}

TEST (InstanceTemporaryFolder, anEmptyParentMakesNoFolder)
{
    InstanceTemporaryFolder none ((juce::File()));
    EXPECT_EQ (none.getFolder(), juce::File());
}

TEST (InstanceTemporaryFolder, theLastInstanceToCloseTakesTheEmptySharedFoldersWithIt)
{
    TemporaryFolder root;
    const auto maker = root.folder.getChildFile ("Maker");
    const auto parent = maker.getChildFile ("Product");

    auto first = std::make_unique<InstanceTemporaryFolder> (parent, maker);
    auto second = std::make_unique<InstanceTemporaryFolder> (parent, maker);
    first.reset();
    EXPECT_TRUE (second->getFolder().isDirectory()) << "another instance still uses the shared folders";
    second.reset();
    EXPECT_FALSE (maker.exists());
    EXPECT_TRUE (root.folder.isDirectory()) << "nothing above the outermost shared folder goes";

    // A shared folder that holds anything else stays, and so does everything above it.
    maker.getChildFile ("Other Product").createDirectory();
    {
        const InstanceTemporaryFolder again (parent, maker);
    }
    EXPECT_FALSE (parent.exists());
    EXPECT_TRUE (maker.getChildFile ("Other Product").isDirectory());

    // Without an outermost folder the parent stays, as before.
    {
        const InstanceTemporaryFolder withoutOutermost (parent);
    }
    EXPECT_TRUE (parent.isDirectory());
}

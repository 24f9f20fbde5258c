// scripts/lib/test-display.sh, the launcher every test of this program runs through under ctest:
// the test gets a display of its own, whose slot stays locked while it runs, and neither it nor
// any child it starts holds that lock (a child left hanging would keep the slot from every later
// test).

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TEST (TestDisplay, TheTestsSlotStaysLockedButTheTestHoldsNoLockOfThePool)
{
    const auto pool = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("test-displays");
    const auto display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
    juce::File slotLock;
    for (const auto& named : pool.findChildFiles (juce::File::findFiles, false, "*.display"))
        if (":" + named.loadFileAsString().trim() == display)
            slotLock = named.withFileExtension ("lock");
    if (! slotLock.existsAsFile())
        GTEST_SKIP() << "not started by the test launcher (display " << display << ")";

    for (const auto& link : juce::File ("/proc/self/fd").findChildFiles (juce::File::findFiles, false))
    {
        const auto target = link.getLinkedTarget();
        EXPECT_FALSE (target.isAChildOf (pool) && target.hasFileExtension ("lock"))
            << "descriptor " << link.getFileName() << " holds " << target.getFullPathName();
    }

    // The launcher holds the slot for this test: nobody else can take it meanwhile.
    const int fd = ::open (slotLock.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE (fd, 0);
    const bool taken = ::flock (fd, LOCK_EX | LOCK_NB) == 0;
    ::close (fd);
    EXPECT_FALSE (taken) << "the slot of this test's display is free while the test runs";
}

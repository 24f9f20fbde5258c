// scripts/lib/test-display.sh, the launcher every test of this program runs through under ctest:
// the test gets a display of its own, whose slot stays locked while it runs, and neither it nor
// any child it starts holds that lock (a child left hanging would keep the slot from every later
// test). Each display also has a desktop's settings daemon, whose theme name and scale the toolkit
// reads instead of starting `gsettings` in every GUI process (a fork that never ends under
// AddressSanitizer when another thread held the allocator's lock).

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <X11/Xlib.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
juce::File testDisplayPool() { return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("test-displays"); }
juce::String displayName() { return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}); }

/** The lock of the launcher's slot whose display this test runs on; none when the test was not
    started by the launcher. */
juce::File slotLockOfThisDisplay()
{
    for (const auto& named : testDisplayPool().findChildFiles (juce::File::findFiles, false, "*.display"))
        if (":" + named.loadFileAsString().trim() == displayName())
            return named.withFileExtension ("lock");
    return {};
}
} // namespace

TEST (TestDisplay, TheTestsSlotStaysLockedButTheTestHoldsNoLockOfThePool)
{
    const auto pool = testDisplayPool();
    const auto slotLock = slotLockOfThisDisplay();
    if (! slotLock.existsAsFile())
        GTEST_SKIP() << "not started by the test launcher (display " << displayName() << ")";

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

TEST (TestDisplay, TheDisplayHasADesktopsSettingsSoTheToolkitStartsNoProgramToAskForThem)
{
    const auto display = displayName();
    if (! slotLockOfThisDisplay().existsAsFile())
        GTEST_SKIP() << "not started by the test launcher (display " << display << ")";
    auto* connection = XOpenDisplay (display.toRawUTF8());
    ASSERT_NE (connection, nullptr);
    const auto owner = XGetSelectionOwner (connection, XInternAtom (connection, "_XSETTINGS_S0", False));
    XCloseDisplay (connection);
    EXPECT_NE (owner, (Window) None) << "no settings daemon on display " << display;
}

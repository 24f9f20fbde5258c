#include "core/xml/RegularFileRead.h"
#include "core/xml/UntrustedXml.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

TEST (RegularFileRead, onlyRegularFilesAreReadAndNeverPastTheCap)
{
    TemporaryFolder temp;
    const auto file = [&] (const char* name) { return temp.folder.getChildFile (name); };

    ASSERT_TRUE (file ("small.kvprs").replaceWithText ("<Preset/>"));
    ASSERT_TRUE (file ("small.kvprs").createSymbolicLink (file ("link.kvprs"), true));
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (file ("zero.kvprs"), true));
    ASSERT_EQ (::mkfifo (file ("pipe.kvprs").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (file ("folder.kvprs").createDirectory());
    ASSERT_TRUE (file ("loop.kvprs").createSymbolicLink (file ("loop.kvprs"), true));

    // A pipe with nobody writing and a device that never ends: each used to block or read until
    // memory ran out.
    struct Case { const char* name; size_t cap; const char* refusal; };
    const Case cases[] = {
        { "small.kvprs", 9, nullptr },
        { "link.kvprs", 100, nullptr },
        { "small.kvprs", 8, "is larger than 8 bytes" },
        { "zero.kvprs", 1 << 20, "is not a regular file" },
        { "pipe.kvprs", 1 << 20, "is not a regular file" },
        { "folder.kvprs", 1 << 20, "is not a regular file" },
        { "missing.kvprs", 1 << 20, "does not exist" },
        { "small.kvprs/inside.kvprs", 1 << 20, "does not exist" }, // a file is no folder: nothing is inside
        { "loop.kvprs", 1 << 20, "cannot be read" },                // a link to itself may hide nothing, but says so
    };

    for (auto& c : cases)
    {
        juce::MemoryBlock data;
        juce::String error;
        const auto read = readRegularFile (file (c.name), c.cap, data, error);
        EXPECT_EQ (read, c.refusal == nullptr) << c.name;

        if (c.refusal == nullptr)
            EXPECT_EQ (data.toString(), "<Preset/>") << c.name;
        else
            EXPECT_TRUE (error.contains (c.refusal) && data.isEmpty()) << c.name << ": " << error;
    }

    // Documents in a user's folder are read the same way.
    EXPECT_TRUE (UntrustedXml::parseFile (file ("pipe.kvprs")).error.contains ("is not a regular file"));
    EXPECT_NE (UntrustedXml::parseFile (file ("link.kvprs")).element, nullptr);
}

// A preset in a folder the user may not look into exists for all the user can tell: it cannot be
// read, and the message says so rather than that it does not exist. Root may look into any folder,
// so as root the read is made by a child process that has become an ordinary user.
TEST (RegularFileRead, aFileInAFolderThatMayNotBeLookedIntoCannotBeRead)
{
    TemporaryFolder temp;
    const auto folder = temp.folder.getChildFile ("User Presets");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("Mine.kvprs").replaceWithText ("<Preset/>"));
    ASSERT_EQ (::chmod (temp.folder.getFullPathName().toRawUTF8(), 0755), 0);
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0), 0);

    const auto read = [&] {
        juce::MemoryBlock data;
        juce::String error;
        const auto done = readRegularFile (folder.getChildFile ("Mine.kvprs"), 1 << 20, data, error);
        return ! done && error.contains ("cannot be read") && ! error.contains ("does not exist") ? 0 : 1;
    };

    int result = 0;
    if (::geteuid() != 0)
        result = read();
    else
    {
        const auto child = ::fork();
        if (child == 0)
        {
            const gid_t none[] = { 65534 };
            ::_exit (::setgroups (1, none) == 0 && ::setgid (65534) == 0 && ::setuid (65534) == 0 ? read() : 77);
        }
        int status = 0;
        ::waitpid (child, &status, 0);
        result = WIFEXITED (status) ? WEXITSTATUS (status) : 1;
    }

    ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
    if (result == 77)
        GTEST_SKIP() << "this machine does not let a test become an ordinary user";
    EXPECT_EQ (result, 0);
}

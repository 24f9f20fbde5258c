#include "core/xml/RegularFileRead.h"
#include "core/xml/UntrustedXml.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST (RegularFileRead, onlyRegularFilesAreReadAndNeverPastTheCap)
{
    TemporaryFolder temp;
    const auto file = [&] (const char* name) { return temp.folder.getChildFile (name); };

    ASSERT_TRUE (file ("small.kvprs").replaceWithText ("<Preset/>"));
    ASSERT_TRUE (file ("small.kvprs").createSymbolicLink (file ("link.kvprs"), true));
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (file ("zero.kvprs"), true));
    ASSERT_EQ (::mkfifo (file ("pipe.kvprs").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (file ("folder.kvprs").createDirectory());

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

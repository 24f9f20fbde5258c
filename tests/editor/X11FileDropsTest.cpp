// What desktop applications put into a file drop: file URIs, one a line, percent-encoded UTF-8,
// CR LF line ends ("text/uri-list"), or a "copy" line before them ("x-special/gnome-copied-files").
#include <gtest/gtest.h>

#include "editor/X11FileDrops.h"

TEST (X11FileDrops, FilePathsFromTheUriListsOfDesktopApplications)
{
    struct Case
    {
        const char* what;
        const char* text;
        juce::StringArray paths;
    };

    const Case cases[] = {
        { "a file manager's list", "file:///home/a/Hall.kvprs\r\nfile:///home/a/Room%202.kvprs\r\n",
          { "/home/a/Hall.kvprs", "/home/a/Room 2.kvprs" } },
        { "escaped UTF-8 and a percent sign", "file:///tmp/%E5%A4%A7%E5%8E%85%20%251.kvprs",
          { juce::String::fromUTF8 ("/tmp/大厅 %1.kvprs") } },
        { "copied files", "copy\nfile:///tmp/a.kvprs\nfile:///tmp/b+c.kvprs", { "/tmp/a.kvprs", "/tmp/b+c.kvprs" } },
        { "this machine by name", "file://localhost/tmp/a.kvprs\r\n# a comment\r\n", { "/tmp/a.kvprs" } },
        { "another machine, other schemes", "file://elsewhere/tmp/a.kvprs\r\nhttps://example.org/a.kvprs\r\nsmb://x/y", {} },
        { "the short form", "file:/tmp/a.kvprs", { "/tmp/a.kvprs" } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (X11FileDrops::pathsFromUriList (juce::String::fromUTF8 (c.text)), c.paths) << c.what;
}

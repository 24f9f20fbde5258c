// What desktop applications put into a file drop: file URIs, one a line, percent-encoded UTF-8,
// CR LF line ends ("text/uri-list"), or a "copy" line before them ("x-special/gnome-copied-files").
#include <gtest/gtest.h>

#include "editor/X11FileDrops.h"
#include "tests/support/MessagePump.h"

// Last: its macros would rename what the headers above declare.
#include <X11/Xlib.h>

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

// The editor answers desktop drag sources only while its window covers the host's: a host window
// that shows more keeps its own drops. The host and the plug-in resize their windows on their own
// connections, in either order and at any time after the editor's size changed, so a change of
// either window counts, even one the editor's component never hears of.
TEST (X11FileDrops, AreTakenOnlyWhileTheEditorCoversItsHostWindowWhicheverWindowChangesLast)
{
    // The test's X server runs no window manager, and the toolkit sets the manager's properties on
    // its windows whether or not their names exist there: those errors are let pass here.
    const auto previousHandler = XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
    struct RestoreHandler
    {
        XErrorHandler handler;
        ~RestoreHandler() { XSetErrorHandler (handler); }
    } restore { previousHandler };

    juce::Component host, editor;
    X11FileDrops drops (editor);
    host.setBounds (40, 40, 400, 300);
    host.addToDesktop (0);
    host.setVisible (true);
    editor.setBounds (0, 0, 400, 300);
    editor.setVisible (true);
    editor.addToDesktop (0, host.getWindowHandle());

    // Generous bounds: the X server may share a busy machine.
    constexpr int waitMs = 20000;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return drops.isActive(); }, waitMs)) << "an editor covering its host";

    host.setSize (400, 500);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! drops.isActive(); }, waitMs)) << "the host window grew around the editor";

    editor.setSize (400, 500);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return drops.isActive(); }, waitMs)) << "the editor grew to cover it again";
}

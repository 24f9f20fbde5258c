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

namespace
{
/** The test's X server runs no window manager, and the toolkit sets the manager's properties on
    its windows whether or not their names exist there: those errors are let pass meanwhile. */
class ErrorsOfABareServerPass
{
public:
    ErrorsOfABareServerPass() : previous (XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; })) {}
    ~ErrorsOfABareServerPass() { XSetErrorHandler (previous); }

private:
    XErrorHandler previous;
};

/** A window of the test, shown on the screen or inside another's window, as a host's are. */
void show (juce::Component& window, juce::Rectangle<int> bounds, juce::Component* inside = nullptr)
{
    window.setBounds (bounds);
    window.setVisible (true);
    window.addToDesktop (0, inside != nullptr ? inside->getWindowHandle() : nullptr);
}

// Generous bounds: the X server may share a busy machine.
constexpr int waitMs = 20000;
} // namespace

// The editor answers desktop drag sources only while its window covers the host's: a host window
// that shows more keeps its own drops. The host and the plug-in resize their windows on their own
// connections, in either order and at any time after the editor's size changed, so a change of
// either window counts, even one the editor's component never hears of.
TEST (X11FileDrops, AreTakenOnlyWhileTheEditorCoversItsHostWindowWhicheverWindowChangesLast)
{
    const ErrorsOfABareServerPass bareServer;
    juce::Component host, editor;
    X11FileDrops drops (editor);
    show (host, { 40, 40, 400, 300 });
    show (editor, { 0, 0, 400, 300 }, &host);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return drops.isActive(); }, waitMs)) << "an editor covering its host";

    host.setSize (400, 500);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! drops.isActive(); }, waitMs)) << "the host window grew around the editor";

    editor.setSize (400, 500);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return drops.isActive(); }, waitMs)) << "the editor grew to cover it again";
}

// A window manager takes a host's window in (a frame around it, then the mark that it manages it)
// in its own time, which on a busy machine is after the editor has shown: until then the frame,
// larger than the editor, looks like the host's window. The drops follow once the mark is there.
TEST (X11FileDrops, AreTakenOnceTheWindowManagerHasTakenTheHostWindowInAfterTheEditorShowed)
{
    const ErrorsOfABareServerPass bareServer;
    juce::Component frame, host, editor;
    X11FileDrops drops (editor);
    show (frame, { 40, 40, 400, 300 });
    show (host, { 0, 0, 400, 300 }, &frame);
    show (editor, { 0, 0, 400, 300 }, &host);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return drops.isActive(); }, waitMs)) << "an unmanaged top-level window covered";

    frame.setSize (402, 321);
    host.setTopLeftPosition (1, 20);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! drops.isActive(); }, waitMs)) << "a frame larger than the editor";

    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    const auto wmState = XInternAtom (display, "WM_STATE", False);
    const long normalState[] { 1, 0 };
    XChangeProperty (display, (Window) reinterpret_cast<juce::pointer_sized_uint> (host.getWindowHandle()), wmState, wmState,
                     32, PropModeReplace, reinterpret_cast<const unsigned char*> (normalState), 2);
    XCloseDisplay (display);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return drops.isActive(); }, waitMs)) << "the managed host window covered by the editor";
}

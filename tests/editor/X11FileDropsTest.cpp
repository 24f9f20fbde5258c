// What desktop applications put into a file drop: file URIs, one a line, percent-encoded UTF-8,
// CR LF line ends ("text/uri-list"), or a "copy" line before them ("x-special/gnome-copied-files").
#include <gtest/gtest.h>

#include "browser/ContentBrowser.h"
#include "core/state/BasePlugin.h"
#include "editor/BasePluginEditor.h"
#include "editor/X11FileDrops.h"
#include "plugin/PluginAudioProcessor.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestDataFolders.h"
#include "widgets/PresetNameDisplay.h"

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

// A file URI that names no file here is refused by name, not cut short or read as another path:
// a NUL would end the path early (".../Good.kvprs%00.txt" would import "Good.kvprs").
TEST (X11FileDrops, FileUrisOfNoFileHereAreRefusedByName)
{
    juce::StringArray refused;
    const auto paths = X11FileDrops::pathsFromUriList ("file:///tmp/Good.kvprs%00.txt\r\nfile:///tmp/%00\r\n"
                                                       "file://elsewhere/tmp/Hall.kvprs\r\nfile:///tmp/Room.kvprs\r\n",
                                                       &refused);
    EXPECT_EQ (paths, juce::StringArray ("/tmp/Room.kvprs"));
    EXPECT_EQ (refused, juce::StringArray ("Good.kvprs%00.txt", "%00", "Hall.kvprs"));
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

namespace
{
/** The editor of a fresh instance on the screen with its docked preset browser open, and a
    desktop drag source (tools/xdnd-source) that drops payloads on the browser's results list. */
struct EditorWithBrowser
{
    EditorWithBrowser()
    {
        useFactoryContentAsAppData();
        processor = std::make_unique<PluginAudioProcessor>();
        editor = dynamic_cast<BasePluginEditor*> (processor->getPlugin().getEditor());
        if (editor == nullptr)
            return;
        editor->readyForDisplay();
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
        if (auto* name = editor->getPresetNameDisplay())
            editor->presetNameDisplayAction (name, PresetNameDisplay::clickAction);
        pumpPendingMessages();
        browser = editor->getPresetBrowser();
    }

    ~EditorWithBrowser()
    {
        if (editor != nullptr)
            editor->removeFromDesktop();
    }

    /** Whether desktop sources are sent to the editor's own window now. */
    bool takesDrops() const
    {
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr || editor->getPeer() == nullptr)
            return false;
        Atom type = None;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty (display, (Window) reinterpret_cast<juce::pointer_sized_uint> (editor->getWindowHandle()),
                            XInternAtom (display, "XdndProxy", False), 0, 1, False, AnyPropertyType, &type, &format, &items,
                            &left, &data);
        if (data != nullptr)
            XFree (data);
        XCloseDisplay (display);
        return type != None;
    }

    /** Drops the payload (a file of the test) on the results list, offered as type, with the
        source's options; the message loop runs meanwhile. What the source printed. */
    juce::String drop (const juce::File& payload, const juce::String& type, const juce::StringArray& options) const
    {
        const auto list = browser->getResultsList().getScreenBounds();
        const auto source = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("korvalin-xdnd-source");
        juce::StringArray command { source.getFullPathName(), juce::String (list.getRight() - 30), juce::String (list.getCentreY()),
                                    type, payload.getFullPathName() };
        command.addArray (options);
        juce::ChildProcess process;
        if (! process.start (command))
            return "the source did not start";
        pumpMessagesUntil ([&process] { return ! process.isRunning(); }, 60000);
        return process.readAllProcessOutput();
    }

    /** The message the browser shows, closed once read; empty when none is open. */
    juce::String takeMessage() const
    {
        auto* dialog = browser->getOperations().getOpenDialog();
        if (dialog == nullptr)
            return {};
        const auto message = dialog->getMessage();
        browser->getOperations().alertWindowClosed (dialog, 0);
        return message;
    }

    std::unique_ptr<PluginAudioProcessor> processor;
    BasePluginEditor* editor = nullptr;
    ContentBrowser* browser = nullptr;
};

juce::String uri (const juce::File& file)
{
    return juce::URL (file).toString (false);
}
} // namespace

// Every drop on the preset browser is answered at once, taken or refused, however little of a
// list of files it brings (the source otherwise waits a minute for an answer), and a drop that
// nothing is imported from says why in the browser: the refused files by name, else what was
// wrong with the drop. A late reply to an earlier request never stands in for this drop's data.
TEST (X11FileDrops, EveryDropOnTheBrowserIsAnsweredAndARefusalSaysWhy)
{
    const ErrorsOfABareServerPass bareServer;
    TemporaryFolder folder;
    const auto preset = folder.folder.getChildFile ("Dropped Hall.kvprs");
    ASSERT_TRUE (juce::File (KORVALIN_CONTENT_SOURCE_DIR).getChildFile ("Presets/Cathedral Pad.kvprs").copyFileTo (preset));
    const auto withoutExtension = folder.folder.getChildFile ("Hall");
    ASSERT_TRUE (preset.copyFileTo (withoutExtension));
    const auto subfolder = folder.folder.getChildFile ("Presets.kvprs");
    ASSERT_TRUE (subfolder.createDirectory());
    juce::String thousand;
    for (int i = 0; i < 1000; ++i)
        thousand << uri (folder.folder.getChildFile ("Missing " + juce::String (i) + ".kvprs")) << "\r\n";
    const auto stale = folder.folder.getChildFile ("stale");
    ASSERT_TRUE (stale.replaceWithText ("https://example.org/stale.kvprs\r\n"));

    struct Case
    {
        const char* what;
        juce::String type, payload;
        juce::StringArray options;
        int taken;           // what the source hears: 1 taken, 0 refused, -1 either (the browser refuses them)
        const char* message; // what the browser says (part of it); null when it says nothing
    };
    const Case cases[] = {
        { "an empty list", "text/uri-list", "", {}, 0, "the drop held no files" },
        { "no file URIs", "text/uri-list", "https://example.org/a.kvprs\r\n# a comment\r\n", {}, 0, "the drop held no files" },
        { "no list of files offered", "text/plain", uri (preset), {}, 0, "the drop held no files" },
        { "another machine's file", "text/uri-list", "file://elsewhere/tmp/Hall.kvprs\r\n", {}, 0,
          "1 file could not be imported:\nHall.kvprs" },
        { "a NUL in the path", "text/uri-list", uri (preset) + "%00.txt\r\n", {}, 0, "Dropped%20Hall.kvprs%00.txt" },
        { "a folder", "text/uri-list", uri (subfolder) + "\r\n", {}, -1, "could not be imported:\nPresets.kvprs" },
        { "no extension", "text/uri-list", uri (withoutExtension) + "\r\n", {}, -1, "could not be imported:\nHall" },
        { "32-bit items", "text/uri-list", uri (preset) + "\r\n", { "--format", "32" }, 0, "did not hand over" },
        { "in parts", "text/uri-list", uri (preset) + "\r\n", { "--incr" }, 0, "did not hand over" },
        { "a preset after a late reply to an earlier request", "text/uri-list", uri (preset) + "\r\n",
          { "--stale-reply", stale.getFullPathName() }, 1, nullptr },
        { "1,000 files", "text/uri-list", thousand, {}, 1, "1000 files could not be imported" },
    };

    EditorWithBrowser fixture;
    ASSERT_NE (fixture.browser, nullptr) << "no docked preset browser";
    ASSERT_TRUE (pumpMessagesUntil ([&] { return fixture.takesDrops(); }, waitMs)) << "the editor never took desktop drops";

    for (const auto& c : cases)
    {
        const auto payload = folder.folder.getChildFile ("payload");
        ASSERT_TRUE (payload.replaceWithText (c.payload));
        const auto output = fixture.drop (payload, c.type, c.options);
        const auto answered = c.taken < 0 ? output.contains ("finished accepted ")
                                          : output.contains ("finished accepted " + juce::String (c.taken));
        EXPECT_TRUE (answered) << c.what << ":\n" << output;

        // An import runs on under its progress dialog; its report comes when it has ended.
        pumpMessagesUntil ([&] { return ! fixture.browser->getOperations().isRunning(); }, waitMs);
        const auto message = fixture.takeMessage();
        if (c.message != nullptr)
        {
            EXPECT_TRUE (message.contains (c.message)) << c.what << ": " << message;
        }
        else
        {
            EXPECT_EQ (message, juce::String()) << c.what;
        }
    }

    const auto imported = getTestUserDataFolder().getChildFile ("UserStore/Presets/Dropped Hall.kvprs");
    EXPECT_TRUE (imported.existsAsFile()) << "the dropped preset was not imported";
    imported.deleteFile();
}

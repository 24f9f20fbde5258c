// What desktop applications put into a file drop: file URIs, one a line, percent-encoded UTF-8,
// CR LF line ends ("text/uri-list"), or a "copy" line before them ("x-special/gnome-copied-files").
#include <gtest/gtest.h>

#include "browser/ContentBrowser.h"
#include "core/state/BasePlugin.h"
#include "editor/BasePluginEditor.h"
#include "editor/X11FileDrops.h"
#include "plugin/PluginAudioProcessor.h"
#include "plugin/X11DropConnection.h"
#include "tests/support/DoublingCost.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestDataFolders.h"
#include "tests/support/ToolRun.h"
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

// A file URI that names no file here is refused by name and why, not cut short or read as another
// path: a NUL would end the path early (".../Good.kvprs%00.txt" would import "Good.kvprs"). A name
// longer than a file's can be is refused whole and shown cut short, so no drop makes a message of
// any size.
TEST (X11FileDrops, FileUrisOfNoFileHereAreRefusedByNameAndWhy)
{
    const auto longName = juce::String::repeatedString ("c", 1 << 20) + ".kvprs";
    std::vector<X11FileDrops::RefusedFile> refused;
    const auto paths = X11FileDrops::pathsFromUriList ("file:///tmp/Good.kvprs%00.txt\r\nfile:///tmp/%00\r\n"
                                                       "file://elsewhere/tmp/Hall.kvprs\r\nfile:///tmp/Room.kvprs\r\n"
                                                       "file:///\r\nfile:///tmp/Presets/\r\nfile:///tmp/"
                                                           + longName + "\r\n",
                                                       &refused);
    EXPECT_EQ (paths, juce::StringArray ("/tmp/Room.kvprs"));

    const auto shortened = juce::String::repeatedString ("c", X11FileDrops::shownNameBytes - 3) + "...";
    const std::vector<X11FileDrops::RefusedFile> expected {
        { "Good.kvprs%00.txt", "a name no file can have" }, { "%00", "a name no file can have" },
        { "Hall.kvprs", "a file of another computer" },     { "file:///", "a folder, not a file" },
        { "Presets/", "a folder, not a file" },             { shortened, "a name longer than a file's can be" },
    };
    EXPECT_EQ (refused.size(), expected.size());
    for (size_t i = 0; i < juce::jmin (refused.size(), expected.size()); ++i)
    {
        EXPECT_EQ (refused[i].name, expected[i].name) << i;
        EXPECT_EQ (refused[i].why, expected[i].why) << i;
    }

    // Cut at a character, never inside one: 3-byte characters leave no broken one behind.
    const auto wide = X11FileDrops::shownName (juce::String::repeatedString (juce::String::fromUTF8 ("\xe5\xa4\xa7"), 200));
    EXPECT_LE ((int) wide.getNumBytesAsUTF8(), X11FileDrops::shownNameBytes);
    EXPECT_TRUE (wide.endsWith ("...")) << wide;
    EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (wide.toRawUTF8(), (int) wide.getNumBytesAsUTF8()));
}

namespace
{
/** The test's X server runs no window manager, and the toolkit sets the manager's properties on
    its windows whether or not their names exist there: those errors are let pass meanwhile. */
class ErrorsOfABareServerPass
{
public:
    ErrorsOfABareServerPass() : previous (XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; }))
    {
        // As the plug-in's host windows do: the editors here show in windows of the test.
        X11DropConnection::install();
    }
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
        BoundedChild dragSource;
        if (! dragSource.start (command))
            return "the source did not start";
        pumpMessagesUntil ([&dragSource] { return dragSource.poll(); }, 60000);
        return dragSource.finish (0).output;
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

/** A file URI of a made-up name of about size bytes in the temporary folder: no such file can be. */
juce::String madeUpName (int size)
{
    return "file:///tmp/" + juce::String::repeatedString ("a", size) + ".kvprs\r\n";
}
} // namespace

// Every drop on the preset browser is answered at once, taken or refused, however little of a
// list of files it brings (the source otherwise waits a minute for an answer), and a drop that
// not all is imported from says what and why in the browser: each refused file by name (cut short
// when long, so the message keeps a bounded size whatever names a drag source sends) with its
// reason, whatever else was imported, else what was wrong with the drop. A late reply to an
// earlier request never stands in for this drop's data. A name as long as a file's can be, dropped
// twice, is imported twice: the second's number takes the place of the name's last characters.
TEST (X11FileDrops, EveryDropOnTheBrowserIsAnsweredAndARefusalSaysWhatAndWhy)
{
    const ErrorsOfABareServerPass bareServer;
    TemporaryFolder folder;
    const auto preset = folder.folder.getChildFile ("Dropped Hall.kvprs");
    ASSERT_TRUE (juce::File (KORVALIN_CONTENT_SOURCE_DIR).getChildFile ("Presets/Cathedral Pad.kvprs").copyFileTo (preset));
    const auto withoutExtension = folder.folder.getChildFile ("Hall");
    ASSERT_TRUE (preset.copyFileTo (withoutExtension));
    const auto subfolder = folder.folder.getChildFile ("Presets.kvprs");
    ASSERT_TRUE (subfolder.createDirectory());
    const auto longestStem = juce::String::repeatedString ("c", 255 - 6);
    const auto longest = folder.folder.getChildFile (longestStem + ".kvprs");
    ASSERT_TRUE (preset.copyFileTo (longest));
    juce::String thousand;
    for (int i = 0; i < 1000; ++i)
        thousand << uri (folder.folder.getChildFile ("Missing " + juce::String (i) + ".kvprs")) << "\r\n";
    const auto stale = folder.folder.getChildFile ("stale");
    ASSERT_TRUE (stale.replaceWithText ("https://example.org/stale.kvprs\r\n"));
    const auto cutShort = juce::String::repeatedString ("a", 63) + "...";

    struct Case
    {
        const char* what;
        juce::String type, payload;
        juce::StringArray options;
        int taken;           // what the source hears: 1 taken, 0 refused, -1 either (the browser refuses them)
        juce::String message; // what the browser says (part of it); empty when it says nothing
    };
    const Case cases[] = {
        { "an empty list", "text/uri-list", "", {}, 0, "the drop held no files" },
        { "no file URIs", "text/uri-list", "https://example.org/a.kvprs\r\n# a comment\r\n", {}, 0, "the drop held no files" },
        { "no list of files offered", "text/plain", uri (preset), {}, 0, "the drop held no files" },
        { "another machine's file", "text/uri-list", "file://elsewhere/tmp/Hall.kvprs\r\n", {}, 0,
          "1 file could not be imported:\nHall.kvprs (a file of another computer)" },
        { "another machine's file beside one imported", "text/uri-list", "file://elsewhere/tmp/Hall.kvprs\r\n" + uri (preset) + "\r\n",
          {}, 1, "1 file could not be imported:\nHall.kvprs (a file of another computer)" },
        { "another machine's file beside a missing one", "text/uri-list",
          "file://elsewhere/tmp/Hall.kvprs\r\n" + uri (folder.folder.getChildFile ("Missing.kvprs")) + "\r\n", {}, -1,
          "2 files could not be imported:\nHall.kvprs (a file of another computer)\nMissing.kvprs (not found)" },
        { "a missing file before another machine's", "text/uri-list",
          uri (folder.folder.getChildFile ("Missing.kvprs")) + "\r\nfile://elsewhere/tmp/Hall.kvprs\r\n", {}, -1,
          "2 files could not be imported:\nHall.kvprs (a file of another computer)\nMissing.kvprs (not found)" },
        { "another machine's file beside a folder", "text/uri-list",
          "file://elsewhere/tmp/Hall.kvprs\r\n" + uri (subfolder) + "\r\n", {}, -1,
          "2 files could not be imported:\nHall.kvprs (a file of another computer)\nPresets.kvprs (a folder)" },
        { "a NUL in the path", "text/uri-list", uri (preset) + "%00.txt\r\n", {}, 0, "Dropped%20Hall.kvprs%00.txt (a name no file can have)" },
        { "the root folder", "text/uri-list", "file:///\r\n", {}, 0, "1 file could not be imported:\nfile:/// (a folder, not a file)" },
        { "a folder", "text/uri-list", uri (subfolder) + "\r\n", {}, -1, "could not be imported:\nPresets.kvprs (a folder)" },
        { "no extension", "text/uri-list", uri (withoutExtension) + "\r\n", {}, -1,
          "could not be imported:\nHall (not a file that is imported here)" },
        { "32-bit items", "text/uri-list", uri (preset) + "\r\n", { "--format", "32" }, 0, "did not hand over" },
        { "in parts", "text/uri-list", uri (preset) + "\r\n", { "--incr" }, 0, "did not hand over" },
        { "a preset after a late reply to an earlier request", "text/uri-list", uri (preset) + "\r\n",
          { "--stale-reply", stale.getFullPathName() }, 1, {} },
        { "1,000 files", "text/uri-list", thousand, {}, 1, "1000 files could not be imported:\nMissing 0.kvprs (not found)" },
        { "a made-up name of 1 MB", "text/uri-list", madeUpName (1 << 20), {}, 0, cutShort + " (a name longer than a file's can be)" },
        { "a made-up name of 16 MB", "text/uri-list", madeUpName (16 << 20), {}, 0, cutShort + " (a name longer than a file's can be)" },
        { "the longest name", "text/uri-list", uri (longest) + "\r\n", {}, 1, {} },
        { "the longest name again", "text/uri-list", uri (longest) + "\r\n", {}, 1, {} },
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
        auto& operations = fixture.browser->getOperations();
        pumpMessagesUntil ([&] { return ! operations.isRunning() && (c.message.isEmpty() || operations.getOpenDialog() != nullptr); },
                           waitMs);
        const auto message = fixture.takeMessage();
        EXPECT_TRUE (c.message.isEmpty() ? message.isEmpty() : message.contains (c.message)) << c.what << ": " << message.substring (0, 2000);
        // Ten names of at most 64 characters with their reasons, and the count of the others.
        EXPECT_LT (message.getNumBytesAsUTF8(), 1500u) << c.what;
    }

    const auto presets = getTestUserDataFolder().getChildFile ("UserStore/Presets");
    EXPECT_TRUE (presets.getChildFile ("Dropped Hall.kvprs").existsAsFile()) << "the dropped preset was not imported";
    EXPECT_TRUE (presets.getChildFile ("Dropped Hall (1).kvprs").existsAsFile()) << "the preset beside another machine's file";
    EXPECT_TRUE (presets.getChildFile (longestStem + ".kvprs").existsAsFile()) << "the longest name";
    EXPECT_TRUE (presets.getChildFile (longestStem.dropLastCharacters (4) + " (1).kvprs").existsAsFile()) << "the longest name again";
    for (const auto& name : { juce::String ("Dropped Hall"), juce::String ("Dropped Hall (1)"), longestStem, longestStem.dropLastCharacters (4) + " (1)" })
        presets.getChildFile (name + ".kvprs").deleteFile();
}

// What a drop costs the editor's message thread (reading the list, answering the source, the
// message it shows) grows linearly with the drop's bytes: a made-up name of twice the length
// costs about twice as much.
TEST (X11FileDrops, ADropCostsTheMessageThreadLinearlyInItsBytes)
{
    const ErrorsOfABareServerPass bareServer;
    TemporaryFolder folder;
    EditorWithBrowser fixture;
    ASSERT_NE (fixture.browser, nullptr) << "no docked preset browser";
    ASSERT_TRUE (pumpMessagesUntil ([&] { return fixture.takesDrops(); }, waitMs)) << "the editor never took desktop drops";

    const auto ratio = doublingCostRatio (
        4 << 20,
        [&] (int size)
        {
            const auto payload = folder.folder.getChildFile ("payload " + juce::String (size));
            EXPECT_TRUE (payload.replaceWithText (madeUpName (size)));
            return [&fixture, payload]
            {
                EXPECT_TRUE (fixture.drop (payload, "text/uri-list", {}).contains ("finished accepted 0"));
                EXPECT_TRUE (fixture.takeMessage().contains ("a name longer than a file's can be"));
            };
        },
        3);
    EXPECT_LT (ratio, linearCostLimit);
}

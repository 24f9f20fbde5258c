#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "core/state/ShownName.h"
#include "editor/DesktopDropConnection.h"

/** Files dropped from desktop applications onto the editor, under X11.

    A plug-in's view is a window inside the host's window, and the drag sources of desktop
    applications (GTK, Qt) only talk to the top-level window under the pointer: their drops reach
    the host, which knows nothing of the plug-in's drop targets. While the editor fills its host
    window, this layer asks those sources (through the drag protocol's proxy property on the host
    window) to talk to a window of its own instead; a drop there reaches the editor's drop targets
    (the content browser's results list) as a drop on the editor's own window does. It answers
    the sources itself, every drop at once, taken or refused, reads "text/uri-list" (file URIs,
    percent-encoded, CR LF line ends) or "x-special/gnome-copied-files", and puts the host window
    back as it was when the editor goes. A host window that shows more than the editor is left
    alone. The connection to the X server is the host-facing layer's (DesktopDropConnection,
    made by plugin/X11DropConnection); its messages are served from a timer of this layer while
    it is open.

    Where the editor's window is the plug-in's view in a host, the host-facing layer says which
    window it is (setHostWindow): a host without a run loop puts that window on the screen on its
    own thread, while this layer runs on the plug-in's message thread, so the window is never
    looked up among the editor's parents here. Otherwise the editor's own window is followed.

    Message thread only, but for setHostWindow (the editor may also be destroyed on another thread
    holding the message-manager lock); does nothing where there is no X display. */
class X11FileDrops : private juce::ComponentListener,
                     private juce::AsyncUpdater,
                     private juce::Timer
{
public:
    explicit X11FileDrops (juce::Component& editor);
    ~X11FileDrops() override;

    using RefusedFile = DesktopDropConnection::RefusedFile;
    using Refusal = DesktopDropConnection::Refusal;

    /** Called for a drop that was not taken whole, with where it was in the editor (its
        coordinates) and what was refused: files refused while the drop's list was read (also
        beside files that were taken), files none of the targets there takes, or a drop of no files
        or of a list that could not be read. */
    std::function<void (juce::Point<int> position, const Refusal& refusal)> onRefused;

    /** Whether drops are being taken for the editor now (its window fills the host window). */
    bool isActive() const;

    /** The window the host shows the editor in, as the host-facing layer knows it, or 0 while
        there is none: from then on the editor's drops are taken only in that window and only
        while the editor is visible there. Any thread. */
    void setHostWindow (juce::pointer_sized_uint window);

    /** The paths of a "text/uri-list" or "x-special/gnome-copied-files" text: file URIs with their
        escapes decoded; other lines and URIs of other schemes are left out. File URIs that name
        no file here (another machine's, one whose path holds a NUL, names a folder by its closing
        "/" or is longer than a path or a file name can be) are refused: their names and why go to
        refused when given. Costs linearly in the text's length. Any thread. */
    static juce::StringArray pathsFromUriList (const juce::String& text, std::vector<RefusedFile>* refused = nullptr);
    /** The same of size bytes of UTF-8 text. */
    static juce::StringArray pathsFromUriList (const char* text, size_t size, std::vector<RefusedFile>* refused = nullptr);

    /** A name as a drop's message shows it: cut as every message's names are (::shownName).
        Any thread. */
    static juce::String shownName (const juce::String& name) { return ::shownName (name); }
    static constexpr int shownNameBytes = ::shownNameBytes;

private:
    void componentParentHierarchyChanged (juce::Component&) override;
    void componentVisibilityChanged (juce::Component&) override;
    /** The connection is made after the editor has shown, never on its way to the screen. */
    void handleAsyncUpdate() override;
    void timerCallback() override;
    void update();
    void closeConnection();

    juce::Component& editor;
    std::shared_ptr<DesktopDropConnection> connection;
    std::atomic<juce::pointer_sized_uint> hostWindow { 0 };
    std::atomic<bool> hostSaysWhere { false };
};

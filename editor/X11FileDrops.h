#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

class X11DropConnection;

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
    alone. The connection to the X server lives in X11DropConnection.

    Message thread only (the editor may also be destroyed on another thread holding the
    message-manager lock); does nothing where there is no X display. */
class X11FileDrops : private juce::ComponentMovementWatcher,
                     private juce::AsyncUpdater
{
public:
    explicit X11FileDrops (juce::Component& editor);
    ~X11FileDrops() override;

    /** Called for a drop that nothing was taken from, with where it was in the editor (its
        coordinates) and why, in words for the user: a drop of no files, of files none of the
        targets there takes, or of a list that could not be read. */
    std::function<void (juce::Point<int> position, const juce::String& why)> onRefused;

    /** Whether drops are being taken for the editor now (its window fills the host window). */
    bool isActive() const;

    /** The paths of a "text/uri-list" or "x-special/gnome-copied-files" text: file URIs with their
        escapes decoded; other lines and URIs of other schemes are left out. File URIs that name
        no file here (another machine's, or one whose path holds a NUL) are refused: their names
        go to refused when given. Any thread. */
    static juce::StringArray pathsFromUriList (const juce::String& text, juce::StringArray* refused = nullptr);

private:
    void componentPeerChanged() override;
    void componentMovedOrResized (bool, bool) override;
    void componentVisibilityChanged() override;
    /** The connection is made after the editor has shown, never on its way to the screen. */
    void handleAsyncUpdate() override;
    void update();
    void closeConnection();

    juce::Component& editor;
    std::shared_ptr<X11DropConnection> connection;
};

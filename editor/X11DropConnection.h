#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/X11FileDrops.h"

/** The X connection through which the editor answers desktop drag sources (see X11FileDrops):
    a display of its own, a proxy window that the sources talk to, and the drag protocol.

    The connection's socket is not put into the toolkit's run loop: it is served from the
    editor's own timer (serve()). Inside a host that gives the plug-in no run loop, the toolkit's
    VST3 layer adds and removes its listener of that run loop's registrations on the host's thread,
    without a lock, while every registration and removal of a socket walks those listeners on the
    thread that makes it; a connection made and closed with the editor did so on the plug-in's
    message thread at any moment. A connection served by a timer changes no registration.

    Its life is safe on every thread: serving and closing take the same lock, and a closed
    connection serves nothing. A connection closed from inside its own serving (a drop target
    that closes the editor) is closed once that serving has ended.

    Made and served on the message thread; close() and the destructor on any thread. */
class X11DropConnection
{
public:
    /** A drop that was not taken whole: where it was (in the editor window's coordinates) and what
        was refused (see X11FileDrops::onRefused). Called on the message thread, during the drop. */
    using RefusalHandler = std::function<void (juce::Point<int> position, const X11FileDrops::Refusal& refusal)>;

    /** Opens a connection for the editor's window; null where there is no X display. Message thread. */
    static std::shared_ptr<X11DropConnection> open (juce::Component& editor, juce::pointer_sized_uint editorWindow,
                                                    RefusalHandler onRefused);

    /** Closes the connection. Any thread. */
    ~X11DropConnection();

    /** Checks again whether the editor fills the host window, and serves what has come. Message thread. */
    void refresh();

    /** Serves what has come on the connection (drag messages, changes of the windows); nothing
        when nothing has. Message thread. */
    void serve();

    /** Stops serving, gives the host window its drops back and closes the display: at once, or
        when called from inside the connection's own serving, once that has ended. Any thread;
        later calls do nothing. */
    void close();

    /** Whether drops on the host window come to the editor now. Any thread. */
    bool isTakingDrops() const;

    /** The editor window this connection serves. Any thread. */
    juce::pointer_sized_uint getEditorWindow() const noexcept { return editorWindow; }

private:
    struct Protocol;

    X11DropConnection (juce::pointer_sized_uint editorWindow);
    void serve (bool checkSizes);
    void closeLocked();

    const juce::pointer_sized_uint editorWindow;
    mutable std::recursive_mutex lock;
    std::unique_ptr<Protocol> protocol;
    bool serving = false, closeWhenServed = false;

    JUCE_DECLARE_NON_COPYABLE (X11DropConnection)
};

#pragma once

#include <memory>
#include <mutex>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/DesktopDropConnection.h"

/** Host behaviour answered: a plug-in's view is a window inside the host's window, and the drag
    sources of desktop applications (GTK, Qt) only talk to the top-level window under the pointer,
    so their file drops reach the host, which knows nothing of the editor's drop targets. While
    the editor fills its host window, this connection puts the drag protocol's proxy property on
    that window and answers the sources from a window of its own (X11FileDrops says what the
    editor does with the drops); the host window gets its drops back when the editor goes.

    The X connection: a display of its own, the proxy window and the drag protocol. Its socket is
    not put into the toolkit's run loop: it is served from the editor's own timer (serve()).
    Inside a host that gives the plug-in no run loop, the toolkit's VST3 layer adds and removes
    its listener of that run loop's registrations on the host's thread, without a lock, while
    every registration and removal of a socket walks those listeners on the thread that makes it;
    a connection made and closed with the editor did so on the plug-in's message thread at any
    moment. A connection served by a timer changes no registration.

    Its life is safe on every thread: serving and closing take the same lock, and a closed
    connection serves nothing. A connection closed from inside its own serving (a drop target
    that closes the editor) is closed once that serving has ended.

    Made and served on the message thread; close() and the destructor on any thread. */
class X11DropConnection final : public DesktopDropConnection
{
public:
    /** Installs this connection as the editor's (DesktopDropConnection::install); where there is
        no X display, none is opened. Any thread. */
    static void install();

    /** Opens a connection for the editor's window; null where there is no X display. Message thread. */
    static std::shared_ptr<DesktopDropConnection> open (juce::Component& editor, juce::pointer_sized_uint editorWindow,
                                                        RefusalHandler onRefused);

    /** Closes the connection. Any thread. */
    ~X11DropConnection() override;

    void refresh() override;
    void serve() override;
    void close() override;
    bool isTakingDrops() const override;
    juce::pointer_sized_uint getEditorWindow() const noexcept override { return editorWindow; }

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

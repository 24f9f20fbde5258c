#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Hands the window system's input events that are already read but not yet handled to the
    toolkit, once a frame, while the host shows the editor.

    Inside a host the toolkit handles its X connection's events only when the host's run loop
    sees new bytes on the connection's socket. Any call that waits for a reply from the X server
    (a paint's completion check, a window query) also reads the events that came with it into
    Xlib's queue, where they then wait for the next bytes on the socket: a quick click (press and
    release, no motion after) was acted on only when the pointer next moved. At each of the
    editor window's frames this looks at Xlib's queue without reading the socket, and when events
    wait there, runs the toolkit's own handler of the connection, as the host's run loop would
    (in a message of its own, not inside the window's frame callback, which an event could end).

    Does nothing where there is no X connection. Message thread.
*/
class QueuedWindowEvents : private juce::AsyncUpdater
{
public:
    /** Watches the window of this component (the editor the host embeds) for as long as it lives. */
    explicit QueuedWindowEvents (juce::Component& editor);
    ~QueuedWindowEvents() override;

    /** Whether Xlib holds events that nobody has handled yet. */
    static bool anyQueued();
    /** Handles the events waiting in Xlib's queue, if any. */
    static void dispatchQueued();

private:
    void handleAsyncUpdate() override { dispatchQueued(); }

    juce::VBlankAttachment frames;

    JUCE_DECLARE_NON_COPYABLE (QueuedWindowEvents)
};

#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

/** The connection through which the editor answers the drag sources of desktop applications for
    one window of its own (see X11FileDrops, which opens, serves and closes it). The window system's
    side is the host-facing layer's (plugin/X11DropConnection), which installs its maker here: the
    editor's floor knows only this interface. Where no maker is installed, or the maker finds no
    display, no connection is opened and the editor takes drops on its own window only. */
class DesktopDropConnection
{
public:
    /** A file of a drop that was not taken, by its name as the user knows it (bounded, see
        X11FileDrops::shownName), and why, in words for the user. */
    struct RefusedFile
    {
        juce::String name, why;
        bool operator== (const RefusedFile& other) const { return name == other.name && why == other.why; }
    };

    /** What of a drop was refused: its files that were not taken, and, for a drop that brought no
        file at all, why nothing was imported. */
    struct Refusal
    {
        std::vector<RefusedFile> files;
        juce::String whyNothing;
    };

    /** A drop that was not taken whole: where it was (in the editor window's coordinates) and what
        was refused. Called on the message thread, during the drop. */
    using RefusalHandler = std::function<void (juce::Point<int> position, const Refusal& refusal)>;

    /** Opens a connection for the editor's window (its native handle); null where there is none. */
    using Maker = std::function<std::shared_ptr<DesktopDropConnection> (juce::Component& editor, juce::pointer_sized_uint window,
                                                                        RefusalHandler onRefused)>;

    /** Installs the maker that open() uses. Any thread. */
    static void install (Maker maker);

    /** A connection from the installed maker, or null. Message thread. */
    static std::shared_ptr<DesktopDropConnection> open (juce::Component& editor, juce::pointer_sized_uint window,
                                                        RefusalHandler onRefused);

    /** Closes the connection. Any thread. */
    virtual ~DesktopDropConnection() = default;

    /** Checks again whether the editor fills the host window, and serves what has come. Message thread. */
    virtual void refresh() = 0;

    /** Serves what has come on the connection; nothing when nothing has. Message thread. */
    virtual void serve() = 0;

    /** Stops serving and gives the host window its drops back: at once, or when called from
        inside the connection's own serving, once that has ended. Any thread; later calls do
        nothing. */
    virtual void close() = 0;

    /** Whether drops on the host window come to the editor now. Any thread. */
    virtual bool isTakingDrops() const = 0;

    /** The editor window this connection serves. Any thread. */
    virtual juce::pointer_sized_uint getEditorWindow() const noexcept = 0;
};

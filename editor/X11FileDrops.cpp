#include "editor/X11FileDrops.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <utility>

namespace
{
constexpr long xdndVersion = 5;

int ignoreError (Display*, XErrorEvent*) { return 0; }

/** Errors about other clients' windows (the host's, closed while the editor goes; a drag source
    that went away) are expected: while one of these lives, the requests made on the connection
    report theirs to nobody instead of ending the process. Xlib's handler is the process's, so it
    is put back at once, once every request made meanwhile has been answered. */
class TrappedErrors
{
public:
    explicit TrappedErrors (Display* d) : display (d)
    {
        XSync (display, False);
        previous = XSetErrorHandler (&ignoreError);
    }

    ~TrappedErrors()
    {
        XSync (display, False);
        XSetErrorHandler (previous);
    }

private:
    Display* display;
    XErrorHandler previous = nullptr;
};

Window windowOf (juce::ComponentPeer* peer)
{
    return peer != nullptr ? (Window) reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle()) : None;
}
} // namespace

//==================================================================================================
struct X11FileDrops::Connection
{
    Connection (juce::Component& editorToServe, Window editorWindowToUse)
        : editor (editorToServe), editorWindow (editorWindowToUse)
    {
        display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return;

        const TrappedErrors trapped (display);
        const auto atom = [this] (const char* name) { return XInternAtom (display, name, False); };
        xdndAware = atom ("XdndAware");
        xdndProxy = atom ("XdndProxy");
        xdndEnter = atom ("XdndEnter");
        xdndPosition = atom ("XdndPosition");
        xdndStatus = atom ("XdndStatus");
        xdndLeave = atom ("XdndLeave");
        xdndDrop = atom ("XdndDrop");
        xdndFinished = atom ("XdndFinished");
        xdndSelection = atom ("XdndSelection");
        xdndTypeList = atom ("XdndTypeList");
        xdndActionCopy = atom ("XdndActionCopy");
        uriList = atom ("text/uri-list");
        gnomeFiles = atom ("x-special/gnome-copied-files");
        wmState = atom ("WM_STATE");
        selectionProperty = atom ("KorvalinDroppedFiles");

        hostWindow = findHostWindow();

        proxy = XCreateWindow (display, DefaultRootWindow (display), -10, -10, 1, 1, 0, 0, InputOnly, nullptr, 0, nullptr);
        const long version = xdndVersion;
        XChangeProperty (display, proxy, xdndAware, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*> (&version), 1);
        XChangeProperty (display, proxy, xdndProxy, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*> (&proxy), 1);
        XFlush (display);

        juce::LinuxEventLoop::registerFdCallback (ConnectionNumber (display), [this] (int) { serve (false); });
    }

    ~Connection()
    {
        if (display == nullptr)
            return;

        juce::LinuxEventLoop::unregisterFdCallback (ConnectionNumber (display));
        {
            const TrappedErrors trapped (display);
            setProxyOnHost (false);
            XDestroyWindow (display, proxy);
        }
        XCloseDisplay (display);
    }

    /** The nearest window around the editor's that the window manager manages (the one drag
        sources look at), else the top-level one below the root. Each window on the way is
        watched: the manager may take the host window in (putting a frame around it and marking
        it as managed) only after the editor has shown, and either window may change its size. */
    Window findHostWindow()
    {
        Window window = editorWindow, found = None;

        while (window != None)
        {
            XSelectInput (display, window, StructureNotifyMask | PropertyChangeMask);

            Window root = None, parent = None;
            Window* children = nullptr;
            unsigned int count = 0;
            if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
                break;
            if (children != nullptr)
                XFree (children);

            if (window != editorWindow && hasProperty (window, wmState))
                return window;
            if (parent == root)
            {
                found = window;
                break;
            }
            window = parent;
        }

        return found;
    }

    bool hasProperty (Window window, Atom property)
    {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        const bool present = XGetWindowProperty (display, window, property, 0, 1, False, AnyPropertyType, &type, &format,
                                                 &items, &left, &data) == Success
                             && type != None;
        if (data != nullptr)
            XFree (data);
        return present;
    }

    /** Whether the editor's window covers the host window: then every drop there is meant for
        the editor, and nothing of the host's is taken away. */
    bool editorFillsHostWindow()
    {
        XWindowAttributes host {}, own {};
        if (hostWindow == None || XGetWindowAttributes (display, hostWindow, &host) == 0
            || XGetWindowAttributes (display, editorWindow, &own) == 0)
            return false;
        return own.width >= host.width && own.height >= host.height;
    }

    void setProxyOnHost (bool on)
    {
        if (display == nullptr || hostWindow == None || on == proxyIsSet)
            return;

        if (on)
        {
            // A proxy that someone else put there stays theirs.
            if (hasProperty (hostWindow, xdndProxy))
                return;
            XChangeProperty (display, hostWindow, xdndProxy, XA_WINDOW, 32, PropModeReplace,
                             reinterpret_cast<const unsigned char*> (&proxy), 1);
        }
        else
            XDeleteProperty (display, hostWindow, xdndProxy);

        proxyIsSet = on;
        XFlush (display);
    }

    /** Checks again whether the editor fills the host window, and serves what has come (the
        connection's own events are served the same way, without the check, as they arrive). */
    void refresh() { serve (true); }

    //==============================================================================================
    void serve (bool checkSizes)
    {
        if (display == nullptr)
            return;

        // A call that waits for a reply (a property read, the error trap's sync) reads whatever
        // events have come meanwhile into Xlib's queue, and the socket then stays quiet: a drop
        // read that way would wait for the next event, which may never come. So the queue is
        // emptied until neither it nor the socket holds anything.
        bool findHostAgain = false;
        do
        {
            const TrappedErrors trapped (display);
            while (XPending (display) > 0)
            {
                XEvent event {};
                XNextEvent (display, &event);

                if (event.type == ConfigureNotify)
                    checkSizes = true;
                else if (event.type == ReparentNotify || (event.type == PropertyNotify && event.xproperty.atom == wmState))
                    findHostAgain = true;
                else if (event.type == SelectionNotify)
                    dataArrived (event.xselection);
                else if (event.type == ClientMessage)
                {
                    const auto& message = event.xclient;
                    if (message.message_type == xdndEnter)
                        enter (message);
                    else if (message.message_type == xdndPosition)
                        position (message);
                    else if (message.message_type == xdndLeave)
                        leave();
                    else if (message.message_type == xdndDrop)
                        drop (message);
                }
            }

            if (std::exchange (findHostAgain, false))
            {
                if (const auto found = findHostWindow(); found != hostWindow)
                {
                    setProxyOnHost (false);
                    hostWindow = found;
                }
                checkSizes = true;
            }

            // The host and the plug-in resize their windows on connections of their own, in
            // either order and at any time after the editor's own size changed: the sizes are
            // compared again each time either window has changed.
            if (std::exchange (checkSizes, false))
                setProxyOnHost (editorFillsHostWindow());
        } while (XEventsQueued (display, QueuedAlready) > 0);
    }

    void enter (const XClientMessageEvent& message)
    {
        leave();
        source = (Window) message.data.l[0];

        juce::Array<Atom> offered;
        if ((message.data.l[1] & 1) != 0)
        {
            Atom type = None;
            int format = 0;
            unsigned long items = 0, left = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty (display, source, xdndTypeList, 0, 1024, False, XA_ATOM, &type, &format, &items, &left, &data) == Success
                && type == XA_ATOM && format == 32)
                for (unsigned long i = 0; i < items; ++i)
                    offered.add (reinterpret_cast<Atom*> (data)[i]);
            if (data != nullptr)
                XFree (data);
        }
        else
            for (int i = 2; i < 5; ++i)
                if (message.data.l[i] != None)
                    offered.add ((Atom) message.data.l[i]);

        chosenType = offered.contains (uriList) ? uriList : offered.contains (gnomeFiles) ? gnomeFiles : None;
    }

    void position (const XClientMessageEvent& message)
    {
        source = (Window) message.data.l[0];
        const auto physical = juce::Point<int> ((int) ((message.data.l[2] >> 16) & 0xffff), (int) (message.data.l[2] & 0xffff));
        const auto screen = juce::Desktop::getInstance().getDisplays().physicalToLogical (physical);

        // The data is asked for at once (with this message's time, as the protocol wants), so
        // that the editor's targets can say whether they take these files while the user aims.
        if (chosenType != None && ! requested)
        {
            XConvertSelection (display, xdndSelection, chosenType, selectionProperty, proxy, (Time) message.data.l[3]);
            requested = true;
        }

        accepting = false;
        if (auto* peer = editor.getPeer())
        {
            auto& top = peer->getComponent();
            dragInfo.position = top.getLocalPoint (nullptr, screen);
            if (top.getLocalBounds().contains (dragInfo.position) && ! dragInfo.files.isEmpty())
                accepting = peer->handleDragMove (dragInfo);
            else if (! dragInfo.files.isEmpty())
                peer->handleDragExit (dragInfo);
        }

        sendStatus (accepting);
    }

    void leave()
    {
        if (auto* peer = editor.getPeer(); peer != nullptr && ! dragInfo.files.isEmpty())
            peer->handleDragExit (dragInfo);

        source = None;
        chosenType = None;
        requested = accepting = dropPending = false;
        dragInfo.clear();
    }

    void drop (const XClientMessageEvent& message)
    {
        source = (Window) message.data.l[0];

        if (dragInfo.files.isEmpty() && chosenType != None)
        {
            // The data has not come yet: the drop completes when it does.
            if (! requested)
            {
                XConvertSelection (display, xdndSelection, chosenType, selectionProperty, proxy, (Time) message.data.l[2]);
                requested = true;
            }
            dropPending = true;
            XFlush (display);
            return;
        }

        finishDrop();
    }

    void finishDrop()
    {
        bool taken = false;
        if (auto* peer = editor.getPeer(); peer != nullptr && accepting && ! dragInfo.files.isEmpty())
            taken = peer->handleDragDrop (dragInfo);

        sendFinished (taken);
        leave();
    }

    void dataArrived (const XSelectionEvent& selection)
    {
        if (selection.property == None)
        {
            if (dropPending)
                finishDrop();
            return;
        }

        juce::MemoryBlock bytes;
        for (long offset = 0;;)
        {
            Atom type = None;
            int format = 0;
            unsigned long items = 0, left = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty (display, proxy, selectionProperty, offset, 65536, False, AnyPropertyType, &type, &format,
                                    &items, &left, &data) != Success)
                break;
            const auto size = (size_t) items * (size_t) (format / 8);
            bytes.append (data, size);
            offset += (long) (size / 4);
            if (data != nullptr)
                XFree (data);
            if (left == 0 || size == 0)
                break;
        }
        XDeleteProperty (display, proxy, selectionProperty);

        dragInfo.files = X11FileDrops::pathsFromUriList (bytes.toString());

        // The targets are asked where the pointer was last; the source hears the answer at once
        // (a drop is only sent after an accepting answer).
        if (auto* peer = editor.getPeer())
            accepting = peer->getComponent().getLocalBounds().contains (dragInfo.position)
                        && ! dragInfo.files.isEmpty() && peer->handleDragMove (dragInfo);

        if (dropPending)
            finishDrop();
        else
            sendStatus (accepting);
    }

    void sendToSource (Atom type, long l1, long l4)
    {
        if (source == None)
            return;

        XEvent event {};
        auto& message = event.xclient;
        message.type = ClientMessage;
        message.display = display;
        message.window = source;
        message.message_type = type;
        message.format = 32;
        message.data.l[0] = (long) hostWindow;
        message.data.l[1] = l1;
        message.data.l[4] = l4;
        if (type == xdndFinished)
        {
            message.data.l[2] = l4;
            message.data.l[4] = 0;
        }
        XSendEvent (display, source, False, NoEventMask, &event);
        XFlush (display);
    }

    void sendStatus (bool accept)
    {
        // Bit 2: keep sending positions, so that the answer follows the pointer over the editor.
        sendToSource (xdndStatus, (accept ? 1 : 0) | 2, accept ? (long) xdndActionCopy : (long) None);
    }

    void sendFinished (bool taken)
    {
        sendToSource (xdndFinished, taken ? 1 : 0, taken ? (long) xdndActionCopy : (long) None);
    }

    juce::Component& editor;
    Window editorWindow = None;
    Display* display = nullptr;
    Window proxy = None, hostWindow = None, source = None;
    bool proxyIsSet = false, requested = false, accepting = false, dropPending = false;
    Atom chosenType = None;
    juce::ComponentPeer::DragInfo dragInfo;
    Atom xdndAware {}, xdndProxy {}, xdndEnter {}, xdndPosition {}, xdndStatus {}, xdndLeave {}, xdndDrop {},
        xdndFinished {}, xdndSelection {}, xdndTypeList {}, xdndActionCopy {}, uriList {}, gnomeFiles {}, wmState {},
        selectionProperty {};
};

//==================================================================================================
X11FileDrops::X11FileDrops (juce::Component& editorToServe)
    : juce::ComponentMovementWatcher (&editorToServe), editor (editorToServe)
{
}

X11FileDrops::~X11FileDrops()
{
    cancelPendingUpdate();
}

bool X11FileDrops::isActive() const noexcept
{
    return connection != nullptr && connection->proxyIsSet;
}

void X11FileDrops::componentPeerChanged() { triggerAsyncUpdate(); }
void X11FileDrops::componentMovedOrResized (bool, bool) { triggerAsyncUpdate(); }
void X11FileDrops::componentVisibilityChanged() { triggerAsyncUpdate(); }
void X11FileDrops::handleAsyncUpdate() { update(); }

void X11FileDrops::update()
{
    const auto window = editor.isShowing() ? windowOf (editor.getPeer()) : (Window) None;

    if (window == None || juce::Desktop::getInstance().getDisplays().displays.isEmpty())
    {
        connection.reset();
        return;
    }

    if (connection == nullptr || connection->editorWindow != window)
    {
        connection.reset();
        connection = std::make_unique<Connection> (editor, window);
        if (connection->display == nullptr)
        {
            connection.reset();
            return;
        }
    }

    connection->refresh();
}

juce::StringArray X11FileDrops::pathsFromUriList (const juce::String& text)
{
    juce::StringArray paths;

    for (auto line : juce::StringArray::fromLines (text))
    {
        line = line.trim();
        if (! line.startsWithIgnoreCase ("file:"))
            continue; // comments, the "copy" line of copied files, other schemes

        // file:///path, file://localhost/path or file:/path
        auto rest = line.substring (5);
        if (rest.startsWith ("//"))
        {
            rest = rest.substring (2);
            const auto slash = rest.indexOfChar ('/');
            if (slash < 0)
                continue;
            const auto host = rest.substring (0, slash);
            if (host.isNotEmpty() && ! host.equalsIgnoreCase ("localhost") && host != juce::SystemStats::getComputerName())
                continue;
            rest = rest.substring (slash);
        }

        // The escapes are bytes of UTF-8.
        juce::MemoryBlock bytes;
        for (auto p = rest.toRawUTF8(); *p != 0; ++p)
        {
            if (*p == '%' && juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) p[1]) >= 0
                && juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) p[2]) >= 0)
            {
                const auto value = (char) (juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) p[1]) * 16
                                           + juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) p[2]));
                bytes.append (&value, 1);
                p += 2;
            }
            else
                bytes.append (p, 1);
        }

        const auto path = juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
        if (path.startsWithChar ('/'))
            paths.add (path);
    }

    return paths;
}

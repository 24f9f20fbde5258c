// The toolkit's X11 classes (its run-time table of Xlib's functions) are declared only for sources
// that ask for them. Xlib is called only through that table: the toolkit opens libX11 when it
// starts, so a host without a display stack (a render server) can load the plug-in.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "plugin/X11DropConnection.h"

#include "editor/X11FileDrops.h"

#include <X11/Xatom.h>

#include <utility>

namespace
{
constexpr long xdndVersion = 5;

juce::X11Symbols& xlib() { return *juce::X11Symbols::getInstance(); }

int ignoreError (Display*, XErrorEvent*) { return 0; }

/** Errors about other clients' windows (the host's, closed while the editor goes; a drag source
    that went away) are expected: while one of these lives, the requests made on the connection
    report theirs to nobody instead of ending the process. Xlib's handler is the process's (the
    host's and the toolkit's connections report to it too), so it is put in place only around the
    requests about such windows, and put back at once, once every request made meanwhile has been
    answered; reading events makes no request and needs none. */
class TrappedErrors
{
public:
    explicit TrappedErrors (Display* d) : display (d)
    {
        xlib().xSync (display, False);
        previous = xlib().xSetErrorHandler (&ignoreError);
    }

    ~TrappedErrors()
    {
        xlib().xSync (display, False);
        xlib().xSetErrorHandler (previous);
    }

private:
    Display* display;
    XErrorHandler previous = nullptr;
};

const char* const noFilesDropped = "Nothing was imported: the drop held no files of this computer.";
const char* const notTakenHere = "not a file that is imported here";
const char* const unreadableDrop = "Nothing was imported: the application the files came from did not hand over "
                                   "a list of files that can be read.";
} // namespace

//==================================================================================================
/** The drag protocol on the connection's own display. Used only under the connection's lock. */
struct X11DropConnection::Protocol
{
    Protocol (juce::Component& editorToServe, Window editorWindowToUse, RefusalHandler refusalHandler)
        : editor (editorToServe), editorWindow (editorWindowToUse), onRefused (std::move (refusalHandler))
    {
        display = xlib().xOpenDisplay (nullptr);
        if (display == nullptr)
            return;

        const TrappedErrors trapped (display);
        const auto atom = [this] (const char* name) { return xlib().xInternAtom (display, name, False); };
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
        incremental = atom ("INCR");
        wmState = atom ("WM_STATE");
        selectionProperty = atom ("KorvalinDroppedFiles");

        hostWindow = findHostWindow();

        proxy = xlib().xCreateWindow (display, xlib().xDefaultRootWindow (display), -10, -10, 1, 1, 0, 0, InputOnly, nullptr, 0,
                                      nullptr);
        const long version = xdndVersion;
        xlib().xChangeProperty (display, proxy, xdndAware, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*> (&version), 1);
        xlib().xChangeProperty (display, proxy, xdndProxy, XA_WINDOW, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*> (&proxy), 1);
        xlib().xFlush (display);
    }

    /** Gives the host window its drops back and closes the display. */
    void close()
    {
        if (display == nullptr)
            return;

        {
            const TrappedErrors trapped (display);
            setProxyOnHost (false);
            xlib().xDestroyWindow (display, proxy);
        }
        xlib().xCloseDisplay (std::exchange (display, nullptr));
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
            xlib().xSelectInput (display, window, StructureNotifyMask | PropertyChangeMask);

            Window root = None, parent = None;
            Window* children = nullptr;
            unsigned int count = 0;
            if (xlib().xQueryTree (display, window, &root, &parent, &children, &count) == 0)
                break;
            if (children != nullptr)
                xlib().xFree (children);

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
        const bool present = xlib().xGetWindowProperty (display, window, property, 0, 1, False, AnyPropertyType, &type, &format,
                                                        &items, &left, &data) == Success
                             && type != None;
        if (data != nullptr)
            xlib().xFree (data);
        return present;
    }

    /** Whether the editor's window covers the host window: then every drop there is meant for
        the editor, and nothing of the host's is taken away. */
    bool editorFillsHostWindow()
    {
        XWindowAttributes host {}, own {};
        if (hostWindow == None || xlib().xGetWindowAttributes (display, hostWindow, &host) == 0
            || xlib().xGetWindowAttributes (display, editorWindow, &own) == 0)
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
            xlib().xChangeProperty (display, hostWindow, xdndProxy, XA_WINDOW, 32, PropModeReplace,
                                    reinterpret_cast<const unsigned char*> (&proxy), 1);
        }
        else
            xlib().xDeleteProperty (display, hostWindow, xdndProxy);

        proxyIsSet = on;
        xlib().xFlush (display);
    }

    //==============================================================================================
    /** Serves what has come, and with checkSizes compares the two windows again. */
    void serve (bool checkSizes, const bool& stop)
    {
        // A call that waits for a reply (a property read, the error trap's sync) reads whatever
        // events have come meanwhile into Xlib's queue, and the socket then stays quiet: a drop
        // read that way would wait for the next event, which may never come. So the queue is
        // emptied until neither it nor the socket holds anything.
        bool findHostAgain = false;
        do
        {
            while (! stop && xlib().xPending (display) > 0)
            {
                XEvent event {};
                xlib().xNextEvent (display, &event);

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

            if (stop)
                return;

            if (std::exchange (findHostAgain, false))
            {
                const TrappedErrors trapped (display);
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
            {
                const TrappedErrors trapped (display);
                setProxyOnHost (editorFillsHostWindow());
            }
        } while (xlib().xEventsQueued (display, QueuedAlready) > 0);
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
            const TrappedErrors trapped (display);
            if (xlib().xGetWindowProperty (display, source, xdndTypeList, 0, 1024, False, XA_ATOM, &type, &format, &items, &left,
                                           &data) == Success
                && type == XA_ATOM && format == 32)
                for (unsigned long i = 0; i < items; ++i)
                    offered.add (reinterpret_cast<Atom*> (data)[i]);
            if (data != nullptr)
                xlib().xFree (data);
        }
        else
            for (int i = 2; i < 5; ++i)
                if (message.data.l[i] != None)
                    offered.add ((Atom) message.data.l[i]);

        chosenType = offered.contains (uriList) ? uriList : offered.contains (gnomeFiles) ? gnomeFiles : None;
    }

    /** Asks the source for its files (once a drag), with the time of the message that asks. */
    void requestData (Time time)
    {
        if (chosenType == None || requested)
            return;

        // A reply to an earlier drag's request may still come; it is told apart by its time.
        const TrappedErrors trapped (display);
        xlib().xDeleteProperty (display, proxy, selectionProperty);
        requested = true;
        requestTime = time;
        xlib().xConvertSelection (display, xdndSelection, chosenType, selectionProperty, proxy, time);
        xlib().xFlush (display);
    }

    void position (const XClientMessageEvent& message)
    {
        source = (Window) message.data.l[0];
        const auto physical = juce::Point<int> ((int) ((message.data.l[2] >> 16) & 0xffff), (int) (message.data.l[2] & 0xffff));
        const auto screen = juce::Desktop::getInstance().getDisplays().physicalToLogical (physical);

        // The data is asked for at once (with this message's time, as the protocol wants), so
        // that the editor's targets can say whether they take these files while the user aims.
        requestData ((Time) message.data.l[3]);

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
        requestTime = CurrentTime;
        requested = received = accepting = dropPending = false;
        refusedFiles.clear();
        unreadable.clear();
        dragInfo.clear();
    }

    void drop (const XClientMessageEvent& message)
    {
        source = (Window) message.data.l[0];

        if (chosenType != None && ! received)
        {
            // The data has not come yet: the drop is answered when it does.
            requestData ((Time) message.data.l[2]);
            dropPending = true;
            return;
        }

        finishDrop();
    }

    /** Answers the drop (taken or refused) and, when nothing was taken, tells the editor why. */
    void finishDrop()
    {
        bool taken = false;
        auto* peer = editor.getPeer();
        if (peer != nullptr && accepting && ! dragInfo.files.isEmpty())
            taken = peer->handleDragDrop (dragInfo);

        sendFinished (taken);

        // Files refused while the list was read are named whatever else was taken; in a drop that
        // nothing was taken from, so are the files that none of the targets there takes.
        if ((! taken || ! refusedFiles.empty()) && onRefused != nullptr && peer != nullptr
            && peer->getComponent().getLocalBounds().contains (dragInfo.position))
        {
            Refusal refusal;
            refusal.files = refusedFiles;
            if (! taken)
                for (const auto& path : dragInfo.files)
                    refusal.files.push_back ({ X11FileDrops::shownName (juce::File (path).getFileName()), notTakenHere });
            if (refusal.files.empty())
                refusal.whyNothing = unreadable.isNotEmpty() ? unreadable : juce::String (noFilesDropped);
            onRefused (dragInfo.position, refusal);
        }

        leave();
    }

    void dataArrived (const XSelectionEvent& selection)
    {
        // Only the answer to this drag's request counts: one to an earlier request (a drag left
        // before its data came) would hand over another drag's files, or end this drop early.
        if (selection.requestor != proxy || selection.selection != xdndSelection || ! requested || received
            || selection.target != chosenType || (selection.time != CurrentTime && selection.time != requestTime))
            return;

        received = true;
        if (selection.property == selectionProperty)
            readData();
        else
            unreadable = unreadableDrop;

        // The targets are asked where the pointer was last; the source hears the answer at once
        // (a drop is only sent after an accepting answer).
        if (auto* peer = editor.getPeer())
            accepting = peer->getComponent().getLocalBounds().contains (dragInfo.position) && ! dragInfo.files.isEmpty()
                        && peer->handleDragMove (dragInfo);

        if (dropPending)
            finishDrop();
        else
            sendStatus (accepting);
    }

    /** Reads the list of files the source put on the proxy window. Only whole lists of 8-bit text
        are taken: a list sent in parts (INCR, the form for lists too long for one request) or in
        32-bit items is refused, and the source is answered all the same. */
    void readData()
    {
        juce::MemoryBlock bytes;
        for (long offset = 0;;)
        {
            Atom type = None;
            int format = 0;
            unsigned long items = 0, left = 0;
            unsigned char* data = nullptr;
            const auto read = xlib().xGetWindowProperty (display, proxy, selectionProperty, offset, 1 << 20, False,
                                                         AnyPropertyType, &type, &format, &items, &left, &data);
            const bool usable = read == Success && type != incremental && format == 8;
            if (usable)
                bytes.append (data, (size_t) items);
            if (data != nullptr)
                xlib().xFree (data);
            if (! usable)
            {
                unreadable = unreadableDrop;
                bytes.reset();
                break;
            }
            offset += (long) (items / 4);
            if (left == 0 || items == 0)
                break;
        }
        xlib().xDeleteProperty (display, proxy, selectionProperty);

        dragInfo.files = X11FileDrops::pathsFromUriList (static_cast<const char*> (bytes.getData()), bytes.getSize(), &refusedFiles);
    }

    void sendToSource (Atom type, long l1, long l4)
    {
        if (source == None)
            return;

        const TrappedErrors trapped (display);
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
        xlib().xSendEvent (display, source, False, NoEventMask, &event);
        xlib().xFlush (display);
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
    const Window editorWindow;
    const RefusalHandler onRefused;
    Display* display = nullptr;
    Window proxy = None, hostWindow = None, source = None;
    bool proxyIsSet = false, requested = false, received = false, accepting = false, dropPending = false;
    Atom chosenType = None;
    /** The time of this drag's request for its data, once made. */
    Time requestTime = CurrentTime;
    juce::ComponentPeer::DragInfo dragInfo;
    /** This drag's files that were refused before any target saw them, and why a list that could
        not be read was refused. */
    std::vector<RefusedFile> refusedFiles;
    juce::String unreadable;
    Atom xdndAware {}, xdndProxy {}, xdndEnter {}, xdndPosition {}, xdndStatus {}, xdndLeave {}, xdndDrop {},
        xdndFinished {}, xdndSelection {}, xdndTypeList {}, xdndActionCopy {}, uriList {}, gnomeFiles {}, incremental {},
        wmState {}, selectionProperty {};
};

//==================================================================================================
X11DropConnection::X11DropConnection (juce::pointer_sized_uint window) : editorWindow (window) {}

void X11DropConnection::install()
{
    DesktopDropConnection::install (&X11DropConnection::open);
}

std::shared_ptr<DesktopDropConnection> X11DropConnection::open (juce::Component& editor, juce::pointer_sized_uint window,
                                                                RefusalHandler onRefused)
{
    std::shared_ptr<X11DropConnection> connection (new X11DropConnection (window));
    connection->protocol = std::make_unique<Protocol> (editor, (Window) window, std::move (onRefused));
    if (connection->protocol->display == nullptr)
        return nullptr;

    return connection;
}

X11DropConnection::~X11DropConnection()
{
    close();
}

void X11DropConnection::close()
{
    const std::lock_guard<std::recursive_mutex> guard (lock);
    if (serving)
    {
        // Called by a drop target from inside the serving below: the display is still in use
        // there, so it is closed once that has ended. Nothing more is served meanwhile.
        closeWhenServed = true;
        return;
    }
    closeLocked();
}

void X11DropConnection::closeLocked()
{
    if (protocol == nullptr || protocol->display == nullptr)
        return;

    protocol->close();
}

bool X11DropConnection::isTakingDrops() const
{
    const std::lock_guard<std::recursive_mutex> guard (lock);
    return protocol != nullptr && protocol->display != nullptr && ! closeWhenServed && protocol->proxyIsSet;
}

void X11DropConnection::refresh()
{
    serve (true);
}

void X11DropConnection::serve()
{
    serve (false);
}

void X11DropConnection::serve (bool checkSizes)
{
    const std::lock_guard<std::recursive_mutex> guard (lock);
    if (serving || closeWhenServed || protocol == nullptr || protocol->display == nullptr)
        return;

    serving = true;
    protocol->serve (checkSizes, closeWhenServed);
    serving = false;
    if (closeWhenServed)
        closeLocked();
}

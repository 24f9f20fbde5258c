// A desktop drag source at the drag protocol's level, for payloads no file manager sends: it
// drags at a point of the screen, offers one type, hands over a file's bytes as that type's data,
// drops whatever the target answered, and reports how the drop ended.
//   korvalin-xdnd-source X Y TYPE PAYLOAD [--format 8|32] [--incr] [--stale-reply STALE]
// --format 32 hands the data over in 32-bit items, --incr announces it in parts (INCR) and never
// sends them; --stale-reply first answers as if to an earlier request (another time) with STALE's
// bytes, as a reply that was late for an earlier drag would. The target is the window under the
// point that sends drops to a proxy (as the editor does while it covers its host's window); the
// source waits up to a minute for one. Prints "target W", "status accept A"
// for each answer to a position, and "finished accepted A in T ms" (from the drop to the target's
// XdndFinished) or "not finished after 20 s". Exit code 0 when the drop was finished.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <time.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace
{
using Clock = std::chrono::steady_clock;

Display* display = nullptr;

Atom atom (const char* name) { return XInternAtom (display, name, False); }

bool windowProperty (Window window, Atom property, Window& value)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty (display, window, property, 0, 1, False, AnyPropertyType, &type, &format, &items, &left,
                                           &data) == Success
                       && type != None && items > 0;
    if (found && format == 32)
        value = (Window) reinterpret_cast<unsigned long*> (data)[0];
    if (data != nullptr)
        XFree (data);
    return found;
}

/** The window under the point that takes drops, as a desktop source finds it: from the root
    down, the first window that says it is aware of the protocol or names a proxy for it. */
void findTarget (int x, int y, Window& target, Window& sendTo)
{
    const auto aware = atom ("XdndAware"), proxy = atom ("XdndProxy");
    Window window = DefaultRootWindow (display), child = None;
    int wx = 0, wy = 0;
    target = sendTo = None;
    while (XTranslateCoordinates (display, DefaultRootWindow (display), window, x, y, &wx, &wy, &child) && child != None)
    {
        window = child;
        Window proxied = None;
        if (windowProperty (window, proxy, proxied) && proxied != None)
        {
            target = window;
            sendTo = proxied;
            return;
        }
        Window ignored = None;
        if (windowProperty (window, aware, ignored))
        {
            target = sendTo = window;
            return;
        }
    }
}

void send (Window to, Window target, Atom type, long l1, long l2, long l3, long l4, Window source)
{
    XEvent event {};
    auto& message = event.xclient;
    message.type = ClientMessage;
    message.display = display;
    message.window = target;
    message.message_type = type;
    message.format = 32;
    message.data.l[0] = (long) source;
    message.data.l[1] = l1;
    message.data.l[2] = l2;
    message.data.l[3] = l3;
    message.data.l[4] = l4;
    XSendEvent (display, to, False, NoEventMask, &event);
    XFlush (display);
}

std::vector<char> readFile (const char* path)
{
    std::ifstream in (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 5)
    {
        std::cerr << "usage: korvalin-xdnd-source X Y TYPE PAYLOAD [--format 8|32] [--incr] [--stale-reply STALE]\n";
        return 2;
    }
    const int x = std::atoi (argv[1]), y = std::atoi (argv[2]);
    const auto payload = readFile (argv[4]);
    int format = 8;
    bool incremental = false;
    std::vector<char> stale;
    bool staleReply = false;
    for (int i = 5; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (option == "--format" && i + 1 < argc)
            format = std::atoi (argv[++i]) == 32 ? 32 : 8;
        else if (option == "--incr")
            incremental = true;
        else if (option == "--stale-reply" && i + 1 < argc)
        {
            stale = readFile (argv[++i]);
            staleReply = true;
        }
    }

    display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        std::cerr << "no X display\n";
        return 2;
    }

    const auto source = XCreateSimpleWindow (display, DefaultRootWindow (display), -10, -10, 1, 1, 0, 0, 0);
    const auto xdndSelection = atom ("XdndSelection"), type = atom (argv[3]);
    const auto xdndEnter = atom ("XdndEnter"), xdndPosition = atom ("XdndPosition"), xdndStatus = atom ("XdndStatus"),
               xdndDrop = atom ("XdndDrop"), xdndFinished = atom ("XdndFinished"), copy = atom ("XdndActionCopy");

    // A server time for the drag's messages: the one of a property change of our own.
    XSelectInput (display, source, PropertyChangeMask);
    XChangeProperty (display, source, XA_WM_NAME, XA_STRING, 8, PropModeReplace, reinterpret_cast<const unsigned char*> ("drag"), 4);
    XEvent event {};
    XWindowEvent (display, source, PropertyChangeMask, &event);
    const Time time = event.xproperty.time;
    XSetSelectionOwner (display, xdndSelection, source, time);

    // The target is the editor, which takes drops through a proxy once it covers its host's
    // window: until then the host's own window (or none) is under the point.
    Window target = None, sendTo = None;
    for (const auto giveUp = Clock::now() + std::chrono::seconds (60); Clock::now() < giveUp;)
    {
        findTarget (x, y, target, sendTo);
        if (target != None && sendTo != target)
            break;
        timespec pause { 0, 10000000 };
        nanosleep (&pause, nullptr);
    }
    if (target == None || sendTo == target)
    {
        std::cerr << "no proxied drop target at " << x << "," << y << "\n";
        return 1;
    }
    std::cout << "target " << target << std::endl;

    send (sendTo, target, xdndEnter, 5L << 24, (long) type, None, None, source);
    send (sendTo, target, xdndPosition, 0, ((long) x << 16) | y, (long) time, (long) copy, source);

    Clock::time_point dropped {};
    bool statusSeen = false, sentDrop = false;
    const auto deadline = Clock::now() + std::chrono::seconds (20);
    while (Clock::now() < deadline)
    {
        // The drop goes once the target has answered the position (as sources do), or when it
        // takes long to answer; with a late reply to come, at once, so that the drop waits for
        // its data.
        if (! sentDrop && (statusSeen || staleReply || Clock::now() > deadline - std::chrono::seconds (15)))
        {
            dropped = Clock::now();
            send (sendTo, target, xdndDrop, 0, (long) time, 0, 0, source);
            sentDrop = true;
        }

        if (XPending (display) == 0)
        {
            XFlush (display);
            timespec pause { 0, 1000000 };
            nanosleep (&pause, nullptr);
            continue;
        }
        XNextEvent (display, &event);

        if (event.type == SelectionRequest)
        {
            const auto request = event.xselectionrequest;
            XEvent reply {};
            auto& notify = reply.xselection;
            notify.type = SelectionNotify;
            notify.display = display;
            notify.requestor = request.requestor;
            notify.selection = request.selection;
            notify.target = request.target;
            notify.time = request.time;
            notify.property = None;

            if (staleReply)
            {
                // A late answer to an earlier request: another time, and other data.
                staleReply = false;
                XChangeProperty (display, request.requestor, request.property, type, 8, PropModeReplace,
                                 reinterpret_cast<const unsigned char*> (stale.data()), (int) stale.size());
                auto late = reply;
                late.xselection.property = request.property;
                late.xselection.time = request.time - 1;
                XSelectInput (display, request.requestor, PropertyChangeMask);
                XSendEvent (display, request.requestor, False, NoEventMask, &late);
                XFlush (display);

                // The real answer follows once the target has read the late one (it deletes the
                // property then), or a second later when it ignores it, as it should.
                const auto waitUntil = Clock::now() + std::chrono::seconds (1);
                XEvent seen {};
                while (Clock::now() < waitUntil)
                {
                    if (XCheckWindowEvent (display, request.requestor, PropertyChangeMask, &seen))
                    {
                        if (seen.xproperty.atom == request.property && seen.xproperty.state == PropertyDelete)
                            break;
                        continue;
                    }
                    timespec pause { 0, 1000000 };
                    nanosleep (&pause, nullptr);
                }
                XSelectInput (display, request.requestor, NoEventMask);
            }

            if (request.target == type && request.property != None)
            {
                if (incremental)
                {
                    const long size = (long) payload.size();
                    XChangeProperty (display, request.requestor, request.property, atom ("INCR"), 32, PropModeReplace,
                                     reinterpret_cast<const unsigned char*> (&size), 1);
                }
                else if (format == 32)
                {
                    std::vector<long> items ((payload.size() + 3) / 4, 0);
                    for (size_t i = 0; i < payload.size(); ++i)
                        items[i / 4] |= (long) (unsigned char) payload[i] << (8 * (i % 4));
                    XChangeProperty (display, request.requestor, request.property, type, 32, PropModeReplace,
                                     reinterpret_cast<const unsigned char*> (items.data()), (int) items.size());
                }
                else
                {
                    // In parts of a megabyte: one request may not carry more than the server's
                    // largest (16 MB on Xvfb, less than the largest payloads).
                    constexpr size_t part = 1 << 20;
                    size_t offset = 0;
                    do
                    {
                        const auto size = std::min (part, payload.size() - offset);
                        XChangeProperty (display, request.requestor, request.property, type, 8, offset == 0 ? PropModeReplace : PropModeAppend,
                                         reinterpret_cast<const unsigned char*> (payload.data() + offset), (int) size);
                        offset += size;
                    } while (offset < payload.size());
                }
                notify.property = request.property;
            }
            XSendEvent (display, request.requestor, False, NoEventMask, &reply);
            XFlush (display);
        }
        else if (event.type == ClientMessage && event.xclient.message_type == xdndStatus)
        {
            statusSeen = true;
            std::cout << "status accept " << (event.xclient.data.l[1] & 1) << std::endl;
        }
        else if (event.type == ClientMessage && event.xclient.message_type == xdndFinished && sentDrop)
        {
            const auto ms = std::chrono::duration<double, std::milli> (Clock::now() - dropped).count();
            std::cout << "finished accepted " << (event.xclient.data.l[1] & 1) << " in " << ms << " ms" << std::endl;
            XCloseDisplay (display);
            return 0;
        }
    }

    std::cout << "not finished after 20 s" << std::endl;
    XCloseDisplay (display);
    return 1;
}

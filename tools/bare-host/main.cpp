// A VST3 host that embeds a bundle's editor in an X window of its own through the bare VST3
// interfaces. Its plug-in frame offers a run loop, as every Linux host that shows editors does:
// the plug-in's descriptors and timers are then served on this host's main thread, which the
// toolkit takes for its message thread. With --no-run-loop the frame answers nothing but itself,
// and the toolkit serves the plug-in on a message thread of its own while this host calls the
// view on its main thread. Each cycle makes a new instance, shows its editor until the editor
// takes desktop drops (the drag protocol's proxy appears on the host window), and closes it while
// another thread keeps resizing the host window (events on the plug-in's connection).
//   korvalin-bare-host <bundle.vst3> [--cycles N] [--seconds S] [--no-run-loop]
//                      [--host-lock S --knob X,Y]
// Prints "editor N shown W x H" and "editor N closed" for each cycle, "done" at the end. Exit
// code 0 when every cycle ran, 1 when the plug-in could not be loaded or an editor never took
// drops. --seconds keeps each editor that long (default 0) before it is closed. --host-lock makes
// each shown editor a check of a host that holds a mutex of its own around its view calls and in
// its component handler, for S seconds while X events drag the knob at X, Y of the editor
// (HostLockCheck.h); exit code 1 when no edit came, 3 when a call hung.

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include "HostLockCheck.h"
#include "HostRunLoop.h"

using namespace Steinberg;

namespace
{
bool sameId (const TUID a, const TUID b) { return std::memcmp (a, b, sizeof (TUID)) == 0; }

struct Options
{
    int cycles = 8;
    double seconds = 0.0;
    bool runLoop = true;
    double hostLockSeconds = 0.0;
    int knobX = 0, knobY = 0;
};

/** How this host waits: serving its run loop, or idle when it offers none. */
class HostWaits
{
public:
    explicit HostWaits (HostRunLoop* loop) : runLoop (loop) {}

    bool until (const std::function<bool()>& done, std::chrono::steady_clock::duration longest)
    {
        if (runLoop != nullptr)
            return runLoop->runUntil (done, longest);
        const auto deadline = std::chrono::steady_clock::now() + longest;
        while (! done())
        {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
        return true;
    }

    void forMilliseconds (double milliseconds)
    {
        const auto length = std::chrono::duration_cast<std::chrono::steady_clock::duration> (std::chrono::duration<double, std::milli> (milliseconds));
        if (runLoop != nullptr)
            runLoop->runFor (length);
        else
            std::this_thread::sleep_for (length);
    }

private:
    HostRunLoop* runLoop;
};

/** The host window and the frame the plug-in talks to: it resizes the window when asked and
    offers the host's run loop, if it has one. */
class Frame final : public IPlugFrame
{
public:
    Frame (Display* d, Window w, HostRunLoop* loop) : display (d), window (w), runLoop (loop) {}

    tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* size) override
    {
        if (view == nullptr || size == nullptr)
            return kInvalidArgument;
        XResizeWindow (display, window, (unsigned int) std::max (1, size->getWidth()), (unsigned int) std::max (1, size->getHeight()));
        XSync (display, False);
        return view->onSize (size);
    }

    tresult PLUGIN_API queryInterface (const TUID id, void** object) override
    {
        if (sameId (id, IPlugFrame_iid) || sameId (id, FUnknown_iid))
        {
            *object = this;
            return kResultOk;
        }
        if (runLoop != nullptr && sameId (id, Linux::IRunLoop_iid))
        {
            *object = runLoop;
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    Display* display;
    Window window;
    HostRunLoop* runLoop;
};

Vst::IConnectionPoint* connectionPointOf (FUnknown* object)
{
    void* found = nullptr;
    if (object == nullptr || object->queryInterface (Vst::IConnectionPoint_iid, &found) != kResultOk)
        return nullptr;
    return static_cast<Vst::IConnectionPoint*> (found);
}

bool hasProxy (Display* display, Window window, Atom xdndProxy)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    const bool present = XGetWindowProperty (display, window, xdndProxy, 0, 1, False, AnyPropertyType, &type, &format, &items,
                                             &left, &data) == Success
                         && type != None;
    if (data != nullptr)
        XFree (data);
    return present;
}

/** One instance, one editor: shown until it takes drops, kept for a while (or checked under the
    host's lock), then closed. */
bool cycle (IPluginFactory& factory, const TUID componentId, Display* display, int index, const Options& options, HostRunLoop* runLoop)
{
    FUnknown* made = nullptr;
    if (factory.createInstance (componentId, Vst::IComponent_iid, reinterpret_cast<void**> (&made)) != kResultOk || made == nullptr)
        return false;
    auto* component = static_cast<Vst::IComponent*> (made);
    component->initialize (nullptr);

    TUID controllerId {};
    Vst::IEditController* controller = nullptr;
    if (component->getControllerClassId (controllerId) == kResultOk)
        factory.createInstance (controllerId, Vst::IEditController_iid, reinterpret_cast<void**> (&controller));
    if (controller == nullptr)
        return false;
    controller->initialize (nullptr);

    std::recursive_mutex hostMutex;
    LockedComponentHandler handler (hostMutex);
    controller->setComponentHandler (&handler);

    auto* componentPoint = connectionPointOf (component);
    auto* controllerPoint = connectionPointOf (controller);
    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        componentPoint->connect (controllerPoint);
        controllerPoint->connect (componentPoint);
    }

    HostWaits wait (runLoop);
    bool shown = false, checked = true;
    if (auto* view = controller->createView (Vst::ViewType::kEditor))
    {
        ViewRect size;
        view->getSize (&size);
        const auto window = XCreateSimpleWindow (display, DefaultRootWindow (display), 40, 40, (unsigned int) std::max (1, size.getWidth()),
                                                 (unsigned int) std::max (1, size.getHeight()), 0, 0, 0);
        XStoreName (display, window, "Korvalin bare host");
        XMapWindow (display, window);
        XSync (display, False);

        Frame frame (display, window, runLoop);
        view->setFrame (&frame);
        view->attached (reinterpret_cast<void*> (window), kPlatformTypeX11EmbedWindowID);

        // The editor takes drops once it has shown at its size: the plug-in's message thread has
        // made its connection by then, and serves it from here on.
        const auto xdndProxy = XInternAtom (display, "XdndProxy", False);
        shown = wait.until ([&] { return hasProxy (display, window, xdndProxy); }, std::chrono::seconds (60));

        if (shown)
        {
            view->getSize (&size);
            std::cout << "editor " << index << " shown " << size.getWidth() << " x " << size.getHeight() << std::endl;
            wait.forMilliseconds (1000.0 * options.seconds);
            if (options.hostLockSeconds > 0.0)
                checked = runHostLockCheck (*view, *component, *controller, handler, hostMutex, window, options.knobX, options.knobY,
                                            options.hostLockSeconds, [&wait] (double ms) { wait.forMilliseconds (ms); });
        }

        // The host window keeps changing while the editor goes, as a DAW's may (on a connection
        // and a thread of the host's own): the plug-in's connection has events to serve in the
        // same pass in which the view is removed.
        std::atomic<bool> closed { false };
        std::thread stir ([window, &closed, width = size.getWidth(), height = size.getHeight()]
        {
            auto* other = XOpenDisplay (nullptr);
            if (other == nullptr)
                return;
            for (int i = 0; ! closed.load(); ++i)
            {
                XResizeWindow (other, window, (unsigned int) std::max (1, width + (i & 1)), (unsigned int) std::max (1, height));
                XSync (other, False);
            }
            XCloseDisplay (other);
        });
        wait.forMilliseconds (5.0);
        view->removed();
        view->setFrame (nullptr);
        view->release();
        // The plug-in lets its connection go on its message thread a moment later (the editor
        // stays, hidden): the window goes on changing meanwhile.
        wait.forMilliseconds (50.0);
        closed.store (true);
        stir.join();
        XDestroyWindow (display, window);
        XSync (display, False);
        std::cout << "editor " << index << " closed" << std::endl;
    }

    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        controllerPoint->disconnect (componentPoint);
        componentPoint->disconnect (controllerPoint);
        controllerPoint->release();
        componentPoint->release();
    }
    controller->setComponentHandler (nullptr);
    controller->terminate();
    controller->release();
    component->terminate();
    component->release();
    if (! shown)
        std::cerr << "editor " << index << " never took drops\n";
    if (! checked)
        std::cerr << "editor " << index << ": no edit reached the host while the knob was dragged\n";
    return shown && checked;
}

bool readOptions (int argc, char** argv, Options& options)
{
    for (int i = 2; i < argc; ++i)
    {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--no-run-loop")
            options.runLoop = false;
        else if (option == "--cycles" && hasValue)
            options.cycles = std::max (1, std::atoi (argv[++i]));
        else if (option == "--seconds" && hasValue)
            options.seconds = std::max (0.0, std::atof (argv[++i]));
        else if (option == "--host-lock" && hasValue)
            options.hostLockSeconds = std::max (0.0, std::atof (argv[++i]));
        else if (option == "--knob" && hasValue && std::sscanf (argv[++i], "%d,%d", &options.knobX, &options.knobY) == 2)
            continue;
        else
            return false;
    }
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    Options options;
    if (argc < 2 || ! readOptions (argc, argv, options))
    {
        std::cerr << "usage: korvalin-bare-host <bundle.vst3> [--cycles N] [--seconds S] [--no-run-loop] [--host-lock S --knob X,Y]\n";
        return 2;
    }

    // Xlib is used from this thread only; the plug-in opens connections of its own.
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        std::cerr << "no X display\n";
        return 1;
    }

    const auto module = std::string (argv[1]) + "/Contents/x86_64-linux/Korvalin.so";
    auto* library = dlopen (module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        std::cerr << "cannot load " << module << ": " << dlerror() << "\n";
        return 1;
    }
    using Entry = bool (*) (void*);
    using Exit = bool (*)();
    auto entry = reinterpret_cast<Entry> (dlsym (library, "ModuleEntry"));
    auto exit = reinterpret_cast<Exit> (dlsym (library, "ModuleExit"));
    auto getFactory = reinterpret_cast<GetFactoryProc> (dlsym (library, "GetPluginFactory"));
    if (entry == nullptr || exit == nullptr || getFactory == nullptr || ! entry (library))
    {
        std::cerr << "not a VST3 module: " << module << "\n";
        return 1;
    }

    // The plug-in keeps the run loop it was offered beyond each view: it lives as long as the host.
    HostRunLoop runLoop;
    int result = 1;
    if (auto* factory = getFactory())
    {
        TUID componentId {};
        bool found = false;
        for (int32 i = 0; i < factory->countClasses() && ! found; ++i)
        {
            PClassInfo info;
            if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, "Audio Module Class") == 0)
            {
                std::memcpy (componentId, info.cid, sizeof (TUID));
                found = true;
            }
        }

        result = found ? 0 : 1;
        for (int i = 1; i <= options.cycles && result == 0; ++i)
            if (! cycle (*factory, componentId, display, i, options, options.runLoop ? &runLoop : nullptr))
            {
                std::cerr << "editor " << i << " failed\n";
                result = 1;
            }
        factory->release();
    }

    exit();
    XCloseDisplay (display);
    if (options.runLoop)
        std::cout << "run loop served " << runLoop.getNumServed() << " calls" << std::endl;
    if (result == 0)
        std::cout << "done" << std::endl;
    return result;
}

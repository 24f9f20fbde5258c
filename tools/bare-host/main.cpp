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
//   korvalin-bare-host <bundle.vst3> --instances N --ending K [--closed-before-end] --knob X,Y
// Prints "editor N shown W x H" and "editor N closed" for each cycle, "done" at the end. Exit
// code 0 when every cycle ran, 1 when the plug-in could not be loaded or an editor never took
// drops. --seconds keeps each editor that long (default 0) before it is closed. --host-lock makes
// each shown editor a check of a host that holds a mutex of its own around its view calls and in
// its component handler, for S seconds while X events drag the knob at X, Y of the editor
// (HostLockCheck.h); exit code 1 when no edit came, 3 when a call hung. --instances checks that
// the end of one instance leaves the others' editors served (OtherInstanceEnds.h); exit code 4
// when one was not. The one run loop this host has is offered to every view, and every
// instance's component handler answers it too once it has made a window for its editor.

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include <X11/Xlib.h>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>

#include "HostLockCheck.h"
#include "HostWaits.h"
#include "HostedInstance.h"
#include "OtherInstanceEnds.h"

using namespace Steinberg;

namespace
{
struct Options
{
    int cycles = 8;
    double seconds = 0.0;
    bool runLoop = true;
    double hostLockSeconds = 0.0;
    int knobX = 0, knobY = 0;
    OtherInstanceEnds otherInstanceEnds;
    bool checkOtherInstanceEnds = false;
};

/** One instance, one editor: shown until it takes drops, kept for a while (or checked under the
    host's lock), then closed. */
bool cycle (IPluginFactory& factory, const TUID componentId, Display* display, int index, const Options& options, HostRunLoop* runLoop)
{
    HostedInstance instance (factory, componentId, runLoop);
    if (! instance.isLoaded())
        return false;

    HostWaits wait (runLoop);
    const bool shown = instance.openEditor (display, wait);
    bool checked = true;
    if (shown)
    {
        ViewRect size;
        instance.getView()->getSize (&size);
        std::cout << "editor " << index << " shown " << size.getWidth() << " x " << size.getHeight() << std::endl;
        wait.forMilliseconds (1000.0 * options.seconds);
        if (options.hostLockSeconds > 0.0)
            checked = runHostLockCheck (*instance.getView(), instance.getComponent(), instance.getController(), instance.getHandler(),
                                        instance.getHostMutex(), instance.getWindow(), options.knobX, options.knobY,
                                        options.hostLockSeconds, [&wait] (double ms) { wait.forMilliseconds (ms); });
    }
    const bool hadView = instance.getView() != nullptr;
    instance.closeEditor (display, wait, true);
    if (hadView)
        std::cout << "editor " << index << " closed" << std::endl;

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
        else if (option == "--instances" && hasValue)
        {
            options.otherInstanceEnds.instances = std::max (2, std::atoi (argv[++i]));
            options.checkOtherInstanceEnds = true;
        }
        else if (option == "--ending" && hasValue)
            options.otherInstanceEnds.ending = std::atoi (argv[++i]);
        else if (option == "--closed-before-end")
            options.otherInstanceEnds.closedBeforeEnd = true;
        else
            return false;
    }
    options.otherInstanceEnds.knobX = options.knobX;
    options.otherInstanceEnds.knobY = options.knobY;
    const auto& other = options.otherInstanceEnds;
    return ! options.checkOtherInstanceEnds || (options.runLoop && other.ending >= 1 && other.ending <= other.instances);
}
} // namespace

int main (int argc, char** argv)
{
    Options options;
    if (argc < 2 || ! readOptions (argc, argv, options))
    {
        std::cerr << "usage: korvalin-bare-host <bundle.vst3> [--cycles N] [--seconds S] [--no-run-loop] [--host-lock S --knob X,Y]\n"
                     "       korvalin-bare-host <bundle.vst3> --instances N --ending K [--closed-before-end] --knob X,Y\n";
        return 2;
    }

    // A desktop host's toolkit keeps an X error from ending the process. The check of instances
    // hides and shows windows the window manager reparents, so the plug-in's toolkit may ask about
    // a frame just destroyed; the other modes keep Xlib's handler, which ends the process on any
    // X error the plug-in causes.
    if (options.checkOtherInstanceEnds)
        XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });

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
        if (found && options.checkOtherInstanceEnds)
            result = runOtherInstanceEndsCheck (*factory, componentId, display, &runLoop, options.otherInstanceEnds) ? 0 : 4;
        for (int i = 1; ! options.checkOtherInstanceEnds && i <= options.cycles && result == 0; ++i)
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

// A VST3 host with no run loop to offer: it embeds a bundle's editor in an X window of its own
// through the bare VST3 interfaces, and its plug-in frame answers nothing but the frame itself.
// The plug-in's toolkit then serves its sockets, timers and messages on a message thread of its
// own, while this host opens and closes editors on its main thread, as JUCE-based hosts and
// validators do. Each cycle makes a new instance, shows its editor until the editor takes
// desktop drops (the drag protocol's proxy appears on the host window), and closes it while
// another thread keeps resizing the host window (events on the plug-in's connection).
//   korvalin-bare-host <bundle.vst3> [--cycles N] [--seconds S]
// Prints "editor N shown W x H" and "editor N closed" for each cycle, "done" at the end. Exit
// code 0 when every cycle ran, 1 when the plug-in could not be loaded or an editor never took
// drops. --seconds keeps each editor that long (default 0) before it is closed.

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

using namespace Steinberg;

namespace
{
bool sameId (const TUID a, const TUID b) { return std::memcmp (a, b, sizeof (TUID)) == 0; }

/** The host window and the frame the plug-in talks to: it resizes the window when asked and
    offers no run loop. */
class Frame final : public IPlugFrame
{
public:
    Frame (Display* d, Window w) : display (d), window (w) {}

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
        *object = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    Display* display;
    Window window;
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

/** One instance, one editor: shown until it takes drops, kept for `seconds`, then closed. */
bool cycle (IPluginFactory& factory, const TUID componentId, Display* display, int index, double seconds)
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

    auto* componentPoint = connectionPointOf (component);
    auto* controllerPoint = connectionPointOf (controller);
    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        componentPoint->connect (controllerPoint);
        controllerPoint->connect (componentPoint);
    }

    bool shown = false;
    if (auto* view = controller->createView (Vst::ViewType::kEditor))
    {
        ViewRect size;
        view->getSize (&size);
        const auto window = XCreateSimpleWindow (display, DefaultRootWindow (display), 40, 40, (unsigned int) std::max (1, size.getWidth()),
                                                 (unsigned int) std::max (1, size.getHeight()), 0, 0, 0);
        XStoreName (display, window, "Korvalin bare host");
        XMapWindow (display, window);
        XSync (display, False);

        Frame frame (display, window);
        view->setFrame (&frame);
        view->attached (reinterpret_cast<void*> (window), kPlatformTypeX11EmbedWindowID);

        // The editor takes drops once it has shown at its size: the plug-in's own message thread
        // has made its connection by then, and serves it from here on.
        const auto xdndProxy = XInternAtom (display, "XdndProxy", False);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
        while (! (shown = hasProxy (display, window, xdndProxy)) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (2));

        if (shown)
        {
            view->getSize (&size);
            std::cout << "editor " << index << " shown " << size.getWidth() << " x " << size.getHeight() << std::endl;
            std::this_thread::sleep_for (std::chrono::duration<double> (seconds));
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
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
        view->removed();
        view->setFrame (nullptr);
        view->release();
        // The plug-in lets its connection go on its own thread a moment later (the editor stays,
        // hidden): the window goes on changing meanwhile.
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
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
    controller->terminate();
    controller->release();
    component->terminate();
    component->release();
    return shown;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: korvalin-bare-host <bundle.vst3> [--cycles N] [--seconds S]\n";
        return 2;
    }
    int cycles = 8;
    double seconds = 0.0;
    for (int i = 2; i + 1 < argc; i += 2)
    {
        const std::string option = argv[i];
        if (option == "--cycles")
            cycles = std::max (1, std::atoi (argv[i + 1]));
        else if (option == "--seconds")
            seconds = std::max (0.0, std::atof (argv[i + 1]));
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
        for (int i = 1; i <= cycles && result == 0; ++i)
            if (! cycle (*factory, componentId, display, i, seconds))
            {
                std::cerr << "editor " << i << " never took drops\n";
                result = 1;
            }
        factory->release();
    }

    exit();
    XCloseDisplay (display);
    if (result == 0)
        std::cout << "done" << std::endl;
    return result;
}

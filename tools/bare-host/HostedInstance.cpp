/*
 * Hosts one plug-in instance: makes its component and controller, connects them, shows the editor
 * in an X11 window and takes it all down again. The constructor returns early when a part cannot
 * be made, so the other methods check for null before they use one. openEditor() puts the view
 * into a window through a Frame, and closeEditor() takes it out again. An open editor has to be
 * closed before the instance goes, as the destructor does nothing about the view or its window.
 */
#include "HostedInstance.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include <X11/Xatom.h>

using namespace Steinberg;

namespace
{
bool sameId (const TUID a, const TUID b) { return std::memcmp (a, b, sizeof (TUID)) == 0; }

// The pointer comes with a reference of its own, which the destructor gives back. Null when there
// is no object or it has no connection point.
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
    // Asks only whether the property exists, whatever its type. Xlib reports Success for a missing
    // property too and sets the type to None, so both have to be checked.
    const bool present = XGetWindowProperty (display, window, xdndProxy, 0, 1, False, AnyPropertyType, &type, &format, &items,
                                             &left, &data) == Success
                         && type != None;
    // Xlib allocates this buffer, and it has to be freed with XFree().
    if (data != nullptr)
        XFree (data);
    return present;
}
} // namespace

/** The host window as the plug-in sees it: resized when asked, and offering the host's run loop,
    if it has one. */
class HostedInstance::Frame final : public IPlugFrame
{
public:
    Frame (Display* d, Window w, HostRunLoop* loop) : display (d), window (w), runLoop (loop) {}

    tresult PLUGIN_API resizeView (IPlugView* resized, ViewRect* size) override
    {
        if (resized == nullptr || size == nullptr)
            return kInvalidArgument;
        // X refuses windows without width or height, hence at least 1 each way. The XSync() makes
        // the server carry out the resize before the view is told its new size.
        XResizeWindow (display, window, (unsigned int) std::max (1, size->getWidth()), (unsigned int) std::max (1, size->getHeight()));
        XSync (display, False);
        return resized->onSize (size);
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

    // Not counted: the instance owns the frame through a unique_ptr, so the plug-in must be told
    // to forget it before it is destroyed.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    Display* display;
    Window window;
    HostRunLoop* runLoop;
};

HostedInstance::HostedInstance (IPluginFactory& factory, const TUID componentId, HostRunLoop* loop)
    : runLoop (loop), handler (hostMutex)
{
    FUnknown* made = nullptr;
    if (factory.createInstance (componentId, Vst::IComponent_iid, reinterpret_cast<void**> (&made)) != kResultOk || made == nullptr)
        return;
    component = static_cast<Vst::IComponent*> (made);
    component->initialize (nullptr);

    TUID controllerId {};
    // The component names the class of its controller, which is made as a second object. Without
    // one the instance keeps its component but can open no editor.
    if (component->getControllerClassId (controllerId) == kResultOk)
        factory.createInstance (controllerId, Vst::IEditController_iid, reinterpret_cast<void**> (&controller));
    if (controller == nullptr)
        return;
    controller->initialize (nullptr);
    controller->setComponentHandler (&handler);

    componentPoint = connectionPointOf (component);
    controllerPoint = connectionPointOf (controller);
    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        // Connected in both directions, so that each end knows where to send its messages.
        componentPoint->connect (controllerPoint);
        controllerPoint->connect (componentPoint);
    }
}

// Takes things down in the reverse order: the two ends are disconnected while both still exist,
// then released, and the controller loses its handler before it terminates. The component, made
// first, goes last.
HostedInstance::~HostedInstance()
{
    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        controllerPoint->disconnect (componentPoint);
        componentPoint->disconnect (controllerPoint);
    }
    if (controllerPoint != nullptr)
        controllerPoint->release();
    if (componentPoint != nullptr)
        componentPoint->release();
    if (controller != nullptr)
    {
        controller->setComponentHandler (nullptr);
        controller->terminate();
        controller->release();
    }
    if (component != nullptr)
    {
        component->terminate();
        component->release();
    }
}

bool HostedInstance::openEditor (Display* display, HostWaits& wait)
{
    // Before createView(), so that a view which asks the handler for the run loop while it is
    // being made already gets it.
    handler.answerRunLoop (runLoop);
    view = controller != nullptr ? controller->createView (Vst::ViewType::kEditor) : nullptr;
    if (view == nullptr)
        return false;
    ViewRect size;
    view->getSize (&size);
    window = XCreateSimpleWindow (display, DefaultRootWindow (display), 40, 40, (unsigned int) std::max (1, size.getWidth()),
                                  (unsigned int) std::max (1, size.getHeight()), 0, 0, 0);
    XStoreName (display, window, "Korvalin bare host");
    XMapWindow (display, window);
    // The window has to exist on the server before the plug-in, which may use a connection of its
    // own, attaches to it.
    XSync (display, False);

    frame = std::make_unique<Frame> (display, window, runLoop);
    // The frame comes before attached(), so the plug-in can already ask it for a resize or the run
    // loop while attaching. attached() gets the window's id itself, cast to a pointer, not the
    // address of a variable.
    view->setFrame (frame.get());
    view->attached (reinterpret_cast<void*> (window), kPlatformTypeX11EmbedWindowID);

    const auto xdndProxy = XInternAtom (display, "XdndProxy", False);
    // The return of attached() is not taken as the sign that the editor is up; the XdndProxy
    // property on the host's window is. If it does not appear within 60 s the answer is false, but
    // the view and window remain and still need closeEditor().
    return wait.until ([&] { return hasProxy (display, window, xdndProxy); }, std::chrono::seconds (60));
}

void HostedInstance::closeEditor (Display* display, HostWaits& wait, bool windowChanging)
{
    if (view == nullptr)
        return;
    ViewRect size;
    view->getSize (&size);
    std::atomic<bool> closed { false };
    // Keeps resizing the window while the editor closes, if asked to: i & 1 makes the width go
    // 400, 401, 400 and so on. It has its own X connection, apart from the host thread's, and ends
    // at once if that cannot be opened.
    std::thread stir ([this, &closed, windowChanging, width = size.getWidth(), height = size.getHeight()]
    {
        auto* other = windowChanging ? XOpenDisplay (nullptr) : nullptr;
        if (other == nullptr)
            return;
        for (int i = 0; ! closed.load(); ++i)
        {
            XResizeWindow (other, window, (unsigned int) std::max (1, width + (i & 1)), (unsigned int) std::max (1, height));
            // Waits for the server on each round, so that requests do not pile up.
            XSync (other, False);
        }
        XCloseDisplay (other);
    });
    // Gives the resizing a moment to get going before the view is removed.
    wait.forMilliseconds (5.0);
    view->removed();
    // The view forgets the frame before frame.reset() destroys it; otherwise the plug-in would be
    // left with a dangling pointer.
    view->setFrame (nullptr);
    view->release();
    view = nullptr;
    frame.reset();
    // The plug-in lets its connection go on its message thread a moment later (the editor stays,
    // hidden): the window goes on changing meanwhile.
    wait.forMilliseconds (50.0);
    closed.store (true);
    // Joined before the window is destroyed: a resize of a window that is gone is an X error, and
    // Xlib's default handler ends the process on one. The thread also reads `window`, which is
    // cleared only after this.
    stir.join();
    XDestroyWindow (display, window);
    XSync (display, False);
    window = 0;
}

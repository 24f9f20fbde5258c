#pragma once

#include <memory>
#include <mutex>

#include <X11/Xlib.h>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include "HostLockCheck.h"
#include "HostRunLoop.h"
#include "HostWaits.h"

/**
    One instance of the plug-in as this host keeps it: component and controller made and joined,
    its handler (which answers the host's run loop too, when the host has one, from the first
    editor window on), and its editor in a top-level host window of its own while open. Ends in
    the reverse order.

    The host's thread only.
*/
class HostedInstance
{
public:
    HostedInstance (Steinberg::IPluginFactory& factory, const Steinberg::TUID componentId, HostRunLoop* runLoop);
    /** Close the editor first. */
    ~HostedInstance();

    /** Whether component and controller were made. */
    bool isLoaded() const { return component != nullptr && controller != nullptr; }

    /** Makes the view, attaches it to a new window (whose frame offers the run loop, if any) and
        serves the run loop until the editor takes desktop drops: the plug-in's message thread has
        made its connection by then. False when there was no view or it never did. */
    bool openEditor (Display* display, HostWaits& wait);

    /** Removes the view and destroys its window; nothing when the editor is not open. With
        `windowChanging`, another X connection keeps resizing the window meanwhile, as a DAW's may
        (the plug-in's connection then has events to serve in the same pass). */
    void closeEditor (Display* display, HostWaits& wait, bool windowChanging);

    Steinberg::IPlugView* getView() const { return view; }
    Window getWindow() const { return window; }
    Steinberg::Vst::IComponent& getComponent() const { return *component; }
    Steinberg::Vst::IEditController& getController() const { return *controller; }
    LockedComponentHandler& getHandler() { return handler; }
    std::recursive_mutex& getHostMutex() { return hostMutex; }

private:
    class Frame;

    HostRunLoop* const runLoop;
    std::recursive_mutex hostMutex;
    LockedComponentHandler handler;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;
    Steinberg::IPlugView* view = nullptr;
    std::unique_ptr<Frame> frame;
    Window window = 0;

    HostedInstance (const HostedInstance&) = delete;
    HostedInstance& operator= (const HostedInstance&) = delete;
};

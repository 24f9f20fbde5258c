#pragma once

#include <atomic>
#include <functional>
#include <mutex>

#include <X11/Xlib.h>

#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

/**
    A host that keeps its model consistent with one mutex of its own (recursive, as the plug-in
    may call the handler from inside a host's call): it holds it around each call into the
    editor view, and takes it in every call the plug-in makes into its component handler. Whatever thread the plug-in calls the handler on, no view call
    may then wait long: the plug-in must never make a host's view call wait on a thread that may
    be waiting for the host.

    Made and used on the host's thread; the plug-in calls the handler on any thread.
*/
class LockedComponentHandler final : public Steinberg::Vst::IComponentHandler
{
public:
    explicit LockedComponentHandler (std::recursive_mutex& hostMutex) : mutex (hostMutex) {}

    /** From now on this handler answers the host's run loop too, as a DAW's does once it has made
        a window for the plug-in's editor. The host's thread. */
    void answerRunLoop (Steinberg::Linux::IRunLoop* hostRunLoop) { runLoop.store (hostRunLoop); }

    Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID) override;
    Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue) override;
    Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID) override;
    Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID wanted, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    int getNumEdits();
    int getNumRestarts();

private:
    std::recursive_mutex& mutex;
    std::atomic<Steinberg::Linux::IRunLoop*> runLoop { nullptr };
    int edits = 0, restarts = 0;
};

/** What the host wants done while it checks: its run loop's wait (or a plain one). */
using HostWait = std::function<void (double milliseconds)>;

/**
    For `seconds`, the host's thread calls the view every 2 ms under the host's mutex and loads
    the state it read at the start every 200 ms, while another thread drags the editor's knob
    at (x, y) in `window` with X events. Prints what it measured ("host lock: ..."); false when no
    edit reached the handler. A view call or state load that never returns ends the process with
    "hung in ...", exit code 3.
*/
bool runHostLockCheck (Steinberg::IPlugView& view, Steinberg::Vst::IComponent& component,
                       Steinberg::Vst::IEditController& controller, LockedComponentHandler& handler, std::recursive_mutex& hostMutex,
                       Window window, int x, int y, double seconds, const HostWait& wait);

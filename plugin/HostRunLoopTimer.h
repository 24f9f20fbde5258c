#pragma once

#include <memory>

#include <juce_core/juce_core.h>

namespace Steinberg
{
namespace Linux
{
class IRunLoop;
}
namespace Vst
{
class EditController;
}
} // namespace Steinberg

/** Serves the toolkit's descriptors (its X connection, its message queue) from a timer of the
    host's own run loop for as long as it lives: one for each editor window the host shows.

    The toolkit's VST3 layer keeps one list of the run loops the open views of all instances were
    given, and hands its descriptors to the first. When a view goes it erases its run loop from
    that list by value, so in a host that gives every view the same run loop object one view's end
    empties the list: the descriptors leave the host's run loop while other instances' views are
    still open, and those editors are neither painted nor given input again. This timer is this
    window's own registration, which no other view's end removes; each tick handles only what the
    descriptors hold at that moment (nothing, while the toolkit's registration still serves them).

    Made and deleted on the host's thread. Does nothing without a run loop. */
class HostRunLoopTimer
{
public:
    /** hostRunLoop may be null; its reference is taken over, and released when the timer goes. */
    explicit HostRunLoopTimer (Steinberg::Linux::IRunLoop* hostRunLoop);
    ~HostRunLoopTimer();

    /** The run loop the host answers through what it handed the toolkit's controller (its
        component handler, its application context), with a reference the caller owns; null if
        none. Some hosts answer it there as well as through each view's frame (the toolkit looks
        only at the frame, which the plug-in never sees), some only once they have made a window
        for an editor: ask when an editor window opens. Host thread. */
    static Steinberg::Linux::IRunLoop* findHostRunLoop (Steinberg::Vst::EditController* controller);

private:
    struct Handler;
    std::unique_ptr<Handler> handler;

    JUCE_DECLARE_NON_COPYABLE (HostRunLoopTimer)
};

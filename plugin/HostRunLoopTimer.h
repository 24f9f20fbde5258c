#pragma once

#include <memory>

#include <juce_core/juce_core.h>

namespace Steinberg
{
class FUnknown;
namespace Linux
{
class IRunLoop;
}
} // namespace Steinberg

/** The run loop a Linux host offers through what it hands the controller (its component handler
    or its application context), kept with a reference of its own. Some hosts answer it there as
    well as through each view's frame; the toolkit looks only at the frame, which the plug-in never
    sees. The host's thread. */
class OfferedRunLoop
{
public:
    OfferedRunLoop() = default;
    ~OfferedRunLoop();

    /** Keeps the run loop `source` answers, unless one is kept already; `source` may be null. */
    void lookIn (Steinberg::FUnknown* source);
    /** Null when no host object offered one. */
    Steinberg::Linux::IRunLoop* get() const noexcept { return runLoop; }

private:
    Steinberg::Linux::IRunLoop* runLoop = nullptr;

    JUCE_DECLARE_NON_COPYABLE (OfferedRunLoop)
};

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
    /** hostRunLoop may be null; a reference of its own is held while the timer lives. */
    explicit HostRunLoopTimer (Steinberg::Linux::IRunLoop* hostRunLoop);
    ~HostRunLoopTimer();

private:
    struct Handler;
    std::unique_ptr<Handler> handler;

    JUCE_DECLARE_NON_COPYABLE (HostRunLoopTimer)
};

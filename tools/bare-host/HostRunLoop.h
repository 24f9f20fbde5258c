#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

#include <pluginterfaces/gui/iplugview.h>

/**
    The run loop this host offers plug-ins through its frames, as a Linux host that shows editors
    does: the descriptors and timers a plug-in registers are served on the host's own thread,
    whenever the host waits for something.

    One for the host's whole life (plug-ins keep the pointer they were given): its reference count
    is not counted. A plug-in may register and unregister from inside a handler it is served in.
*/
class HostRunLoop final : public Steinberg::Linux::IRunLoop
{
public:
    /** Serves what is registered until `done` answers true or the time is over; true when done.
        The host's thread only. */
    bool runUntil (const std::function<bool()>& done, std::chrono::steady_clock::duration longest);

    /** Serves what is registered for that long. The host's thread only. */
    void runFor (std::chrono::steady_clock::duration length);

    /** How many times a registered handler was served, for the host's report. Any thread. */
    int getNumServed();

    // The plug-in's calls: any thread.
    Steinberg::tresult PLUGIN_API registerEventHandler (Steinberg::Linux::IEventHandler* handler,
                                                        Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API unregisterEventHandler (Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler* handler,
                                                 Steinberg::Linux::TimerInterval milliseconds) override;
    Steinberg::tresult PLUGIN_API unregisterTimer (Steinberg::Linux::ITimerHandler* handler) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID wanted, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    struct Watch
    {
        Steinberg::Linux::IEventHandler* handler;
        int fd;
    };
    struct Timer
    {
        Steinberg::Linux::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        std::chrono::steady_clock::time_point next;
    };

    /** Waits at most until `until` for a descriptor or a timer, and serves what is ready. */
    void serveOnce (std::chrono::steady_clock::time_point until);
    /** Whether it is still registered (counted as served when it is). */
    bool isWatched (const Watch& watch);
    bool isTimed (Steinberg::Linux::ITimerHandler* handler);

    std::mutex mutex;
    std::vector<Watch> watches;
    std::vector<Timer> timers;
    int served = 0;
};

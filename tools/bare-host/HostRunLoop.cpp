/*
 * Serves the descriptors and timers that plug-ins register, on the thread that calls runUntil() or
 * runFor(). Both work through serveOnce(), which copies what it needs under the mutex, then waits
 * and calls the handlers without it, so a handler can register and unregister from inside its
 * call. Just before each call, isWatched() or isTimed() checks that the entry is still registered.
 * The mutex guards both lists and the count of served calls.
 */
#include "HostRunLoop.h"

#include <poll.h>

#include <algorithm>
#include <cstring>

using namespace Steinberg;
using Clock = std::chrono::steady_clock;

namespace
{
/** Drops every entry of that handler: whether there was one. */
template <typename Entries, typename Handler>
tresult unregisterAll (Entries& entries, Handler* handler)
{
    // The caller holds the loop's mutex. A handler registered for two descriptors loses both
    // entries in one call.
    const auto before = entries.size();
    entries.erase (std::remove_if (entries.begin(), entries.end(), [handler] (const auto& entry) { return entry.handler == handler; }),
                   entries.end());
    return entries.size() < before ? kResultOk : kInvalidArgument;
}
} // namespace

bool HostRunLoop::runUntil (const std::function<bool()>& done, Clock::duration longest)
{
    const auto deadline = Clock::now() + longest;
    for (;;)
    {
        // Asked before the clock, so a condition that comes true during the last turn still
        // counts, and a length of zero still asks once.
        if (done())
            return true;
        if (Clock::now() >= deadline)
            return false;
        serveOnce (deadline);
    }
}

void HostRunLoop::runFor (Clock::duration length)
{
    runUntil ([] { return false; }, length);
}

int HostRunLoop::getNumServed()
{
    const std::lock_guard<std::mutex> lock (mutex);
    return served;
}

// One turn: a wait of at most about 20 ms, then the ready descriptors, then the due timers.
void HostRunLoop::serveOnce (Clock::time_point until)
{
    std::vector<Watch> polled;
    std::vector<pollfd> descriptors;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        polled = watches;
        // Brings the end of the wait forward to the earliest timer, so that poll() does not sleep
        // past it.
        for (const auto& timer : timers)
            until = std::min (until, timer.next);
    }
    // Built in the order of `polled`, as the loop below uses one index for both.
    for (const auto& watch : polled)
        descriptors.push_back ({ watch.fd, POLLIN, 0 });

    // A short bound, so that what a plug-in registers on another thread meanwhile is watched soon.
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds> (until - Clock::now()) + std::chrono::milliseconds (1);
    // The cast cuts off fractions, so the extra millisecond keeps poll() from waking just before
    // the time: 7.6 ms becomes 7 + 1 = 8. An overdue time of -5 ms gives -4 and is raised to 0,
    // because poll() takes a negative timeout as endless. A wait of 300 ms is cut to 20.
    const auto timeout = (int) std::clamp<std::chrono::milliseconds::rep> (wait.count(), 0, 20);
    // On a timeout or an error the descriptors are skipped, but the timers below still get their
    // turn. With no descriptors at all, poll() simply sleeps.
    if (poll (descriptors.data(), (nfds_t) descriptors.size(), timeout) > 0)
    {
        for (size_t i = 0; i < descriptors.size(); ++i)
        {
            // A handler served before may have unregistered this one (or closed its descriptor).
            if ((descriptors[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0 || ! isWatched (polled[i]))
                continue;
            polled[i].handler->onFDIsSet (polled[i].fd);
        }
    }

    std::vector<Linux::ITimerHandler*> due;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        const auto now = Clock::now();
        for (auto& timer : timers)
            if (timer.next <= now)
            {
                due.push_back (timer.handler);
                // Counted from now, so missed ticks are dropped: a 10 ms timer that is 35 ms late
                // fires once and is next due in 10 ms.
                timer.next = now + timer.interval;
            }
    }
    // Called without the mutex, which is not recursive: a handler that unregisters itself would
    // otherwise deadlock. The second look matters because one due handler may have unregistered
    // another.
    for (auto* handler : due)
        if (isTimed (handler))
            handler->onTimer();
}

// Compares the descriptor too, since one handler may watch several and each is its own entry. It
// counts the call as served, so ask only right before making it.
bool HostRunLoop::isWatched (const Watch& watch)
{
    const std::lock_guard<std::mutex> lock (mutex);
    const bool found = std::any_of (watches.begin(), watches.end(),
                                    [&watch] (const Watch& w) { return w.handler == watch.handler && w.fd == watch.fd; });
    served += found ? 1 : 0;
    return found;
}

bool HostRunLoop::isTimed (Linux::ITimerHandler* handler)
{
    const std::lock_guard<std::mutex> lock (mutex);
    const bool found = std::any_of (timers.begin(), timers.end(), [handler] (const Timer& t) { return t.handler == handler; });
    served += found ? 1 : 0;
    return found;
}

tresult PLUGIN_API HostRunLoop::registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
    // poll() ignores negative descriptors, so such an entry would never be served.
    if (handler == nullptr || fd < 0)
        return kInvalidArgument;
    const std::lock_guard<std::mutex> lock (mutex);
    watches.push_back ({ handler, fd });
    return kResultOk;
}

tresult PLUGIN_API HostRunLoop::unregisterEventHandler (Linux::IEventHandler* handler)
{
    const std::lock_guard<std::mutex> lock (mutex);
    return unregisterAll (watches, handler);
}

tresult PLUGIN_API HostRunLoop::registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    // A timer without an interval would be due on every turn and leave the loop no time to wait.
    if (handler == nullptr || milliseconds == 0)
        return kInvalidArgument;
    const std::lock_guard<std::mutex> lock (mutex);
    const std::chrono::milliseconds interval ((std::chrono::milliseconds::rep) milliseconds);
    // The first tick comes one whole interval after registration.
    timers.push_back ({ handler, interval, Clock::now() + interval });
    return kResultOk;
}

tresult PLUGIN_API HostRunLoop::unregisterTimer (Linux::ITimerHandler* handler)
{
    const std::lock_guard<std::mutex> lock (mutex);
    return unregisterAll (timers, handler);
}

tresult PLUGIN_API HostRunLoop::queryInterface (const TUID wanted, void** object)
{
    if (std::memcmp (wanted, Linux::IRunLoop_iid, sizeof (TUID)) == 0 || std::memcmp (wanted, FUnknown_iid, sizeof (TUID)) == 0)
    {
        *object = this;
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

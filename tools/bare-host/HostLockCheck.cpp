/*
 * Plays a host with a single mutex against a plug-in whose knob is being dragged, and measures how
 * long the host's calls take. The calling thread asks the view for its size under the mutex and
 * reloads a saved state outside it, a second thread drags the knob, and a watchdog thread ends the
 * process when a call hangs. The handler's edit and restart methods take the same mutex on
 * whatever thread the plug-in uses. The edits they count decide the result.
 */
#include "HostLockCheck.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <iostream>
#include <thread>

#include "KnobDrag.h"
#include "StateStream.h"

using namespace Steinberg;
using Clock = std::chrono::steady_clock;

// Takes the mutex although there is nothing to change: the caller has to wait for the host here,
// as it would in a host that guards its model.
tresult PLUGIN_API LockedComponentHandler::beginEdit (Vst::ParamID)
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    return kResultOk;
}

tresult PLUGIN_API LockedComponentHandler::performEdit (Vst::ParamID, Vst::ParamValue)
{
    // Also guards the plain int counters, which the getters read under the same mutex.
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    ++edits;
    return kResultOk;
}

tresult PLUGIN_API LockedComponentHandler::endEdit (Vst::ParamID)
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    return kResultOk;
}

tresult PLUGIN_API LockedComponentHandler::restartComponent (int32)
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    ++restarts;
    return kResultOk;
}

// Takes no lock: it touches only `runLoop`, which is atomic because answerRunLoop() may set it
// while the plug-in asks on another thread. The pointer is loaded once, so the null check and the
// answer use the same value. Until it is set, a request for the run loop gets kNoInterface.
tresult PLUGIN_API LockedComponentHandler::queryInterface (const TUID wanted, void** object)
{
    if (std::memcmp (wanted, Vst::IComponentHandler_iid, sizeof (TUID)) == 0 || std::memcmp (wanted, FUnknown_iid, sizeof (TUID)) == 0)
    {
        *object = this;
        return kResultOk;
    }
    if (auto* loop = runLoop.load(); loop != nullptr && std::memcmp (wanted, Linux::IRunLoop_iid, sizeof (TUID)) == 0)
    {
        *object = loop;
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

int LockedComponentHandler::getNumEdits()
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    return edits;
}

int LockedComponentHandler::getNumRestarts()
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    return restarts;
}

namespace
{
/** Ends the process when a call it watches has not returned in 20 s: a hung host says where. */
class Watchdog
{
public:
    Watchdog()
        : thread ([this] {
              while (! stopped.load())
              {
                  // Zero means that no call is being watched. The difference is in clock ticks and
                  // is compared with 20 s in nanoseconds, so the clock has to tick in nanoseconds.
                  const auto since = busySince.load();
                  if (since != 0 && Clock::now().time_since_epoch().count() - since > std::chrono::nanoseconds (std::chrono::seconds (20)).count())
                  {
                      std::cout << "hung in " << what.load() << std::endl;
                      // _exit() runs no destructors or exit handlers, which might wait for the
                      // very call that hangs. It flushes nothing either, hence the std::endl
                      // above.
                      _exit (3);
                  }
                  std::this_thread::sleep_for (std::chrono::milliseconds (100));
              }
          })
    {
    }

    ~Watchdog()
    {
        stopped.store (true);
        thread.join();
    }

    /** Times the call, watched; returns its length in milliseconds. */
    template <typename Call>
    double watch (const char* name, Call&& call)
    {
        // Stored before the start time, so that a watchdog that sees the time also sees the right
        // name. Only the pointer is kept: the text must outlive the call, as a string literal
        // does.
        what.store (name);
        const auto start = Clock::now();
        busySince.store (start.time_since_epoch().count());
        call();
        busySince.store (0);
        return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
    }

private:
    std::atomic<bool> stopped { false };
    std::atomic<Clock::rep> busySince { 0 };
    std::atomic<const char*> what { "" };
    // Declared last, so that the atomics its loop reads exist before the thread starts.
    std::thread thread;
};
} // namespace

// hostMutex must be the mutex `handler` was made with; otherwise the view calls and the handler
// calls would not compete for anything.
bool runHostLockCheck (IPlugView& view, Vst::IComponent& component, Vst::IEditController& controller, LockedComponentHandler& handler,
                       std::recursive_mutex& hostMutex, Window window, int x, int y, double seconds, const HostWait& wait)
{
    // Read once, before the drag begins, and loaded again and again below. If the component wrote
    // nothing, no state is loaded.
    StateStream state;
    component.getState (&state);

    Watchdog watchdog;
    std::atomic<bool> stop { false };
    std::atomic<int> strokes { 0 };
    // Uses `stop` and `strokes` by reference, so it has to be joined before this function returns.
    std::thread dragger ([&] { dragKnob (window, x, y, stop, strokes); });

    int viewCalls = 0, stateLoads = 0;
    double longestViewCall = 0.0, longestStateLoad = 0.0;
    const auto start = Clock::now();
    auto nextLoad = start + std::chrono::milliseconds (200);
    while (Clock::now() - start < std::chrono::duration<double> (seconds))
    {
        {
            // Released before the wait at the end of the turn, which is when waiting handler calls
            // get in.
            const std::lock_guard<std::recursive_mutex> lock (hostMutex);
            ViewRect size;
            longestViewCall = std::max (longestViewCall, watchdog.watch ("getSize", [&] { view.getSize (&size); }));
            ++viewCalls;
        }
        if (Clock::now() >= nextLoad && ! state.isEmpty())
        {
            // Outside the host's mutex: the toolkit tells a parameter's listeners under the
            // parameter's own lock, and its message thread calls the handler from inside it, so a
            // state loaded under the host's mutex may wait for that lock while the handler waits
            // for the host's mutex.
            longestStateLoad = std::max (longestStateLoad, watchdog.watch ("state load", [&] {
                // Both calls read the same stream, so it goes back to its start before each of
                // them.
                state.rewind();
                component.setState (&state);
                state.rewind();
                controller.setComponentState (&state);
            }));
            ++stateLoads;
            // Counts on from the planned time, not from now, so late loads are made up: one due at
            // 400 ms that ends at 650 ms leaves 600 ms as the next, and the next turn loads again.
            nextLoad += std::chrono::milliseconds (200);
        }
        wait (2.0);
    }
    stop.store (true);
    dragger.join();

    const auto edits = handler.getNumEdits();
    std::cout << "host lock: view calls " << viewCalls << ", longest view call " << longestViewCall << " ms, state loads "
              << stateLoads << ", longest state load " << longestStateLoad << " ms, drags " << strokes.load() << ", edits " << edits
              << ", restarts " << handler.getNumRestarts() << std::endl;
    // The longest times are only printed. What fails the check is a drag that brought no edit,
    // since then performEdit() never competed for the mutex.
    return edits > 0;
}

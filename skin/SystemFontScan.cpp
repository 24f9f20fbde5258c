#include "skin/SystemFontScan.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace
{
    struct Scan
    {
        std::mutex mutex;
        std::thread worker;
        std::atomic<bool> running { false };

        // A scan still running when the library unloads is waited for, never left behind.
        ~Scan()
        {
            if (worker.joinable())
                worker.join();
        }
    };

    Scan& scan()
    {
        static Scan instance;
        return instance;
    }
}

void SystemFontScan::start()
{
    auto& s = scan();
    const std::lock_guard<std::mutex> lock (s.mutex);

    // A scan under way serves this editor too.
    if (s.running.load())
        return;

    if (s.worker.joinable())
        s.worker.join();

    // Listing the families builds the toolkit's font list, which is the whole cost; when the list
    // is there already (another editor made it) the listing is quick.
    s.running.store (true);
    s.worker = std::thread ([&s] {
        juce::Font::findAllTypefaceNames();
        s.running.store (false);
    });
}

void SystemFontScan::waitUntilDone()
{
    auto& s = scan();
    const std::lock_guard<std::mutex> lock (s.mutex);

    if (s.worker.joinable())
        s.worker.join();
}

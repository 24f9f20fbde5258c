/*
 * Keeps one process-wide maker behind a mutex; open() calls it, or returns null where none is
 * installed.
 */
#include "editor/DesktopDropConnection.h"

#include <mutex>
#include <utility>

namespace
{
std::mutex makerLock;

DesktopDropConnection::Maker& installedMaker()
{
    static DesktopDropConnection::Maker maker;
    return maker;
}
} // namespace

void DesktopDropConnection::install (Maker maker)
{
    const std::lock_guard<std::mutex> guard (makerLock);
    installedMaker() = std::move (maker);
}

std::shared_ptr<DesktopDropConnection> DesktopDropConnection::open (juce::Component& editor, juce::pointer_sized_uint window,
                                                                    RefusalHandler onRefused)
{
    // Copied under the lock but called after its release, so a maker that itself calls install()
    // does not deadlock.
    Maker maker;
    {
        const std::lock_guard<std::mutex> guard (makerLock);
        maker = installedMaker();
    }
    return maker != nullptr ? maker (editor, window, std::move (onRefused)) : nullptr;
}

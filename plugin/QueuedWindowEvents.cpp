// The toolkit's X11 classes are declared only for sources that ask for them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "plugin/QueuedWindowEvents.h"

#if JUCE_LINUX || JUCE_BSD
 #include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

QueuedWindowEvents::QueuedWindowEvents (juce::Component& editor)
    : frames (&editor, [] { dispatchQueued(); })
{
}

bool QueuedWindowEvents::dispatchQueued()
{
#if JUCE_LINUX || JUCE_BSD
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return false;

    auto& x11 = *juce::X11Symbols::getInstance();
    int connection = -1;
    {
        // QueuedAlready only counts what Xlib holds: no read, no flush, no wait.
        juce::XWindowSystemUtilities::ScopedXLock lock;
        if (x11.xEventsQueued (display, QueuedAlready) <= 0)
            return false;
        connection = x11.xConnectionNumber (display);
    }
    // The handler the toolkit registered for its connection: it takes events until Xlib has none.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (connection);
    return true;
#else
    return false;
#endif
}

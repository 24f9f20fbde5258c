// The toolkit's X11 classes are declared only for sources that ask for them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "plugin/QueuedWindowEvents.h"

#if JUCE_LINUX || JUCE_BSD
 #include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

QueuedWindowEvents::QueuedWindowEvents (juce::Component& editor)
    : frames (&editor, [this] {
          if (anyQueued())
              triggerAsyncUpdate();
      })
{
}

QueuedWindowEvents::~QueuedWindowEvents()
{
    cancelPendingUpdate();
}

#if JUCE_LINUX || JUCE_BSD
namespace
{
/** The toolkit's X connection, once it has one. */
::Display* toolkitDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}
} // namespace
#endif

bool QueuedWindowEvents::anyQueued()
{
#if JUCE_LINUX || JUCE_BSD
    auto* display = toolkitDisplay();
    if (display == nullptr)
        return false;
    // QueuedAlready only counts what Xlib holds: no read, no flush, no wait.
    juce::XWindowSystemUtilities::ScopedXLock lock;
    return juce::X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready) > 0;
#else
    return false;
#endif
}

void QueuedWindowEvents::dispatchQueued()
{
#if JUCE_LINUX || JUCE_BSD
    auto* display = toolkitDisplay();
    if (display == nullptr || ! anyQueued())
        return;
    // The handler the toolkit registered for its connection: it takes events until Xlib has none.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (juce::X11Symbols::getInstance()->xConnectionNumber (display));
#endif
}

#include "plugin/HostRunLoopTimer.h"

#include <juce_events/juce_events.h>

#if JUCE_LINUX || JUCE_BSD
 #include <poll.h>

 #include <juce_events/native/juce_linux_EventLoopInternal.h>

 #undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY
 #define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
 #include <juce_audio_processors/format_types/juce_VST3Headers.h>
 #undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY

Steinberg::Linux::IRunLoop* HostRunLoopTimer::findHostRunLoop (Steinberg::Vst::EditController* controller)
{
    if (controller == nullptr)
        return nullptr;
    for (Steinberg::FUnknown* source : { static_cast<Steinberg::FUnknown*> (controller->getComponentHandler()), controller->getHostContext() })
    {
        void* found = nullptr;
        if (source != nullptr && source->queryInterface (Steinberg::Linux::IRunLoop_iid, &found) == Steinberg::kResultOk && found != nullptr)
            return static_cast<Steinberg::Linux::IRunLoop*> (found);
    }
    return nullptr;
}

struct HostRunLoopTimer::Handler final : public Steinberg::Linux::ITimerHandler
{
    explicit Handler (Steinberg::Linux::IRunLoop& hostRunLoop) : loop (hostRunLoop)
    {
        // Often enough for drags and meters, should the toolkit's own registration be gone.
        registered = loop.registerTimer (this, 20) == Steinberg::kResultOk;
    }

    ~Handler()
    {
        if (registered)
            loop.unregisterTimer (this);
        loop.release();
    }

    void PLUGIN_API onTimer() override
    {
        // Until a view of this process is attached, the toolkit serves its descriptors on a thread
        // of its own: the host's thread must not handle them beside it.
        auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
        if (messageManager == nullptr || ! messageManager->isThisTheMessageThread())
            return;
        // A callback may end this window (and this handler): nothing of it is touched after one.
        for (const auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
        {
            pollfd descriptor { fd, POLLIN, 0 };
            if (::poll (&descriptor, 1, 0) > 0 && (descriptor.revents & POLLIN) != 0)
                juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
        }
    }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID wanted, void** object) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual (wanted, Steinberg::Linux::ITimerHandler_iid)
            || Steinberg::FUnknownPrivate::iidEqual (wanted, Steinberg::FUnknown_iid))
        {
            *object = static_cast<Steinberg::Linux::ITimerHandler*> (this);
            return Steinberg::kResultOk;
        }
        *object = nullptr;
        return Steinberg::kNoInterface;
    }
    // Owned by its HostRunLoopTimer, which unregisters it before it goes.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::Linux::IRunLoop& loop;
    bool registered = false;
};

HostRunLoopTimer::HostRunLoopTimer (Steinberg::Linux::IRunLoop* hostRunLoop)
{
    if (hostRunLoop != nullptr)
        handler = std::make_unique<Handler> (*hostRunLoop);
}
#else
Steinberg::Linux::IRunLoop* HostRunLoopTimer::findHostRunLoop (Steinberg::Vst::EditController*) { return nullptr; }
struct HostRunLoopTimer::Handler
{
};
HostRunLoopTimer::HostRunLoopTimer (Steinberg::Linux::IRunLoop*) {}
#endif

HostRunLoopTimer::~HostRunLoopTimer() = default;

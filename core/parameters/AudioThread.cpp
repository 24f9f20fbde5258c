#include "core/parameters/AudioThread.h"

#include <juce_events/juce_events.h>

#include <atomic>

namespace
{
// The message thread as last looked up outside processing. The toolkit's own check takes a mutex
// (it guards the thread's identity against a host's run loop taking the role over); a process
// call compares with this copy instead, without a lock.
std::atomic<juce::Thread::ThreadID> messageThread { nullptr };

// Per thread: how deep in process calls it is, and whether its outermost one runs on a thread
// other than the message thread. The first touch of these on a new thread is the system loader's:
// in a module loaded at run time it allocates the module's thread-local block for that thread
// (through __tls_get_addr), once per thread, and takes no lock of the plug-in's.
thread_local int processCallsOfThisThread = 0;
thread_local bool thisThreadIsAudio = false;
} // namespace

AudioThread::ProcessCall::ProcessCall() noexcept
{
    if (processCallsOfThisThread++ == 0)
        thisThreadIsAudio = juce::Thread::getCurrentThreadId() != messageThread.load (std::memory_order_acquire);
}

AudioThread::ProcessCall::~ProcessCall()
{
    --processCallsOfThisThread;
}

void AudioThread::forgetCurrent() noexcept
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    messageThread.store (messageManager != nullptr ? messageManager->getCurrentMessageThread() : nullptr,
                         std::memory_order_release);
}

bool AudioThread::isCurrent() noexcept
{
    return processCallsOfThisThread > 0 && thisThreadIsAudio;
}

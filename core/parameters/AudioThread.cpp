#include "core/parameters/AudioThread.h"

#include <juce_events/juce_events.h>

namespace
{
enum class Kind : unsigned char { unknown, audio, other };
thread_local Kind kindOfThisThread = Kind::unknown;
thread_local int processCallsOfThisThread = 0;
} // namespace

AudioThread::ProcessCall::ProcessCall() noexcept
{
    // The toolkit's message-thread check takes a lock: asked once per thread.
    if (kindOfThisThread == Kind::unknown)
        kindOfThisThread = juce::MessageManager::existsAndIsCurrentThread() ? Kind::other : Kind::audio;
    ++processCallsOfThisThread;
}

AudioThread::ProcessCall::~ProcessCall()
{
    --processCallsOfThisThread;
}

void AudioThread::forgetCurrent() noexcept
{
    kindOfThisThread = Kind::unknown;
}

bool AudioThread::isCurrent() noexcept
{
    return processCallsOfThisThread > 0 && kindOfThisThread == Kind::audio;
}

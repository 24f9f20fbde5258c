/*
 * Takes the lock in the constructor by trying without blocking until a deadline, and gives it up
 * in the destructor. Each object opens its own descriptor, which is why two objects in one process
 * also exclude each other.
 */
#include "core/xml/InterProcessFileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

InterProcessFileLock::InterProcessFileLock (const juce::File& target, int timeoutMs)
{
    if (target == juce::File())
        return;

    const auto lockFile = target.getSiblingFile ("." + target.getFileName() + ".lock");
    fd = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);

    if (fd < 0)
        return;

    // A negative timeout counts as 0, which still allows one try.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);

    for (;;)
    {
        if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
        {
            locked = true;
            return;
        }

        // Only a lock held elsewhere or an interrupted call is worth another try.
        if ((errno != EWOULDBLOCK && errno != EINTR) || juce::Time::getMillisecondCounter() >= deadline)
            return;

        juce::Thread::sleep (2);
    }
}

InterProcessFileLock::~InterProcessFileLock()
{
    if (fd >= 0)
        ::close (fd); // closing the descriptor releases its lock
}

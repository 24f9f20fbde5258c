/*
 * Collects the input in a local string and hands it to the caller only once its end was reached
 * within the limit, so data stays empty after any failure.
 */
#include "BoundedRead.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <unistd.h>

bool readAtMost (const juce::File& file, size_t maxBytes, juce::MemoryBlock& data, juce::String& error)
{
    data.reset();
    const auto path = file.getFullPathName();
    const auto failed = [&] {
        // Saved first, because building the message may change errno.
        const int why = errno;
        error = "cannot read " + path + ": " + juce::String (std::strerror (why));
        return false;
    };

    const int fd = ::open (path.toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return failed();

    std::string bytes;
    char buffer[65536];
    bool ok = true;
    while (bytes.size() <= maxBytes)
    {
        // Asks for one byte past the limit, to tell a full input from a longer one: with maxBytes
        // 100000, full reads take 65536 and then 34465.
        const auto wanted = juce::jmin (sizeof (buffer), maxBytes + 1 - bytes.size());
        const auto got = ::read (fd, buffer, wanted);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            ok = failed();
            break;
        }
        if (got == 0)
            break;
        bytes.append (buffer, (size_t) got);
    }
    ::close (fd);

    if (ok && bytes.size() > maxBytes)
    {
        error = "cannot read " + path + ": it is larger than " + juce::File::descriptionOfSizeInBytes ((juce::int64) maxBytes);
        return false;
    }
    if (ok)
        data.replaceAll (bytes.data(), bytes.size());
    return ok;
}

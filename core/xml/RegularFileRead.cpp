#include "core/xml/RegularFileRead.h"

#include <cerrno>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
juce::String describeSize (size_t bytes)
{
    return bytes >= 1024 * 1024 ? juce::String ((double) bytes / (1024.0 * 1024.0), 1) + " MB"
                                : juce::String ((juce::int64) bytes) + " bytes";
}

/** Closes the descriptor when it goes. */
struct Descriptor
{
    int fd;
    ~Descriptor() { if (fd >= 0) ::close (fd); }
};
} // namespace

bool readRegularFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& data, juce::String& error)
{
    data.reset();
    const auto path = file.getFullPathName();
    const auto quoted = path.quoted();

    // stat follows links, so a link to /dev/zero is judged by what it points at. Only then is the
    // file opened, without waiting (a FIFO put in its place meanwhile does not block the open),
    // and judged again by what was opened.
    struct stat status {};

    if (path.isEmpty() || ::stat (path.toRawUTF8(), &status) != 0)
    {
        // A folder that may not be looked into (or a loop of links) hides a file that may well
        // be there: only a name that leads nowhere is a file that does not exist.
        const auto missing = path.isEmpty() || errno == ENOENT || errno == ENOTDIR;
        error = "The file " + quoted + (missing ? " does not exist." : " cannot be read.");
        return false;
    }

    if (! S_ISREG (status.st_mode))
    {
        error = "The file " + quoted + " is not a regular file (a folder, device or pipe) and is not read.";
        return false;
    }

    Descriptor descriptor { ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) };

    if (descriptor.fd < 0 || ::fstat (descriptor.fd, &status) != 0)
    {
        error = "The file " + quoted + " cannot be read.";
        return false;
    }

    if (! S_ISREG (status.st_mode))
    {
        error = "The file " + quoted + " is not a regular file (a folder, device or pipe) and is not read.";
        return false;
    }

    const auto tooLarge = "The file " + quoted + " is larger than " + describeSize (maxBytes) + ".";

    if ((juce::uint64) status.st_size > (juce::uint64) maxBytes)
    {
        error = tooLarge;
        return false;
    }

    // The size may change while it is read: reading stops one byte past the cap whatever it is.
    std::string bytes;
    bytes.reserve ((size_t) status.st_size);
    char buffer[65536];

    for (;;)
    {
        const auto wanted = (size_t) juce::jmin ((juce::uint64) sizeof (buffer), (juce::uint64) maxBytes + 1 - bytes.size());
        const auto got = ::read (descriptor.fd, buffer, wanted);

        if (got < 0 && errno == EINTR)
            continue;

        if (got < 0)
        {
            error = "The file " + quoted + " cannot be read.";
            return false;
        }

        if (got == 0)
            break;

        bytes.append (buffer, (size_t) got);

        if (bytes.size() > maxBytes)
        {
            error = tooLarge;
            return false;
        }
    }

    data.replaceAll (bytes.data(), bytes.size());
    return true;
}

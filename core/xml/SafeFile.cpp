#include "core/xml/SafeFile.h"

#include <algorithm>
#include <climits>
#include <string>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char* const temporarySuffix = ".kvtmp";

bool writeAll (int fd, const char* data, size_t numBytes)
{
    while (numBytes > 0)
    {
        const auto written = ::write (fd, data, numBytes);

        if (written < 0 && errno == EINTR)
            continue;

        if (written <= 0)
            return false;

        data += written;
        numBytes -= (size_t) written;
    }

    return true;
}

// The longest file name the file systems we write to take (NAME_MAX).
constexpr size_t fileNameLimit = 255;

// A temporary name taken by someone else (a planted link, a file of a writer that died) is
// skipped; this many names are tried before the write gives up.
constexpr int temporaryNameAttempts = 16;

std::function<uint64_t()>& tokenSource()
{
    static std::function<uint64_t()> source;
    return source;
}

uint64_t systemRandomToken()
{
    uint64_t token = 0;

    for (;;)
    {
        const auto got = ::getrandom (&token, sizeof (token), 0);

        if (got == (ssize_t) sizeof (token))
            return token;

        if (got < 0 && errno != EINTR)
            break;
    }

    // Without the kernel's source (a very old kernel): the library's, seeded from the clock.
    return (uint64_t) juce::Random::getSystemRandom().nextInt64();
}

uint64_t nextToken()
{
    const auto& source = tokenSource();
    return source ? source() : systemRandomToken();
}

/** The temporary file, opened for writing: created here, exclusively and never through a link;
    -1 when no name could be had or the folder cannot be written. */
int createTemporary (const juce::File& file, juce::File& temporary)
{
    for (int attempt = 0; attempt < temporaryNameAttempts; ++attempt)
    {
        temporary = file.getSiblingFile (temporaryFileNameFor (file.getFileName(), nextToken()));
        const auto fd = ::open (temporary.getFullPathName().toRawUTF8(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);

        if (fd >= 0 || errno != EEXIST)
            return fd;
    }

    return -1;
}

bool writeTemporary (int fd, const juce::File& file, const void* data, size_t numBytes)
{
    // Short writes, a full disk and a file-size limit all show up as a failed write; fsync makes
    // sure the bytes are on the disk before the rename makes them the file.
    auto ok = writeAll (fd, static_cast<const char*> (data), numBytes) && ::fsync (fd) == 0;

    // A file saved over keeps its permissions (a map the user keeps private stays so); the
    // set-id bits are never carried over.
    struct stat previous {};
    if (ok && ::lstat (file.getFullPathName().toRawUTF8(), &previous) == 0 && S_ISREG (previous.st_mode))
        ok = ::fchmod (fd, previous.st_mode & 0777) == 0;

    struct stat status {};
    ok = ok && ::fstat (fd, &status) == 0 && (size_t) status.st_size == numBytes;
    return (::close (fd) == 0) && ok;
}

bool isRunningProcess (int processId)
{
    return processId > 0 && (::kill (processId, 0) == 0 || errno == EPERM);
}

// ".<stem>_temp<hex><extension>", the hidden name of JUCE's TemporaryFile beside a target.
bool isOldJuceTemporaryFile (const juce::File& file)
{
    const auto name = file.getFileName();

    if (! name.startsWithChar ('.') || ! name.contains ("_temp"))
        return false;

    const auto stem = name.substring (1).upToLastOccurrenceOf ("_temp", false, false);
    auto rest = name.fromLastOccurrenceOf ("_temp", false, false);
    const auto extension = rest.containsChar ('.') ? rest.fromFirstOccurrenceOf (".", true, false) : juce::String();
    rest = rest.dropLastCharacters (extension.length());

    return stem.isNotEmpty() && rest.isNotEmpty() && rest.length() <= 8
           && rest.containsOnly ("0123456789abcdefABCDEF")
           && file.getSiblingFile (stem + extension).existsAsFile();
}

} // namespace

namespace
{
/** Writes the bytes into a character device, a pipe or a descriptor of ours, where they go as
    they are: nothing is made, renamed or truncated. A pipe nobody reads yet is waited for, as
    any program writing into it waits. */
bool writeInto (const WriteTarget& target, const void* data, size_t numBytes)
{
    if (target.kind == WriteTargetKind::ownDescriptor)
    {
        const auto flags = ::fcntl (target.descriptor, F_GETFL);
        return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY
               && writeAll (target.descriptor, static_cast<const char*> (data), numBytes);
    }

    int fd = -1;

    do
        fd = ::open (target.path.getFullPathName().toRawUTF8(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);

    if (fd < 0)
        return false;

    // Whatever was opened must still be a device or a pipe: an ordinary file put in its place
    // meanwhile is not written into in place.
    struct stat status {};
    const auto ok = ::fstat (fd, &status) == 0 && (S_ISCHR (status.st_mode) || S_ISFIFO (status.st_mode))
                    && writeAll (fd, static_cast<const char*> (data), numBytes);
    return (::close (fd) == 0) && ok;
}
} // namespace

bool replaceFileContent (const juce::File& file, const void* data, size_t numBytes, SpecialTargets special)
{
    if (file == juce::File() || (data == nullptr && numBytes > 0))
        return false;

    const auto target = findWriteTarget (file);

    if (target.kind == WriteTargetKind::ownDescriptor || target.kind == WriteTargetKind::streamDevice)
        return special == SpecialTargets::writeInto && writeInto (target, data, numBytes);

    if (target.kind != WriteTargetKind::missing && target.kind != WriteTargetKind::ordinaryFile)
        return false;

    // A link is followed: the file it leads to (or, for a link to nothing yet, the file it names)
    // gets the bytes and the link stays.
    const auto& destination = target.path;
    juce::File temporary;
    const auto fd = createTemporary (destination, temporary);

    if (fd < 0)
        return false;

    if (writeTemporary (fd, destination, data, numBytes)
        && ::rename (temporary.getFullPathName().toRawUTF8(), destination.getFullPathName().toRawUTF8()) == 0)
        return true;

    ::unlink (temporary.getFullPathName().toRawUTF8());
    return false;
}

juce::String temporaryFileNameFor (const juce::String& fileName, uint64_t token)
{
    const auto tail = "." + juce::String ((int) ::getpid()) + "-" + juce::String::toHexString ((juce::int64) token).paddedLeft ('0', 16)
                      + temporarySuffix;

    // The target's name, cut at a character's start where the whole would pass the limit: a name
    // as long as the file system allows still gets a temporary file beside it.
    const std::string_view name (fileName.toRawUTF8(), fileName.getNumBytesAsUTF8());
    auto length = std::min (name.size(), fileNameLimit - 1 - (size_t) tail.getNumBytesAsUTF8());

    while (length > 0 && length < name.size() && (static_cast<unsigned char> (name[length]) & 0xc0) == 0x80)
        --length;

    return "." + juce::String::fromUTF8 (name.data(), (int) length) + tail;
}

void setTemporaryNameTokenSource (std::function<uint64_t()> source)
{
    tokenSource() = std::move (source);
}

bool replaceFileContent (const juce::File& file, const juce::String& text, SpecialTargets special)
{
    return replaceFileContent (file, text.toRawUTF8(), text.getNumBytesAsUTF8(), special);
}

juce::String describeWriteFailure (const juce::File& file, SpecialTargets special)
{
    const auto target = findWriteTarget (file);
    const auto path = file.getFullPathName();
    const auto leadsTo = target.path.getFullPathName().quoted();

    switch (target.kind)
    {
        case WriteTargetKind::ownDescriptor:
        case WriteTargetKind::streamDevice:
            if (special == SpecialTargets::writeInto)
                return "Writing into this device or pipe failed:\n" + path;
            return "This is not an ordinary file but a device, a pipe or an open file of the program, and it is not "
                   "written over:\n" + path;
        case WriteTargetKind::unusable:
            return "This is not an ordinary file (a disk device, a socket, a file of the system under /proc or a broken "
                   "chain of links) and nothing is written to it:\n" + path;
        case WriteTargetKind::folder:
            return "This is a folder, not a file:\n" + path;
        case WriteTargetKind::readOnlyFile:
            return (target.throughLink ? "The file this link leads to, " + leadsTo + ", is read-only"
                                       : juce::String ("This file is read-only"))
                   + " and is kept as it is:\n" + path;
        case WriteTargetKind::missing:
        case WriteTargetKind::ordinaryFile:
            break;
    }

    const auto folder = target.path.getParentDirectory();
    const auto folderPath = folder.getFullPathName().quoted();

    if (! folder.isDirectory())
        return target.throughLink ? "This link leads to " + leadsTo + ", in the folder " + folderPath + ", which does not exist:\n" + path
                                  : "The folder does not exist:\n" + folder.getFullPathName();

    if (! folder.hasWriteAccess())
        return target.throughLink ? "This link leads to " + leadsTo + ", in the folder " + folderPath + ", which cannot be written:\n" + path
                                  : "This folder cannot be written:\n" + folder.getFullPathName();

    if ((size_t) target.path.getFileName().getNumBytesAsUTF8() > fileNameLimit)
        return "The name is too long for a file (at most 255 bytes):\n" + path;

    return "Writing the file failed; the disk may be full:\n" + path;
}

std::string withCrLfLineEnds (std::string_view text)
{
    std::string result;
    result.reserve (text.size() + text.size() / 16 + 2);

    // One pass: a line feed gets its carriage return unless it has one already; a carriage
    // return on its own stays as it is.
    for (size_t i = 0; i < text.size(); ++i)
    {
        const auto c = text[i];

        if (c == '\n' && (i == 0 || text[i - 1] != '\r'))
            result += '\r';

        result += c;
    }

    return result;
}

std::string replaceAllOccurrences (std::string_view text, std::string_view from, std::string_view to)
{
    if (from.empty())
        return std::string (text);

    std::string result;
    result.reserve (text.size());
    size_t start = 0;

    for (auto found = text.find (from); found != std::string_view::npos; found = text.find (from, start))
    {
        result.append (text.data() + start, found - start);
        result.append (to);
        start = found + from.size();
    }

    result.append (text.data() + start, text.size() - start);
    return result;
}

bool replaceFileTextWithCrLf (const juce::File& file, const juce::String& text, SpecialTargets special)
{
    const auto bytes = withCrLfLineEnds ({ text.toRawUTF8(), text.getNumBytesAsUTF8() });
    return replaceFileContent (file, bytes.data(), bytes.size(), special);
}

bool isStaleTemporaryFile (const juce::File& file, juce::Time modified)
{
    const auto name = file.getFileName();

    if (! name.startsWithChar ('.'))
        return false;

    if (name.endsWith (temporarySuffix))
    {
        // ".<name>.<process id>-<random>.kvtmp"
        const auto processId = name.dropLastCharacters ((int) std::strlen (temporarySuffix))
                                   .fromLastOccurrenceOf (".", false, false)
                                   .upToFirstOccurrenceOf ("-", false, false);

        return processId.containsOnly ("0123456789") && processId.isNotEmpty() && ! isRunningProcess (processId.getIntValue());
    }

    return modified < juce::Time::getCurrentTime() - juce::RelativeTime::hours (1) && isOldJuceTemporaryFile (file);
}

void removeStaleTemporaryFiles (const juce::File& folder)
{
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, ".*", juce::File::findFiles))
        if (isStaleTemporaryFile (entry.getFile(), entry.getModificationTime()))
            entry.getFile().deleteFile();
}

#include "core/xml/SafeFile.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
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

bool writeTemporary (const juce::File& temporary, const void* data, size_t numBytes)
{
    const auto fd = ::open (temporary.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);

    if (fd < 0)
        return false;

    // Short writes, a full disk and a file-size limit all show up as a failed write; fsync makes
    // sure the bytes are on the disk before the rename makes them the file.
    auto ok = writeAll (fd, static_cast<const char*> (data), numBytes) && ::fsync (fd) == 0;
    ok = (::close (fd) == 0) && ok;

    struct stat status {};
    return ok && ::stat (temporary.getFullPathName().toRawUTF8(), &status) == 0
           && (size_t) status.st_size == numBytes;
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

bool replaceFileContent (const juce::File& file, const void* data, size_t numBytes)
{
    if (file == juce::File() || file.isDirectory() || (data == nullptr && numBytes > 0))
        return false;

    // One name per process and write, so two writers of one file never share a temporary file.
    static std::atomic<int> counter { 0 };
    const auto temporary = file.getSiblingFile ("." + file.getFileName() + "." + juce::String ((int) ::getpid())
                                                + "-" + juce::String (++counter) + temporarySuffix);

    if (writeTemporary (temporary, data, numBytes)
        && ::rename (temporary.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) == 0)
        return true;

    ::unlink (temporary.getFullPathName().toRawUTF8());
    return false;
}

bool replaceFileContent (const juce::File& file, const juce::String& text)
{
    return replaceFileContent (file, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::String describeWriteFailure (const juce::File& file)
{
    const auto folder = file.getParentDirectory();

    if (! folder.isDirectory())
        return "The folder does not exist:\n" + folder.getFullPathName();

    if (! folder.hasWriteAccess())
        return "This folder cannot be written:\n" + folder.getFullPathName();

    return "Writing the file failed; the disk may be full:\n" + file.getFullPathName();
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

bool replaceFileTextWithCrLf (const juce::File& file, const juce::String& text)
{
    const auto bytes = withCrLfLineEnds ({ text.toRawUTF8(), text.getNumBytesAsUTF8() });
    return replaceFileContent (file, bytes.data(), bytes.size());
}

bool isStaleTemporaryFile (const juce::File& file, juce::Time modified)
{
    const auto name = file.getFileName();

    if (! name.startsWithChar ('.'))
        return false;

    if (name.endsWith (temporarySuffix))
    {
        // ".<name>.<process id>-<count>.kvtmp"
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

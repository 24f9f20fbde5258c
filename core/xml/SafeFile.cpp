#include "core/xml/SafeFile.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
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

void removeStaleTemporaryFilesOnce (const juce::File& folder)
{
    // Wherever we write, a kill in the middle of a write may have left a temporary file: the first
    // write of this process into a folder clears that folder. Once only, so writing every item of a
    // large folder does not scan it again for each.
    static std::mutex mutex;
    static std::set<juce::String> cleaned;

    {
        const std::lock_guard<std::mutex> lock (mutex);

        if (! cleaned.insert (folder.getFullPathName()).second)
            return;
    }

    removeStaleTemporaryFiles (folder);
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

    removeStaleTemporaryFilesOnce (file.getParentDirectory());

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

bool replaceFileTextWithCrLf (const juce::File& file, const juce::String& text)
{
    return replaceFileContent (file, text.replace ("\r\n", "\n").replace ("\n", "\r\n"));
}

void removeStaleTemporaryFiles (const juce::File& folder)
{
    const auto anHourAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, ".*", juce::File::findFiles))
    {
        const auto file = entry.getFile();
        const auto name = file.getFileName();

        if (name.endsWith (temporarySuffix))
        {
            // ".<name>.<process id>-<count>.kvtmp"
            const auto processId = name.dropLastCharacters ((int) std::strlen (temporarySuffix))
                                       .fromLastOccurrenceOf (".", false, false)
                                       .upToFirstOccurrenceOf ("-", false, false);

            if (processId.containsOnly ("0123456789") && processId.isNotEmpty() && ! isRunningProcess (processId.getIntValue()))
                file.deleteFile();
        }
        else if (isOldJuceTemporaryFile (file) && entry.getModificationTime() < anHourAgo)
        {
            file.deleteFile();
        }
    }
}

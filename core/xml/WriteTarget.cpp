#include "core/xml/WriteTarget.h"

#include <cerrno>
#include <climits>
#include <string>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace
{
bool sameFile (const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool isNumber (const std::string& text)
{
    return ! text.empty() && text.size() <= 9 && text.find_first_not_of ("0123456789") == std::string::npos;
}

/** One of the process's descriptors open on the file of status, or -1: one open for writing
    first (a pipe's two ends are one file); with writersOnly, no other. */
int descriptorOpenOn (const struct stat& status, bool writersOnly)
{
    auto* table = ::opendir ("/proc/self/fd");

    if (table == nullptr)
        return -1;

    int reader = -1, writer = -1;

    while (const auto* entry = ::readdir (table))
    {
        const std::string name (entry->d_name);

        if (! isNumber (name))
            continue;

        const auto fd = std::stoi (name);
        struct stat open {};

        if (fd == ::dirfd (table) || ::fstat (fd, &open) != 0 || ! sameFile (open, status))
            continue;

        const auto flags = ::fcntl (fd, F_GETFL);

        if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY)
        {
            writer = fd;
            break;
        }

        if (reader < 0)
            reader = fd;
    }

    ::closedir (table);
    return writer >= 0 ? writer : writersOnly ? -1 : reader;
}

bool isUnderProc (const std::string& canonicalFolder)
{
    struct statfs system {};
    return canonicalFolder == "/proc" || canonicalFolder.rfind ("/proc/", 0) == 0
           || (::statfs (canonicalFolder.c_str(), &system) == 0 && system.f_type == PROC_SUPER_MAGIC);
}

/** A name under /proc is no file to replace: its entries in a descriptor table ("fd/<n>" of the
    process, of any of its threads or of "thread-self") name what a descriptor is open on, and
    whatever one of ours is open on is written into, if at all; anything else there is the
    system's. Decided by what the entry leads to, not by the folder's spelling. */
WriteTarget targetUnderProc (const std::string& folder, const std::string& name, const std::string& here, bool throughLink)
{
    const juce::File path (here);
    struct stat status {};

    if (::stat (here.c_str(), &status) != 0)
        return { WriteTargetKind::unusable, path, -1, throughLink };

    struct stat open {};
    const auto inDescriptorTable = folder.size() >= 3 && folder.compare (folder.size() - 3, 3, "/fd") == 0 && isNumber (name);

    if (inDescriptorTable && ::fstat (std::stoi (name), &open) == 0 && sameFile (open, status))
        return { WriteTargetKind::ownDescriptor, path, std::stoi (name), throughLink };

    if (const auto fd = descriptorOpenOn (status, false); fd >= 0)
        return { WriteTargetKind::ownDescriptor, path, fd, throughLink };

    return { WriteTargetKind::unusable, path, -1, throughLink };
}

WriteTarget targetAt (const std::string& here, const struct stat& status, bool throughLink)
{
    const juce::File path (here);

    if (S_ISREG (status.st_mode))
    {
        // A file we hold open for writing (the log the shell appends our output to) keeps what
        // it holds: replacing it would leave the descriptor writing into a file nobody sees.
        if (const auto fd = descriptorOpenOn (status, true); fd >= 0)
            return { WriteTargetKind::ownDescriptor, path, fd, throughLink };

        const auto readOnly = (status.st_mode & 0222) == 0 || ::faccessat (AT_FDCWD, here.c_str(), W_OK, AT_EACCESS) != 0;
        return { readOnly ? WriteTargetKind::readOnlyFile : WriteTargetKind::ordinaryFile, path, -1, throughLink };
    }

    const auto kind = S_ISDIR (status.st_mode)                              ? WriteTargetKind::folder
                    : S_ISCHR (status.st_mode) || S_ISFIFO (status.st_mode) ? WriteTargetKind::streamDevice
                                                                            : WriteTargetKind::unusable;
    return { kind, path, -1, throughLink };
}

std::string canonicalFolderOf (const std::string& path)
{
    const auto slash = path.rfind ('/');
    const auto folder = slash == std::string::npos ? std::string (".") : slash == 0 ? std::string ("/") : path.substr (0, slash);
    char resolved[PATH_MAX];
    return ::realpath (folder.c_str(), resolved) != nullptr ? std::string (resolved) : std::string();
}

std::string nameIn (const std::string& path)
{
    const auto slash = path.rfind ('/');
    return slash == std::string::npos ? path : path.substr (slash + 1);
}
} // namespace

WriteTarget findWriteTarget (const juce::File& file)
{
    // The links are walked one by one (as the kernel would, at most 40) rather than resolved at
    // once: a link into /proc names a descriptor, and what its text says ("/home/me/log") is not
    // where a write through it goes.
    std::string path = file.getFullPathName().toStdString();
    bool throughLink = false;

    for (int hop = 0; hop <= 40; ++hop)
    {
        const auto folder = canonicalFolderOf (path);
        const auto name = nameIn (path);
        if (folder.empty())
            return { WriteTargetKind::missing, throughLink ? juce::File (path) : file, -1, throughLink };

        const auto here = (folder == "/" ? std::string() : folder) + "/" + name;

        if (isUnderProc (folder))
            return targetUnderProc (folder, name, here, throughLink);

        struct stat status {};

        if (::lstat (here.c_str(), &status) != 0)
            return { WriteTargetKind::missing, throughLink ? juce::File (here) : file, -1, throughLink };

        if (! S_ISLNK (status.st_mode))
            return targetAt (here, status, throughLink);

        char link[PATH_MAX];
        const auto length = ::readlink (here.c_str(), link, sizeof (link) - 1);

        if (length <= 0)
            return { WriteTargetKind::unusable, juce::File (here), -1, throughLink };

        const std::string next (link, (size_t) length);
        path = next.front() == '/' ? next : folder + "/" + next;
        throughLink = true;
    }

    return { WriteTargetKind::unusable, file, -1, throughLink };
}

#pragma once

#include <juce_core/juce_core.h>

/** What stands at a name the writer is given, decided by what the name finally leads to, however
    it is spelled ("/dev/stdout", "/proc/self/fd/1", "/proc/thread-self/fd/1",
    "/proc/<id>/task/<thread>/fd/1" and links to any of them are one and the same descriptor). */
enum class WriteTargetKind
{
    missing,       ///< nothing: a new file is made at path (the name given, or where a dangling
                   ///< link leads; the link stays)
    ordinaryFile,  ///< path is the file, the name given or the one its links lead to
    readOnlyFile,  ///< an ordinary file that may not be written (mode 0444): kept as it is
    folder,
    streamDevice,  ///< a character device or a pipe
    ownDescriptor, ///< a file, pipe or device one of this process's descriptors is open on
                   ///< (for an ordinary file: open for writing, such as a log the shell appends to)
    unusable       ///< a disk device, a socket, anything else under /proc, a chain of links too
                   ///< long or unreadable
};

struct WriteTarget
{
    WriteTargetKind kind = WriteTargetKind::missing;
    juce::File path;          ///< what the name leads to (the name itself when no link was followed)
    int descriptor = -1;      ///< for ownDescriptor: the descriptor to write into
    bool throughLink = false; ///< a link was followed to get to path
};

/** What the file's name leads to, for the writer and for the messages about it. Looks at the
    process's descriptors (linear in their number). Any thread. */
WriteTarget findWriteTarget (const juce::File& file);

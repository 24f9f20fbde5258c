#pragma once

#include "core/xml/WriteTarget.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

/** What the writer does with a target that exists and is not an ordinary file: a device, a pipe,
    a socket, or (through a link such as "/dev/stdout") a descriptor the process has open. */
enum class SpecialTargets
{
    refuse,   ///< the user's files: nothing is written and the call fails
    writeInto ///< a tool's outputs: a character device, a pipe or an open descriptor gets the bytes
              ///< directly ("/dev/null", "/dev/stdout"); a disk device or a socket is still refused
};

/** Replaces the file's content with the bytes. They go to a temporary file beside the target
    first, which is flushed to the disk, checked and only then renamed over the target. The
    temporary file is made anew under a name nobody can foresee, never through a link that
    someone planted in the folder, and takes the permissions of the file it replaces; a failed
    write (disk full, size limit, no access) removes the temporary file, keeps the previous file as
    it was and returns false. A link at the target's name is followed, and the ordinary file it
    leads to is replaced or, when the link leads to nothing yet, made (the link stays); a target
    that is no ordinary file is never replaced, see SpecialTargets (findWriteTarget decides what
    it is), and a file that may not be written (mode 0444) is kept as it is. Returns whether the file now holds the bytes. Any thread, one writer per
    file at a time (see InterProcessFileLock for tables several processes update). */
bool replaceFileContent (const juce::File& file, const void* data, size_t numBytes,
                         SpecialTargets special = SpecialTargets::refuse);

/** The hidden name of a temporary file for fileName: ".<name>.<process id>-<token as 16 hex
    digits>.kvtmp", the name cut (at a character's start) so that the whole stays within the 255
    bytes a file name may have. Linear in the name's length. Any thread. */
juce::String temporaryFileNameFor (const juce::String& fileName, uint64_t token);

/** Where the temporary names' tokens come from: the system's random source, or source while it
    is set (for tests that plant files at the names a write will try). Call it while no write
    runs. */
void setTemporaryNameTokenSource (std::function<uint64_t()> source);

/** The text as UTF-8 without byte-order mark, as above. */
bool replaceFileContent (const juce::File& file, const juce::String& text, SpecialTargets special = SpecialTargets::refuse);

/** The same with every line ending in CR LF, the text form of our design and key files. Linear in
    the text's length. */
bool replaceFileTextWithCrLf (const juce::File& file, const juce::String& text,
                              SpecialTargets special = SpecialTargets::refuse);

/** Why writing file failed, as a sentence for the user, then ":\n" and a path: a target that is
    not an ordinary file, a read-only file, a missing folder, a folder that cannot be written, a
    name too long for a file, else a full disk; where a link was followed, the sentence says where
    it leads. Any thread. */
juce::String describeWriteFailure (const juce::File& file, SpecialTargets special = SpecialTargets::refuse);

/** The UTF-8 text with a CR before every LF that has none; other bytes as they are. One pass. */
std::string withCrLfLineEnds (std::string_view text);

/** The text with every occurrence of from replaced by to, left to right. One pass. */
std::string replaceAllOccurrences (std::string_view text, std::string_view from, std::string_view to);

/** Removes from the folder (not its subfolders) the temporary files that replaceFileContent left
    behind when its process died mid-write (".<name>.<process id>-<random>.kvtmp"), and those JUCE's
    temporary-file writer left beside a file of the same name more than an hour ago. A temporary
    file of a process that is still running is kept: it may be in the middle of a write.

    Only for the product's own folders (its data, settings and preset folders), which it clears
    when it reads them anyway: writing a file never scans its folder, so a map or export saved
    into a user's folder touches nothing else there. Any thread. */
void removeStaleTemporaryFiles (const juce::File& folder);

/** Whether file is one of the leftovers removeStaleTemporaryFiles removes (for a caller that
    iterates the folder anyway). */
bool isStaleTemporaryFile (const juce::File& file, juce::Time modified);

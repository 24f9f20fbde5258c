#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

/** Replaces the file's content with the bytes. They go to a temporary file beside the target
    first, which is flushed to the disk, checked and only then renamed over the target. The
    temporary file is made anew under a name nobody can foresee, never through a link that
    someone planted in the folder, and takes the permissions of the file it replaces; a failed
    write (disk full, size limit, no access) removes the temporary file, keeps the previous file as
    it was and returns false. Returns whether the file now holds the bytes. Any thread, one writer
    per file at a time (see InterProcessFileLock for tables several processes update). */
bool replaceFileContent (const juce::File& file, const void* data, size_t numBytes);

/** The hidden name of a temporary file for fileName: ".<name>.<process id>-<token as 16 hex
    digits>.kvtmp", the name cut (at a character's start) so that the whole stays within the 255
    bytes a file name may have. Linear in the name's length. Any thread. */
juce::String temporaryFileNameFor (const juce::String& fileName, uint64_t token);

/** Where the temporary names' tokens come from: the system's random source, or source while it
    is set (for tests that plant files at the names a write will try). Call it while no write
    runs. */
void setTemporaryNameTokenSource (std::function<uint64_t()> source);

/** The text as UTF-8 without byte-order mark, as above. */
bool replaceFileContent (const juce::File& file, const juce::String& text);

/** The same with every line ending in CR LF, the text form of our design and key files. Linear in
    the text's length. */
bool replaceFileTextWithCrLf (const juce::File& file, const juce::String& text);

/** Why writing file failed, as a sentence for the user: a missing folder, a folder that cannot be
    written, a name too long for a file, else a full disk; with the path. */
juce::String describeWriteFailure (const juce::File& file);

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

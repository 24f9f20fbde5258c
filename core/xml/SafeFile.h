#pragma once

#include <juce_core/juce_core.h>

/** Replaces the file's content with the bytes. They go to a temporary file beside the target
    first, which is flushed to the disk, checked and only then renamed over the target; a failed
    write (disk full, size limit, no access) removes the temporary file, keeps the previous file as
    it was and returns false. Returns whether the file now holds the bytes. Any thread, one writer
    per file at a time (see InterProcessFileLock for tables several processes update). */
bool replaceFileContent (const juce::File& file, const void* data, size_t numBytes);

/** The text as UTF-8 without byte-order mark, as above. */
bool replaceFileContent (const juce::File& file, const juce::String& text);

/** The same with every line ending in CR LF, the text form of our design and key files. */
bool replaceFileTextWithCrLf (const juce::File& file, const juce::String& text);

/** Removes from the folder (not its subfolders) the temporary files that replaceFileContent left
    behind when its process died mid-write (".<name>.<process id>-<count>.kvtmp"), and those JUCE's temporary-file writer left beside a
    file of the same name more than an hour ago. A temporary file of a process that is still
    running is kept: it may be in the middle of a write. Any thread. */
void removeStaleTemporaryFiles (const juce::File& folder);

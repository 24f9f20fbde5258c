/*
 * Points the standard error's descriptor at a temporary file and plays the text back when the
 * capture ends. The constructor swaps the descriptor; finish() swaps it back, reads the file and
 * hands out its lines. The destructor calls finish() as well, and a null file makes a second call
 * return no lines.
 */
#include "StandardErrorCapture.h"

#include <iostream>
#include <unistd.h>

StandardErrorCapture::StandardErrorCapture()
{
    std::cerr.flush();
    std::fflush (stderr);
    // An anonymous file (no name on disk, gone when closed): a pipe would stall a writer once full.
    file = std::tmpfile();
    savedError = file != nullptr ? ::dup (STDERR_FILENO) : -1;
    if (savedError < 0 || ::dup2 (::fileno (file), STDERR_FILENO) < 0)
        finish();
}

StandardErrorCapture::~StandardErrorCapture()
{
    finish();
}

juce::StringArray StandardErrorCapture::finish()
{
    juce::StringArray lines;
    if (file == nullptr)
        return lines;

    std::cerr.flush();
    std::fflush (stderr);
    // Restored before the text is written below, or that text would go into the temporary file and
    // be lost.
    if (savedError >= 0)
    {
        ::dup2 (savedError, STDERR_FILENO);
        ::close (savedError);
        savedError = -1;
    }

    juce::MemoryOutputStream text;
    std::rewind (file);
    char buffer[4096];
    for (size_t read; (read = std::fread (buffer, 1, sizeof (buffer), file)) > 0;)
        text.write (buffer, read);
    std::fclose (file);
    file = nullptr;

    std::cerr << text.toString() << std::flush;
    lines.addLines (text.toString());
    lines.removeEmptyStrings();
    return lines;
}

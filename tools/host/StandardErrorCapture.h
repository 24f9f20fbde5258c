#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>

// What a plug-in writes to the standard error (its messages, such as a refused factory package)
// while this object lives, kept so that the host can repeat it in its summary. The text is passed
// on to the real standard error when the capture ends, so the log reads as without it. Message
// thread; one at a time.
class StandardErrorCapture
{
public:
    StandardErrorCapture();
    ~StandardErrorCapture();

    // Ends the capture, writes the text to the standard error and returns its non-empty lines.
    juce::StringArray finish();

private:
    std::FILE* file = nullptr;
    int savedError = -1;

    JUCE_DECLARE_NON_COPYABLE (StandardErrorCapture)
};

#pragma once

#include <juce_core/juce_core.h>

/** Names that come from outside (package entries, imported files, text the user typed) become file
    names inside a folder we own. These checks make sure such a name can never point anywhere else,
    whatever the platform's own rules are. Any thread. */

/** The longest file name the file systems we write to take, in bytes of UTF-8. */
constexpr int maxFileNameBytes = 255;

/** True when name is usable as one file name: not empty, not "." or "..", no leading dot (which
    would also hide the file), no path separator of any platform ("/" or "\\") and no control
    character. */
bool isSafeFileName (const juce::String& name);

/** The file called name directly inside folder, or an empty File when the name is not safe. */
juce::File getSafeChildFile (const juce::File& folder, const juce::String& name);

/** The characters an item name may not hold, also where the platform would allow them, so that
    every item can be copied to any file system: \\ / : * ? " < > | */
extern const char* const forbiddenNameCharacters;

/** A name from outside (a dropped file's name) as the name dialog would have let the user type
    it: without forbidden and control characters and without white space at either end. The
    result may still be unsafe (empty, or with a leading dot); isSafeFileName decides. */
juce::String sanitiseItemName (const juce::String& name);

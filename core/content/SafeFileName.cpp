#include "core/content/SafeFileName.h"

bool isSafeFileName (const juce::String& name)
{
    if (name.isEmpty() || name.startsWithChar ('.'))   // also covers "." and ".."
        return false;

    for (auto character : name)
    {
        if (character == '/' || character == '\\')
            return false;

        if (character < 0x20 || character == 0x7f)
            return false;
    }

    return true;
}

juce::File getSafeChildFile (const juce::File& folder, const juce::String& name)
{
    if (folder == juce::File() || ! isSafeFileName (name))
        return {};

    // Joined by hand: the toolkit's getChildFile reads a name that starts with "~" ("~Pad") as a
    // path from a home folder.
    const juce::File child (folder.getFullPathName().trimCharactersAtEnd ("/") + "/" + name);

    // The name check already rules this out; the second test keeps it true if the check ever changes.
    if (child.getParentDirectory() != folder)
        return {};

    return child;
}

const char* const forbiddenNameCharacters = "\\/:*?\"<>|";

juce::String sanitiseItemName (const juce::String& name)
{
    juce::String result;

    for (auto character : name)
        if (character >= 0x20 && character != 0x7f && ! juce::String (forbiddenNameCharacters).containsChar (character))
            result += juce::String::charToString (character);

    return result.trim();
}

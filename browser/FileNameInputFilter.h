#pragma once

#include "core/content/SafeFileName.h"
#include "windows/CharactersInputFilter.h"

/** The characters an item name may not hold, because the name becomes a file name; and no more
    bytes than a file name may hold with the item's longest extension (of extensions, separated
    by ";") on top, so that every name the user can type can be saved. */
class FileNameInputFilter : public CharactersInputFilter
{
public:
    explicit FileNameInputFilter (const juce::String& extensions = {})
        : CharactersInputFilter (forbiddenNameCharacters, fileNameBytes - longestBytes (extensions)) {}

private:
    static int longestBytes (const juce::String& extensions)
    {
        int longest = 0;
        for (const auto& extension : juce::StringArray::fromTokens (extensions, ";", {}))
            longest = juce::jmax (longest, (int) extension.getNumBytesAsUTF8());
        return longest;
    }
};

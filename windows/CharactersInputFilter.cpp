#include "windows/CharactersInputFilter.h"

juce::String CharactersInputFilter::filterNewText (juce::TextEditor&, const juce::String& newInput)
{
    if (onForbiddenCharacters != nullptr && newInput.containsAnyOf (forbiddenCharacters))
        onForbiddenCharacters();

    return newInput.removeCharacters (forbiddenCharacters);
}

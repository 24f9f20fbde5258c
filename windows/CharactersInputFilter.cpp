#include "windows/CharactersInputFilter.h"

namespace
{
int utf8Bytes (juce::juce_wchar c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}
} // namespace

juce::String CharactersInputFilter::filterNewText (juce::TextEditor& editor, const juce::String& newInput)
{
    if (onForbiddenCharacters != nullptr && newInput.containsAnyOf (forbiddenCharacters))
        onForbiddenCharacters();

    const auto allowed = newInput.removeCharacters (forbiddenCharacters);
    return maximumNameBytes > 0 ? withinNameLimit (editor.getText(), editor.getHighlightedRegion(), allowed, maximumNameBytes)
                                : allowed;
}

juce::String CharactersInputFilter::withinNameLimit (const juce::String& text, juce::Range<int> replaced,
                                                     const juce::String& newInput, int maxNameBytes)
{
    const auto before = text.substring (0, replaced.getStart());
    const auto after = text.substring (replaced.getEnd());

    // The name the input goes into starts after the last slash before it and runs on to the
    // first slash after it (counted with each name the input makes, which errs on the safe side).
    int nameBytes = 0, bytesAfter = 0;
    for (auto c : before.fromLastOccurrenceOf ("/", false, false))
        nameBytes += utf8Bytes (c);
    for (auto c : after.upToFirstOccurrenceOf ("/", false, false))
        bytesAfter += utf8Bytes (c);

    int taken = 0;
    for (auto p = newInput.getCharPointer(); ! p.isEmpty(); ++taken)
    {
        const auto c = p.getAndAdvance();
        nameBytes = c == '/' ? 0 : nameBytes + utf8Bytes (c);
        if (nameBytes + bytesAfter > maxNameBytes)
            break;
    }

    return newInput.substring (0, taken);
}

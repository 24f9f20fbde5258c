// Names from outside (a state, a preset, a drop) as messages and log lines show them.
#include "core/state/ShownName.h"

#include <gtest/gtest.h>

// The bound counts UTF-8 bytes, not characters, so the table has names of 1-, 3- and 4-byte
// characters. A name that fits must come back equal; a longer one must come back as a prefix of
// itself followed by "...", with the marker counted within the bound.
TEST (ShownName, ANameIsShownWholeUpToItsBoundElseCutBeforeACharacterAndMarked)
{
    const auto wide = juce::String::fromUTF8 ("\xe5\xa4\xa7");       // 3 bytes
    const auto wider = juce::String::fromUTF8 ("\xf0\x9f\x8e\xb5"); // 4 bytes
    struct Case
    {
        const char* what;
        juce::String name;
        // True when the name fits the bound and must come back unchanged.
        bool whole;
    };
    const Case cases[] = {
        { "empty", {}, true },
        { "a short name", "Gone Model - S9 M9 L-R", true },
        { "exactly the bound", juce::String::repeatedString ("a", shownNameBytes), true },
        { "one byte over", juce::String::repeatedString ("a", shownNameBytes + 1), false },
        { "3-byte characters", juce::String::repeatedString (wide, 200), false },
        { "4-byte characters after one ASCII", "a" + juce::String::repeatedString (wider, 200), false },
        { "8 MB", juce::String::repeatedString ("m", 8 << 20), false },
    };

    for (const auto& c : cases)
    {
        const auto shown = shownName (c.name);
        if (c.whole)
        {
            EXPECT_EQ (shown, c.name) << c.what;
            continue;
        }
        EXPECT_LE ((int) shown.getNumBytesAsUTF8(), shownNameBytes) << c.what;
        // Stepping back to a character's start gives up at most 3 bytes, so a result far below the
        // bound means too much was cut.
        EXPECT_GT ((int) shown.getNumBytesAsUTF8(), shownNameBytes - 3 - 4) << c.what << ": cut no shorter than a character needs";
        EXPECT_TRUE (shown.endsWith ("...")) << c.what;
        EXPECT_TRUE (c.name.startsWith (shown.dropLastCharacters (3))) << c.what << ": whole characters of the name's start";
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (shown.toRawUTF8(), (int) shown.getNumBytesAsUTF8())) << c.what;
    }
}

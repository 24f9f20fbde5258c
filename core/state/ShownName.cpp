#include "core/state/ShownName.h"

#include <cstring>

juce::String shownName (const juce::String& name)
{
    const auto* utf8 = name.toRawUTF8();
    const auto size = std::strlen (utf8);
    if (size <= (size_t) shownNameBytes)
        return name;

    // Room for the marker; the cut goes before a character's first byte.
    auto end = (size_t) shownNameBytes - 3;
    while (end > 0 && (static_cast<unsigned char> (utf8[end]) & 0xc0) == 0x80)
        --end;
    return juce::String::fromUTF8 (utf8, (int) end) + "...";
}

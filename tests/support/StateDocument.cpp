/*
 * Packs XML text into binary state chunks, unpacks it again, and looks up values in the parsed
 * document. A chunk is a four-byte tag, a little-endian 32-bit byte count and the UTF-8 text. One
 * builder lets JUCE parse and rewrite the XML, while the other two copy bytes unparsed, so
 * malformed documents can be packed too.
 */
#include "tests/support/StateDocument.h"

#include <cstring>

juce::MemoryBlock chunkOfText (const juce::String& xml)
{
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xml), chunk);
    return chunk;
}

const juce::XmlElement* mainPreset (const juce::XmlElement& state)
{
    auto* parameters = state.getChildByName ("ParametersState");
    return parameters != nullptr ? parameters->getChildByName ("Preset") : nullptr;
}

juce::String valueIn (const juce::XmlElement& preset, const juce::String& name)
{
    if (auto* list = preset.getChildByName ("Parameters"))
        for (auto* param : list->getChildIterator())
            if (param->getStringAttribute ("name") == name)
                return param->getStringAttribute ("value");
    return "<missing>";
}

juce::MemoryBlock chunkOfFile (const juce::File& file)
{
    juce::MemoryBlock text;
    file.loadFileAsData (text);
    juce::MemoryBlock chunk;
    chunk.append ("VC2!", 4);
    const auto size = juce::ByteOrder::swapIfBigEndian ((juce::uint32) text.getSize());
    chunk.append (&size, 4);
    chunk.append (text.getData(), text.getSize());
    return chunk;
}

juce::MemoryBlock chunkOfDocument (const juce::String& document)
{
    juce::MemoryBlock chunk;
    chunk.append ("VC2!", 4);
    const auto size = juce::ByteOrder::swapIfBigEndian ((juce::uint32) document.getNumBytesAsUTF8());
    // The count leaves out the terminating zero that is appended after the text: "abc" declares 3
    // and makes a 12-byte chunk.
    chunk.append (&size, 4);
    chunk.append (document.toRawUTF8(), document.getNumBytesAsUTF8() + 1);
    return chunk;
}

juce::String documentOfChunk (const juce::MemoryBlock& chunk)
{
    if (chunk.getSize() < 8 || std::memcmp (chunk.getData(), "VC2!", 4) != 0)
        return {};
    const auto declared = (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (chunk.getData()) + 4);
    // The declared count is capped by the bytes present: a 20-byte chunk declaring 50 yields 12.
    const auto length = juce::jmin (declared, chunk.getSize() - 8);
    return juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, (int) length);
}

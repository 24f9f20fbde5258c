#include "tests/support/StateDocument.h"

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

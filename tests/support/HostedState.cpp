#include "tests/support/HostedState.h"

#include "tests/support/MessagePump.h"

juce::MemoryBlock componentChunkOf (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostState, component;
    instance.getStateInformation (hostState);
    if (auto outer = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* element = outer->getChildByName ("IComponent"))
            component.fromBase64Encoding (element->getAllSubText());
    return component;
}

void setComponentChunk (juce::AudioPluginInstance& instance, const juce::MemoryBlock& component)
{
    juce::XmlElement outer ("VST3PluginState");
    outer.createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (outer, hostState);
    instance.setStateInformation (hostState.getData(), (int) hostState.getSize());
    pumpMessageLoop (30);
}

std::unique_ptr<juce::XmlElement> pluginStateOf (juce::AudioPluginInstance& instance)
{
    const auto chunk = componentChunkOf (instance);
    return juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
}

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

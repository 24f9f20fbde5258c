/*
 * Moves the component's chunk in and out of the host's state document, going through JUCE's binary
 * XML wrapping on the outside and base64 text inside. Reading the plug-in's own document unwraps
 * twice: first the host state, then the chunk.
 */
#include "tests/support/HostedState.h"

#include "tests/support/MessagePump.h"

juce::MemoryBlock componentChunkOf (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostState, component;
    instance.getStateInformation (hostState);
    // A state that is not XML, or lacks the element, leaves the chunk empty.
    if (auto outer = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* element = outer->getChildByName ("IComponent"))
            component.fromBase64Encoding (element->getAllSubText());
    return component;
}

void setComponentChunk (juce::AudioPluginInstance& instance, const juce::MemoryBlock& component)
{
    juce::XmlElement outer ("VST3PluginState");
    // The text is MemoryBlock's own base64 form, which fromBase64Encoding reads back.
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

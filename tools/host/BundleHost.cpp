#include "BundleHost.h"

#include "core/xml/SafeFile.h"
#include "core/xml/UntrustedXml.h"

#include <cmath>

namespace juce
{
// The Linux message queue's own dispatcher, used to deliver messages without a modal loop.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

juce::String BundleHost::load (const juce::File& bundle)
{
    if (! bundle.exists())
        return "no such bundle: " + bundle.getFullPathName();

    if (formats.getNumFormats() == 0)
        formats.addFormat (new juce::VST3PluginFormat());

    juce::OwnedArray<juce::PluginDescription> found;
    juce::VST3PluginFormat vst3;
    vst3.findAllTypesForFile (found, bundle.getFullPathName());
    if (found.isEmpty())
        return "the bundle holds no VST3 plug-in: " + bundle.getFullPathName();

    juce::String error;
    instance = formats.createPluginInstance (*found[0], 44100.0, 512, error);
    if (instance == nullptr)
        return error.isEmpty() ? juce::String ("the plug-in could not be created") : error;
    return {};
}

juce::AudioProcessorParameter* BundleHost::findParameter (const juce::String& name) const
{
    for (auto* parameter : instance->getParameters())
        if (parameter->getName (256) == name)
            return parameter;
    return nullptr;
}

juce::Array<juce::AudioProcessorParameter*> BundleHost::automatableParameters() const
{
    juce::Array<juce::AudioProcessorParameter*> automatable;
    for (auto* parameter : instance->getParameters())
        if (parameter->isAutomatable())
            automatable.add (parameter);
    return automatable;
}

juce::String BundleHost::applySetting (const juce::String& assignment)
{
    const auto name = assignment.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto text = assignment.fromFirstOccurrenceOf ("=", false, false).trim();
    auto* parameter = findParameter (name);
    if (parameter == nullptr)
        return "no host parameter named \"" + name + "\"";

    const auto normalised = text.startsWithChar ('#') ? text.substring (1).getFloatValue()
                                                       : parameter->getValueForText (text);
    parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalised));
    return {};
}

namespace
{
// JUCE's VST3 hosting wraps the plug-in's own chunk in a "VST3PluginState" document, with the
// component's stream in base 64 under "IComponent".
const char* const hostStateTag = "VST3PluginState";
const char* const componentTag = "IComponent";

juce::MemoryBlock wrapComponentChunk (const juce::MemoryBlock& chunk)
{
    juce::XmlElement state (hostStateTag);
    state.createNewChildElement (componentTag)->addTextElement (chunk.toBase64Encoding());
    juce::MemoryBlock wrapped;
    juce::AudioProcessor::copyXmlToBinary (state, wrapped);
    return wrapped;
}

juce::MemoryBlock unwrapComponentChunk (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock chunk;
    if (auto state = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* component = state->getChildByName (componentTag))
            chunk.fromBase64Encoding (component->getAllSubText());
    return chunk;
}
} // namespace

bool BundleHost::readStateFile (const juce::File& file, juce::String& error)
{
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
    {
        error = "cannot read " + file.getFullPathName();
        return false;
    }

    // A state file holds the plug-in's chunk, either as the XML document it encodes or raw.
    juce::MemoryBlock chunk = data;
    if (auto xml = UntrustedXml::parse (data.getData(), data.getSize()).element)
    {
        chunk.reset();
        juce::AudioProcessor::copyXmlToBinary (*xml, chunk);
    }
    const auto hostState = wrapComponentChunk (chunk);
    instance->setStateInformation (hostState.getData(), (int) hostState.getSize());
    return true;
}

bool BundleHost::applyPresetFile (const juce::File& file, juce::String& error)
{
    auto preset = UntrustedXml::parseFile (file).element;
    if (preset == nullptr || ! preset->hasTagName ("Preset"))
    {
        error = "not a preset document: " + file.getFullPathName();
        return false;
    }
    if (! preset->hasAttribute ("name"))
        preset->setAttribute ("name", file.getFileNameWithoutExtension());

    // The plug-in applies the preset under "ParametersState" of its state as its main preset, with
    // everything it carries (the reverb model it names included); what the state leaves out stays.
    juce::XmlElement state ("PluginState");
    state.setAttribute ("application", instance->getName());
    state.createNewChildElement ("ParametersState")->addChildElement (preset.release());

    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (state, chunk);
    const auto hostState = wrapComponentChunk (chunk);
    instance->setStateInformation (hostState.getData(), (int) hostState.getSize());
    return true;
}

bool BundleHost::requestSkin (const juce::String& theme, const juce::String& sizeName)
{
    juce::MemoryBlock hostState;
    instance->getStateInformation (hostState);
    const auto chunk = unwrapComponentChunk (hostState);
    auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    auto* editor = xml != nullptr ? xml->getChildByName ("Editor") : nullptr;
    if (editor == nullptr)
        return false;
    auto* skin = editor->getChildByName ("Skin");
    if (skin == nullptr)
        skin = editor->createNewChildElement ("Skin");
    skin->setAttribute ("theme", theme);
    skin->setAttribute ("name", sizeName);

    juce::MemoryBlock changed;
    juce::AudioProcessor::copyXmlToBinary (*xml, changed);
    const auto wrapped = wrapComponentChunk (changed);
    instance->setStateInformation (wrapped.getData(), (int) wrapped.getSize());
    return true;
}

bool BundleHost::writeStateFile (const juce::File& file) const
{
    juce::MemoryBlock hostState;
    instance->getStateInformation (hostState);
    const auto chunk = unwrapComponentChunk (hostState);
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize()))
        return replaceFileTextWithCrLf (file, xml->toString());
    return replaceFileContent (file, chunk.getData(), chunk.getSize());
}

void BundleHost::deliverPendingMessages()
{
    // The plug-in reports, for example, its latency at a new rate through the host's message
    // queue, which this tool never leaves running in the background.
    const auto end = juce::Time::getMillisecondCounter() + 100;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (2);
}

juce::AudioBuffer<float> BundleHost::render (const juce::AudioBuffer<float>& input, double sampleRate, int blockSize,
                                             const std::vector<ControllerEvent>& controllers, bool ringOut)
{
    auto& processor = *instance;
    const int channels = juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());

    processor.setNonRealtime (true);
    processor.setPlayConfigDetails (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels(),
                                    sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    deliverPendingMessages();

    // The plug-in knows its tail for the rate it was prepared at.
    tailSeconds = processor.getTailLengthSeconds();
    const auto tailSamples = ringOut && std::isfinite (tailSeconds) ? (int) std::ceil (tailSeconds * sampleRate) : 0;
    const int length = input.getNumSamples() + juce::jlimit (0, 3600 * (int) sampleRate, tailSamples);

    juce::AudioBuffer<float> output (processor.getTotalNumOutputChannels(), length);
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < length; start += blockSize)
    {
        const int count = juce::jmin (blockSize, length - start);
        block.setSize (channels, count, false, false, true);
        block.clear();
        const int fromInput = juce::jlimit (0, count, input.getNumSamples() - start);
        for (int ch = 0; ch < juce::jmin (channels, input.getNumChannels()); ++ch)
            if (fromInput > 0)
                block.copyFrom (ch, 0, input, ch, start, fromInput);

        midi.clear();
        for (const auto& event : controllers)
            if (event.samplePosition >= start && event.samplePosition < start + count)
                midi.addEvent (juce::MidiMessage::controllerEvent (1, event.controller, event.value),
                               (int) (event.samplePosition - start));

        // A VST3 plug-in gets the controllers through its own controller assignment, which JUCE's
        // hosting applies to the MIDI it is given here.
        processor.processBlock (block, midi);

        for (int ch = 0; ch < output.getNumChannels(); ++ch)
            output.copyFrom (ch, start, block, ch, 0, count);
    }

    processor.releaseResources();
    return output;
}

#include "plugin/PluginAudioProcessor.h"

#include <map>

#include "core/parameters/AudioThread.h"
#include "core/parameters/NumberText.h"
#include "core/parameters/ParameterManager.h"
#include "core/state/BasePlugin.h"
#include "core/state/EditorShell.h"
#include "plugin/AudioProcessorEditorWrapper.h"
#include "plugin/HostRunLoopTimer.h"
#include "plugin/NumericValueTexts.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>

namespace
{
constexpr int longestHostText = 256;

juce::String cutToLength (const juce::String& text, int maximumLength)
{
    return text.substring (0, maximumLength > 0 ? maximumLength : longestHostText);
}
} // namespace

//==================================================================================================
PluginAudioProcessor::PluginAudioProcessorParameter::PluginAudioProcessorParameter (BasePlugin& owner,
                                                                                    const SteppedValueReadBack& hostReadBack,
                                                                                    int hostSlot,
                                                                                    bool logicHost)
    // The slot number is the stable identity hosts bind automation to.
    : juce::AudioProcessorParameterWithID (juce::ParameterID { hostParameterIdOfSlot (hostSlot), 1 },
                                           owner.getHostSlotName (hostSlot)),
      plugin (owner),
      readBack (hostReadBack),
      slot (hostSlot),
      isLogic (logicHost)
{
}

float PluginAudioProcessor::PluginAudioProcessorParameter::getValue() const
{
    return plugin.getHostSlotValue (slot);
}

void PluginAudioProcessor::PluginAudioProcessorParameter::setValue (float newValue)
{
    plugin.setHostSlotValue (slot, newValue);
}

float PluginAudioProcessor::PluginAudioProcessorParameter::getDefaultValue() const
{
    return plugin.getHostSlotDefaultValue (slot);
}

juce::String PluginAudioProcessor::PluginAudioProcessorParameter::getName (int maximumStringLength) const
{
    return plugin.getHostSlotName (slot).substring (0, juce::jmax (0, maximumStringLength));
}

juce::String PluginAudioProcessor::PluginAudioProcessorParameter::getText (float value,
                                                                          int maximumStringLength) const
{
    if (isLogic)
        return NumericValueTexts::of (value);

    // The text of the value held, whatever value is asked, with one exception: the value the host
    // wrote last and reads back. While a host plays, the toolkit's controller keeps a value the
    // host writes until the next process call brings it to the parameter (after an export, that
    // may be the next export), and the host would read back the text of the value before.
    if (value != plugin.getHostSlotValue (slot))
        if (const auto written = readBack.controllerValueOf (slot); written && *written == value)
            return cutToLength (plugin.getHostSlotTextOf (slot, value), maximumStringLength);
    return cutToLength (plugin.getHostSlotText (slot), maximumStringLength);
}

float PluginAudioProcessor::PluginAudioProcessorParameter::getValueForText (const juce::String& text) const
{
    auto* parameter = plugin.getHostSlotParameter (slot);
    if (parameter == nullptr)
        return juce::jlimit (0.0f, 1.0f, NumberText::toFiniteFloat (NumberText::leadingNumber (text)));

    // A detached copy parses the text exactly as the parameter would, without touching its value.
    std::unique_ptr<Parameter> scratch (parameter->clone (parameter->index, parameter->name));
    if (scratch == nullptr)
        return parameter->getNormalisedValue();
    scratch->setValueFromText (text, false);
    return scratch->getNormalisedValue();
}

bool PluginAudioProcessor::PluginAudioProcessorParameter::isMetaParameter() const
{
    return plugin.isHostSlotMetaParameter (slot);
}

int PluginAudioProcessor::PluginAudioProcessorParameter::getNumSteps() const
{
    const int steps = plugin.getHostSlotNumSteps (slot);
    return steps > 0 ? steps : juce::AudioProcessor::getDefaultNumParameterSteps();
}

bool PluginAudioProcessor::PluginAudioProcessorParameter::isDiscrete() const
{
    return plugin.getHostSlotNumSteps (slot) > 0;
}

bool PluginAudioProcessor::PluginAudioProcessorParameter::isBoolean() const
{
    return plugin.isHostSlotBoolean (slot);
}

//==================================================================================================
PluginAudioProcessor::PluginAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      stepReadBack (*this),
      plugin (createPlugin())
{
    processorLayoutsChanged();
    plugin->setHostProcessor (this);
    plugin->setHostValueTeller (&stepReadBack);
    plugin->initEnvironment();
    createHostParameters();

    plugin->initialize();
    plugin->finishInit();
    plugin->pluginReady();
    plugin->tellHostTheLatency();
    plugin->reportTailLengthIfChanged();
}

PluginAudioProcessor::~PluginAudioProcessor()
{
    plugin->saveStateDumpIfEnabled();
    plugin->deleteEditor();
    plugin.reset();
}

void PluginAudioProcessor::createHostParameters()
{
    const bool isLogic = NumericValueTexts::areWanted (juce::PluginHostType());
    auto& manager = plugin->getParameterManager();
    std::map<int, std::unique_ptr<juce::AudioProcessorParameterGroup>> groups;

    for (int slot = 0; slot < plugin->getHostSlotCount(); ++slot)
    {
        auto hostParameter = std::make_unique<PluginAudioProcessorParameter> (*plugin, stepReadBack, slot, isLogic);
        auto* parameter = plugin->getHostSlotParameter (slot);
        const int groupNumber = parameter != nullptr ? manager.getGroupIndex (parameter->index) : -1;

        if (groupNumber < 0)
        {
            addParameter (hostParameter.release());
            continue;
        }

        auto& group = groups[groupNumber];
        if (group == nullptr)
            group = std::make_unique<juce::AudioProcessorParameterGroup> ("g" + juce::String (groupNumber),
                                                                          manager.getGroup (groupNumber).name,
                                                                          juce::String());
        group->addChild (std::move (hostParameter));
    }

    for (auto& [number, group] : groups)
        addParameterGroup (std::move (group));
}

//==================================================================================================
const juce::String PluginAudioProcessor::getName() const { return plugin->getName(); }

void PluginAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    exportStart.processingStarts (isNonRealtime());
    plugin->prepareToPlay (maximumExpectedSamplesPerBlock, sampleRate);
}

void PluginAudioProcessor::releaseResources()
{
    AudioThread::forgetCurrent();
    plugin->setPrepared (false);
    plugin->release();
}

void PluginAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    plugin->processBlock (buffer, midi, false, exportStart.beginsAt (isNonRealtime(), getPlayHead(), buffer.getNumSamples()));
}

void PluginAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    plugin->processBlock (buffer, midi, true, exportStart.beginsAt (isNonRealtime(), getPlayHead(), buffer.getNumSamples()));
}

double PluginAudioProcessor::getTailLengthSeconds() const { return plugin->getTailLengthSeconds(); }

bool PluginAudioProcessor::producesMidi() const { return plugin->producesMidi(); }

bool PluginAudioProcessor::hasEditor() const
{
    // The request for a view comes on the host's thread, which then waits for the plug-in's
    // message thread (busy making the editor shell when the host asks at once after loading): the
    // skin is read meanwhile, on the pool.
    plugin->editorExpected();
    return true;
}

juce::AudioProcessorEditor* PluginAudioProcessor::createEditor()
{
    // The editor normally exists since start-up; a host that constructed us away from the message
    // thread may ask before the deferred creation ran.
    plugin->internalCreateBasePluginEditor();
    // A host that sets a state on its own thread and opens the editor at once would otherwise get
    // the skin of before that state, and the skin the state names only later, built in the
    // background: a host that asks for the view's size meanwhile keeps the first answer.
    plugin->applyPendingEditorState();
    if (auto* editor = plugin->getEditor())
        return new AudioProcessorEditorWrapper (*this, *editor, HostRunLoopTimer::findHostRunLoop (stepReadBack.getController()));
    return nullptr;
}

const juce::String PluginAudioProcessor::getProgramName (int)
{
    // Hosts list programs by name; an empty one shows as a blank entry.
    return "Default";
}

void PluginAudioProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    plugin->getStateInformation (destination);
}

void PluginAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    plugin->setStateInformation (data, sizeInBytes);
}

bool PluginAudioProcessor::canApplyBusCountChange (bool isInput, bool isAdding, BusProperties& properties)
{
    if (const auto answer = plugin->canApplyBusCountChange (isInput, isAdding))
        return *answer;
    return juce::AudioProcessor::canApplyBusCountChange (isInput, isAdding, properties);
}

bool PluginAudioProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    return plugin->isBusesLayoutSupported (layout);
}

int32_t PluginAudioProcessor::queryIAudioProcessor (const Steinberg::TUID wanted, void** object)
{
    *object = nullptr;
    if (! Steinberg::FUnknownPrivate::iidEqual (wanted, Steinberg::Vst::IAudioProcessor::iid))
        return Steinberg::kNoInterface;

    // The toolkit's VST3 component is the play head it gives this processor, and its audio
    // processor; a host that asks for the interface gets this one in front of it.
    if (! inputChannels.hasToolkitProcessor())
    {
        auto* toolkit = dynamic_cast<Steinberg::Vst::IAudioProcessor*> (getPlayHead());
        if (toolkit == nullptr)
            return Steinberg::kNoInterface;
        inputChannels.setToolkitProcessor (*toolkit);
    }
    inputChannels.addRef();
    *object = &inputChannels;
    return Steinberg::kResultOk;
}

void PluginAudioProcessor::processorLayoutsChanged()
{
    // A disabled bus keeps the channel count of its last layout in the toolkit's buffer map.
    const auto* input = getBus (true, 0);
    inputChannels.arrangedFor (input != nullptr ? input->getLastEnabledLayout().size() : 0);
}

void PluginAudioProcessor::addListener (juce::AudioProcessorListener* listener)
{
    juce::AudioProcessor::addListener (listener);
    stepReadBack.controllerListens (listener);
}

void PluginAudioProcessor::removeListener (juce::AudioProcessorListener* listener)
{
    stepReadBack.controllerLeaves (listener);
    juce::AudioProcessor::removeListener (listener);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginAudioProcessor();
}

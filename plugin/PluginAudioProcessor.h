#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "plugin/ExportStart.h"
#include "plugin/InputChannelsAsArranged.h"
#include "plugin/SteppedValueReadBack.h"

class BasePlugin;

/** The processor that the host talks to. It creates the product's plug-in object and one host
    parameter per host slot, and forwards every host call to the plug-in object. */
class PluginAudioProcessor : public juce::AudioProcessor,
                             public juce::VST3ClientExtensions
{
public:
    /** One host parameter; its index in the processor's list is the host slot it serves. Any host
        thread may call it. */
    class PluginAudioProcessorParameter : public juce::AudioProcessorParameterWithID
    {
    public:
        PluginAudioProcessorParameter (BasePlugin& plugin, const SteppedValueReadBack& readBack, int slot, bool isLogic);

        float getValue() const override;
        void setValue (float newValue) override;
        float getDefaultValue() const override;
        juce::String getName (int maximumStringLength) const override;
        juce::String getLabel() const override { return {}; }
        juce::String getText (float value, int maximumStringLength) const override;
        /** Reads the text through the parameter's own text conversion without applying it. */
        float getValueForText (const juce::String& text) const override;
        bool isAutomatable() const override { return true; }
        bool isMetaParameter() const override;
        /** On/off, enumerated and integer parameters are stepped, so a host writes only values
            the parameter can hold and reads back exactly what it wrote. */
        int getNumSteps() const override;
        bool isDiscrete() const override;
        bool isBoolean() const override;

    private:
        BasePlugin& plugin;
        const SteppedValueReadBack& readBack;
        const int slot;
        const bool isLogic;
    };

    /** Message thread (or the host's constructing thread). */
    PluginAudioProcessor();
    ~PluginAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    /** Hosts ask this right before they ask for the editor (a VST3 host's request for a view asks
        it first): the editor's skin starts being made ready here. Any thread. */
    bool hasEditor() const override;
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool canApplyBusCountChange (bool isInput, bool isAdding, BusProperties& properties) override;
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;
    /** Host thread: the VST3 host asks the component for its audio processor, and gets the one
        that hands the toolkit's processor its input in the arranged channel count. */
    int32_t queryIAudioProcessor (const Steinberg::TUID wanted, void** object) override;
    /** Host thread, after any change of the bus layouts. */
    void processorLayoutsChanged() override;
    /** The toolkit's VST3 edit controller among the listeners is the way a value the plug-in
        holds in place of the host's reaches the host (SteppedValueReadBack). */
    void addListener (juce::AudioProcessorListener* listener) override;
    void removeListener (juce::AudioProcessorListener* listener) override;

    BasePlugin& getPlugin() const noexcept { return *plugin; }

private:
    void createHostParameters();

    SteppedValueReadBack stepReadBack; // outlives the plug-in object, which points to it
    std::unique_ptr<BasePlugin> plugin;
    InputChannelsAsArranged inputChannels;
    ExportStart exportStart; // audio thread, and the host thread while processing is stopped

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginAudioProcessor)
};

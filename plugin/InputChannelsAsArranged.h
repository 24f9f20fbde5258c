#pragma once

#include <atomic>

#include <pluginterfaces/vst/ivstaudioprocessor.h>

/**
    The VST3 audio processor a host talks to: the toolkit's own, handed the host's input buffers
    in the channel count of the input arrangement in force.

    Hosts do not all pass what they arranged. Some (Ardour 7 among them, and hosts built on it)
    ask for a mono input on a mono track and then pass every channel of the bus the plug-in
    declared, the track on the first and silence on the others; others pass one channel, as VST3
    asks. The toolkit's VST3 layer takes any count other than the arrangement's for a host error
    and hands the plug-in a blank input. So what the host passes decides, in each call, whatever
    the host's name or the order of its calls: more channels than arranged, the first ones (a
    mono input takes the first channel); a single channel on a stereo input, that channel on both
    sides, as a mono input gets it. The host's own structures are never changed: the toolkit gets
    a copy that points at the same samples.

    Everything else goes to the toolkit's processor as it stands. The host reaches this object
    through the component's query for the audio processor interface, and its reference count is
    the component's: it lives as long as the component.
*/
class InputChannelsAsArranged : public Steinberg::Vst::IAudioProcessor
{
public:
    /** Host thread, before the first query: the toolkit's audio processor, which this forwards to. */
    void setToolkitProcessor (Steinberg::Vst::IAudioProcessor& processor) noexcept { toolkit = &processor; }
    bool hasToolkitProcessor() const noexcept { return toolkit != nullptr; }

    /** Host thread, as processing starts (the arrangement cannot change while it runs): the main
        input's channel count that the toolkit maps the host's buffers with; 0 when unknown. */
    void arrangedFor (int mainInputChannels) noexcept { arrangedChannels.store (mainInputChannels); }

    Steinberg::tresult PLUGIN_API process (Steinberg::Vst::ProcessData& data) override;

    Steinberg::tresult PLUGIN_API setBusArrangements (Steinberg::Vst::SpeakerArrangement* inputs, Steinberg::int32 numIns,
                                                      Steinberg::Vst::SpeakerArrangement* outputs,
                                                      Steinberg::int32 numOuts) override;
    Steinberg::tresult PLUGIN_API getBusArrangement (Steinberg::Vst::BusDirection direction, Steinberg::int32 index,
                                                     Steinberg::Vst::SpeakerArrangement& arrangement) override;
    Steinberg::tresult PLUGIN_API canProcessSampleSize (Steinberg::int32 symbolicSampleSize) override;
    Steinberg::uint32 PLUGIN_API getLatencySamples() override;
    Steinberg::tresult PLUGIN_API setupProcessing (Steinberg::Vst::ProcessSetup& setup) override;
    Steinberg::tresult PLUGIN_API setProcessing (Steinberg::TBool state) override;
    Steinberg::uint32 PLUGIN_API getTailSamples() override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID wanted, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

private:
    Steinberg::Vst::IAudioProcessor* toolkit = nullptr;
    std::atomic<int> arrangedChannels { 0 };
};

#include "plugin/InputChannelsAsArranged.h"

#include "core/parameters/AudioThread.h"

using namespace Steinberg;

tresult PLUGIN_API InputChannelsAsArranged::process (Vst::ProcessData& data)
{
    // The whole call is the audio thread's: the toolkit sets the values the host automates
    // before the plug-in's processing.
    const AudioThread::ProcessCall processCall;
    const int arranged = arrangedChannels.load (std::memory_order_relaxed);
    // One input bus is declared; a host that passes more gets the toolkit's answer to that.
    if (data.numInputs != 1 || data.inputs == nullptr || arranged <= 0 || data.inputs[0].numChannels == arranged)
        return toolkit->process (data);

    const auto& passed = data.inputs[0];
    const bool doubles = data.symbolicSampleSize == Vst::kSample64;
    void** const passedChannels = doubles ? reinterpret_cast<void**> (passed.channelBuffers64)
                                          : reinterpret_cast<void**> (passed.channelBuffers32);
    if (passedChannels == nullptr || passed.numChannels < 1)
        return toolkit->process (data);

    // A single channel on a stereo input stands for both sides; more than arranged, the first ones.
    constexpr int mostArranged = 2;
    if (arranged > mostArranged || (passed.numChannels < arranged && passed.numChannels != 1))
        return toolkit->process (data);
    void* channels[mostArranged] {};
    for (int channel = 0; channel < arranged; ++channel)
        channels[channel] = passedChannels[channel < passed.numChannels ? channel : 0];

    Vst::AudioBusBuffers input = passed;
    input.numChannels = arranged;
    if (doubles)
        input.channelBuffers64 = reinterpret_cast<Vst::Sample64**> (channels);
    else
        input.channelBuffers32 = reinterpret_cast<Vst::Sample32**> (channels);

    Vst::ProcessData presented = data;
    presented.inputs = &input;
    return toolkit->process (presented);
}

tresult PLUGIN_API InputChannelsAsArranged::setBusArrangements (Vst::SpeakerArrangement* inputs, int32 numIns,
                                                                Vst::SpeakerArrangement* outputs, int32 numOuts)
{
    return toolkit->setBusArrangements (inputs, numIns, outputs, numOuts);
}

tresult PLUGIN_API InputChannelsAsArranged::getBusArrangement (Vst::BusDirection direction, int32 index,
                                                               Vst::SpeakerArrangement& arrangement)
{
    return toolkit->getBusArrangement (direction, index, arrangement);
}

tresult PLUGIN_API InputChannelsAsArranged::canProcessSampleSize (int32 symbolicSampleSize)
{
    return toolkit->canProcessSampleSize (symbolicSampleSize);
}

uint32 PLUGIN_API InputChannelsAsArranged::getLatencySamples() { return toolkit->getLatencySamples(); }

tresult PLUGIN_API InputChannelsAsArranged::setupProcessing (Vst::ProcessSetup& setup)
{
    return toolkit->setupProcessing (setup);
}

tresult PLUGIN_API InputChannelsAsArranged::setProcessing (TBool state) { return toolkit->setProcessing (state); }

uint32 PLUGIN_API InputChannelsAsArranged::getTailSamples() { return toolkit->getTailSamples(); }

tresult PLUGIN_API InputChannelsAsArranged::queryInterface (const TUID wanted, void** object)
{
    // The component answers, and for this interface it answers with this object.
    return toolkit->queryInterface (wanted, object);
}

uint32 PLUGIN_API InputChannelsAsArranged::addRef() { return toolkit->addRef(); }

uint32 PLUGIN_API InputChannelsAsArranged::release()
{
    // The last reference deletes the component, and this object with it.
    auto* const component = toolkit;
    return component->release();
}

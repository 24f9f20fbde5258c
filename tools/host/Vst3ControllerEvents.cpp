/*
 * Calls a VST3 plug-in's process() directly, past JUCE's wrapper, with MIDI controllers packed as
 * events. processBlockWithControllerEvents gets the component through an ExtensionsVisitor, asks
 * it for its audio processor interface and fills a ProcessData with the buffer, an event list and
 * an empty change list. During the call the plug-in can read the events and add queues and points
 * to the change list. Afterwards collectReportedChanges turns those queues into parameter indexes
 * and values. Both lists are locals of that one call, so the plug-in must not keep pointers to
 * them.
 */
#include "tools/host/Vst3ControllerEvents.h"

// The interface headers that ship with JUCE's VST3 hosting; they are not written for our warnings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#pragma GCC diagnostic pop

#include <cstring>
#include <deque>

namespace
{
using namespace Steinberg;

// An array parameter is really a pointer, so the length comes from the type TUID (16 bytes) and
// not from a or b.
bool sameInterface (const TUID a, const TUID b) { return std::memcmp (a, b, sizeof (TUID)) == 0; }

// The lists below live on the caller's stack for one process call, so reference counting has
// nothing to free.
template <typename Interface>
class StackObject : public Interface
{
public:
    // Only a reference is kept, so the id passed in has to outlive the object; the subclasses pass
    // the SDK's global interface ids.
    explicit StackObject (const TUID& ownInterface) : interfaceId (ownInterface) {}

    tresult PLUGIN_API queryInterface (const TUID wanted, void** object) override
    {
        // Answers for the list's own interface and for the base FUnknown; any other request gets a
        // null object and kNoInterface, as the VST3 calling rules ask.
        if (sameInterface (wanted, interfaceId) || sameInterface (wanted, FUnknown_iid))
        {
            *object = this;
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    const TUID& interfaceId;
};

// The controllers of one MIDI buffer as VST3 events, built once in the constructor and in the
// buffer's order, which is by sample position.
class ControllerEventList final : public StackObject<Vst::IEventList>
{
public:
    explicit ControllerEventList (const juce::MidiBuffer& midi) : StackObject (Vst::IEventList_iid)
    {
        for (const auto metadata : midi)
        {
            const auto message = metadata.getMessage();
            if (! message.isController())
                continue;

            // Zeroed first, so the fields not set here, such as ppqPosition, flags and value2,
            // hold 0.
            Vst::Event event {};
            event.busIndex = 0;
            event.sampleOffset = metadata.samplePosition;
            event.type = Vst::Event::kLegacyMIDICCOutEvent;
            // JUCE counts channels from 1 to 16 and VST3 from 0 to 15, so channel 1 goes out as 0.
            event.midiCCOut.channel = (int8) (message.getChannel() - 1);
            event.midiCCOut.controlNumber = (uint8) message.getControllerNumber();
            event.midiCCOut.value = (int8) message.getControllerValue();
            events.push_back (event);
        }
    }

    int32 PLUGIN_API getEventCount() override { return (int32) events.size(); }

    tresult PLUGIN_API getEvent (int32 index, Vst::Event& e) override
    {
        if (index < 0 || index >= getEventCount())
            return kInvalidArgument;
        e = events[(size_t) index];
        return kResultOk;
    }

    // This list is input for the plug-in, so it takes no events from it.
    tresult PLUGIN_API addEvent (Vst::Event&) override { return kResultFalse; }

private:
    std::vector<Vst::Event> events;
};

// The points the plug-in reports for one parameter within a block, each a sample offset and a
// normalised value.
class ValueQueue final : public StackObject<Vst::IParamValueQueue>
{
public:
    explicit ValueQueue (Vst::ParamID idToUse) : StackObject (Vst::IParamValueQueue_iid), id (idToUse) {}

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return (int32) points.size(); }

    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value) override
    {
        if (index < 0 || index >= getPointCount())
            return kInvalidArgument;
        sampleOffset = points[(size_t) index].first;
        value = points[(size_t) index].second;
        return kResultOk;
    }

    tresult PLUGIN_API addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index) override
    {
        // The new point's index is the count before it is added. Points stay in the order of the
        // calls and are not sorted by offset.
        index = getPointCount();
        points.emplace_back (sampleOffset, value);
        return kResultOk;
    }

private:
    Vst::ParamID id;
    std::vector<std::pair<int32, Vst::ParamValue>> points;
};

class ParameterChangeList final : public StackObject<Vst::IParameterChanges>
{
public:
    ParameterChangeList() : StackObject (Vst::IParameterChanges_iid) {}

    int32 PLUGIN_API getParameterCount() override { return (int32) queues.size(); }

    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < getParameterCount() ? &queues[(size_t) index] : nullptr;
    }

    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID& id, int32& index) override
    {
        // A parameter that already has a queue gets the same one back, so each id appears once in
        // the list and its points stay together.
        for (size_t i = 0; i < queues.size(); ++i)
        {
            if (queues[i].getParameterId() == id)
            {
                index = (int32) i;
                return &queues[i];
            }
        }
        index = getParameterCount();
        return &queues.emplace_back (id); // a deque keeps the queues already handed out in place
    }

private:
    std::deque<ValueQueue> queues;
};

// JUCE calls the visit function that matches the instance's format. For a format other than VST3
// this override is not called and component stays null.
struct ComponentFinder final : juce::ExtensionsVisitor
{
    void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }

    Vst::IComponent* component = nullptr;
};

Vst::IAudioProcessor* audioProcessorOf (juce::AudioPluginInstance& instance)
{
    ComponentFinder finder;
    instance.getExtensions (finder);
    if (finder.component == nullptr)
        return nullptr;

    void* processor = nullptr;
    if (finder.component->queryInterface (Vst::IAudioProcessor_iid, &processor) != kResultOk || processor == nullptr)
        return nullptr;

    // queryInterface counted a reference that the component itself keeps alive anyway.
    auto* audioProcessor = static_cast<Vst::IAudioProcessor*> (processor);
    audioProcessor->release();
    return audioProcessor;
}

int parameterIndexOf (juce::AudioPluginInstance& instance, Vst::ParamID id)
{
    // The id is compared as decimal text, the form in which JUCE's VST3 hosting gives parameter
    // ids: id 42 matches "42". The result is -1 when no hosted parameter has it.
    const juce::String wanted (id);
    for (auto* parameter : instance.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            if (hosted->getParameterID() == wanted)
                return parameter->getParameterIndex();
    return -1;
}

void collectReportedChanges (juce::AudioPluginInstance& instance, ParameterChangeList& changes,
                             std::vector<ReportedParameterChange>& reported)
{
    // Each point becomes an entry of its own, so a queue with three points adds three entries with
    // the same index and the last value comes last. Points of a parameter that JUCE does not list
    // (index -1) are left out.
    for (int32 i = 0; i < changes.getParameterCount(); ++i)
    {
        auto* queue = changes.getParameterData (i);
        const int index = parameterIndexOf (instance, queue->getParameterId());
        int32 offset = 0;
        Vst::ParamValue value = 0.0;
        for (int32 point = 0; point < queue->getPointCount(); ++point)
            if (index >= 0 && queue->getPoint (point, offset, value) == kResultOk)
                reported.push_back ({ index, (float) value });
    }
}
} // namespace

bool processBlockWithControllerEvents (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& buffer,
                                       const juce::MidiBuffer& midi, std::vector<ReportedParameterChange>* reported)
{
    auto* processor = audioProcessorOf (instance);
    if (processor == nullptr)
        return false;

    // A bus must not claim more channels than the buffer has pointers for: a stereo plug-in with a
    // mono buffer gets one channel on each side.
    const int inputChannels = juce::jmin (instance.getTotalNumInputChannels(), buffer.getNumChannels());
    const int outputChannels = juce::jmin (instance.getTotalNumOutputChannels(), buffer.getNumChannels());
    std::vector<float*> channels;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        channels.push_back (buffer.getWritePointer (ch));

    // In place, as JUCE's own hosting processes: both buses point at the same channels.
    Vst::AudioBusBuffers input, output;
    input.numChannels = inputChannels;
    input.channelBuffers32 = channels.data();
    output.numChannels = outputChannels;
    output.channelBuffers32 = channels.data();

    ControllerEventList events (midi);
    ParameterChangeList changes;
    // ProcessData starts with null pointers, and inputParameterChanges and processContext stay so:
    // the plug-in gets no parameter changes and no transport position from this call.
    Vst::ProcessData data;
    data.processMode = instance.isNonRealtime() ? Vst::kOffline : Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = buffer.getNumSamples();
    // A side without channels is given as no bus at all, with a null pointer, instead of a bus of
    // zero channels.
    data.numInputs = inputChannels > 0 ? 1 : 0;
    data.numOutputs = outputChannels > 0 ? 1 : 0;
    data.inputs = inputChannels > 0 ? &input : nullptr;
    data.outputs = outputChannels > 0 ? &output : nullptr;
    data.inputEvents = &events;
    data.outputParameterChanges = &changes;

    if (processor->process (data) != kResultOk)
        return false;

    // Appended to what the vector already holds; a caller who wants only this block's changes has
    // to clear it first.
    if (reported != nullptr)
        collectReportedChanges (instance, changes, *reported);
    return true;
}

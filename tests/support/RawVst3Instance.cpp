/*
 * Loads the built VST3 bundle and drives its component and controller through the bare Steinberg
 * interfaces, with no hosting layer between. BundleModule opens the library and fetches the
 * factory, from which a RawInstance makes and initialises both halves, so the module must outlive
 * its instances. NamedHost is the host context both halves receive, and EditLog gathers the
 * parameter edits reported to it. Audio runs in the order arrange, start, process, stop.
 */
#include "tests/support/RawVst3Instance.h"

#include "tests/support/TestDataFolders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <utility>

using namespace Steinberg;

tresult PLUGIN_API NamedHost::getName (Vst::String128 out)
{
    std::memset (out, 0, sizeof (Vst::String128));
    // Stops at 127 characters, so the zero fill leaves a terminator in the 128 places.
    for (size_t i = 0; i < name.size() && i < 127; ++i)
        out[i] = (Vst::TChar) name[i];
    return kResultOk;
}

// This host makes no objects for the plug-in, such as messages; the pointer is nulled so the
// caller cannot use a stale one.
tresult PLUGIN_API NamedHost::createInstance (TUID, TUID, void** object)
{
    *object = nullptr;
    return kResultFalse;
}

tresult PLUGIN_API NamedHost::queryInterface (const TUID wanted, void** object)
{
    if (FUnknownPrivate::iidEqual (wanted, Vst::IHostApplication::iid) || FUnknownPrivate::iidEqual (wanted, FUnknown::iid))
    {
        *object = this;
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

//==================================================================================================
tresult PLUGIN_API EditLog::performEdit (Vst::ParamID id, Vst::ParamValue value)
{
    // Edits may arrive on one thread while a test reads on another. The thread's id is stored with
    // each edit, so a test can tell where it was made.
    const std::lock_guard<std::mutex> lock (mutex);
    edits.push_back ({ id, value, std::this_thread::get_id() });
    return kResultOk;
}

tresult PLUGIN_API EditLog::queryInterface (const TUID wanted, void** object)
{
    if (FUnknownPrivate::iidEqual (wanted, Vst::IComponentHandler::iid) || FUnknownPrivate::iidEqual (wanted, FUnknown::iid))
    {
        *object = this;
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

// Moves the list out and leaves an empty one under the same lock, so an edit is handed out once
// and none is lost between reading and clearing.
std::vector<EditLog::Edit> EditLog::taken()
{
    const std::lock_guard<std::mutex> lock (mutex);
    return std::exchange (edits, {});
}

Vst::ParamID idOfParameterTitled (Vst::IEditController& controller, const juce::String& title)
{
    for (int32 i = 0; i < controller.getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        // Titles are UTF-16 in VST3, so the characters are read as JUCE's UTF-16 type before the
        // comparison.
        if (controller.getParameterInfo (i, info) == kResultOk
            && juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (info.title))) == title)
            return info.id;
    }
    // Marks the test as failed without stopping it; the caller goes on with kNoParamId.
    ADD_FAILURE() << "no parameter " << title;
    return Vst::kNoParamId;
}

//==================================================================================================
BundleModule::BundleModule()
{
    // Set before the library opens, so the plug-in's code finds the temporary folders from its
    // first call on.
    useTemporaryDataFolders();
    std::error_code failure;
    // With the error code, a missing bundle does not throw: the constructor returns early, with no
    // entry call and no factory.
    const auto bundle = std::filesystem::canonical (KORVALIN_VST3_BUNDLE_PATH, failure);
    const auto binary = bundle / "Contents" / "x86_64-linux" / "Korvalin.so";
    if (failure || ! library.open (juce::String (binary.string())))
        return;
    using Entry = bool (*) (void*);
    // VST3 wants the entry call before the factory is fetched. Its result is kept because the
    // destructor calls ModuleExit only after an entry that succeeded.
    if (auto* entry = (Entry) library.getFunction ("ModuleEntry"))
        entered = entry (library.getNativeHandle());
    factory = callGetPluginFactory();
}

// Looks the function up and calls it anew each time. The caller receives a reference and releases
// it, as the destructor does with factory.
IPluginFactory* BundleModule::callGetPluginFactory()
{
    using GetFactory = IPluginFactory* (*)();
    auto* getFactory = (GetFactory) library.getFunction ("GetPluginFactory");
    return getFactory != nullptr ? getFactory() : nullptr;
}

BundleModule::~BundleModule()
{
    // The factory's code and data belong to the module, so it is released before ModuleExit.
    if (factory != nullptr)
        factory->release();
    using Exit = bool (*)();
    if (entered)
        if (auto* exit = (Exit) library.getFunction ("ModuleExit"))
            exit();
}

//==================================================================================================
RawInstance::RawInstance (IPluginFactory& factory, const char* hostName, bool connectAtOnce) : host (hostName)
{
    for (int32 i = 0; i < factory.countClasses(); ++i)
    {
        PClassInfo info;
        // The component is found by its category, and the controller below by the class id the
        // component reports, so no id is written down here.
        if (factory.getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            factory.createInstance (info.cid, Vst::IComponent::iid, (void**) &component);
    }
    // A failed step ends the set-up early; the processor is fetched last, so having one means both
    // halves were made and initialised.
    if (component == nullptr || component->initialize (&host) != kResultOk)
        return;
    TUID controllerId;
    if (component->getControllerClassId (controllerId) == kResultOk)
        factory.createInstance (controllerId, Vst::IEditController::iid, (void**) &controller);
    if (controller == nullptr || controller->initialize (&host) != kResultOk)
        return;
    component->queryInterface (Vst::IConnectionPoint::iid, (void**) &componentPoint);
    controller->queryInterface (Vst::IConnectionPoint::iid, (void**) &controllerPoint);
    // Otherwise the halves stay apart until the test calls connect, which allows it to act in
    // between.
    if (connectAtOnce)
        connect();
    component->queryInterface (Vst::IAudioProcessor::iid, (void**) &processor);
}

// Takes things down in reverse: audio stops, the halves are disconnected while both points are
// still held, and each half is terminated before its last release. The null checks let a partly
// built instance go through here too.
RawInstance::~RawInstance()
{
    if (processor != nullptr)
    {
        processor->setProcessing (false);
        component->setActive (false);
        processor->release();
    }
    if (connected)
    {
        componentPoint->disconnect (controllerPoint);
        controllerPoint->disconnect (componentPoint);
    }
    if (componentPoint != nullptr)
        componentPoint->release();
    if (controllerPoint != nullptr)
        controllerPoint->release();
    if (controller != nullptr)
    {
        controller->terminate();
        controller->release();
    }
    if (component != nullptr)
    {
        component->terminate();
        component->release();
    }
}

void RawInstance::connect()
{
    // A second call changes nothing, and both points are needed because each half is told about
    // the other.
    if (connected || componentPoint == nullptr || controllerPoint == nullptr)
        return;
    componentPoint->connect (controllerPoint);
    controllerPoint->connect (componentPoint);
    connected = true;
}

// Asks for this input arrangement with a stereo output and returns the plug-in's answer. VST3
// expects it while the component is inactive, so before start or after stop.
tresult RawInstance::arrange (Vst::SpeakerArrangement input)
{
    Vst::SpeakerArrangement output = Vst::SpeakerArr::kStereo;
    return processor->setBusArrangements (&input, 1, &output, 1);
}

void RawInstance::start (double sampleRate, int blockSize)
{
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, sampleRate };
    // The setup must come before setActive; blockSize is the largest number of samples a later
    // process call may carry.
    processor->setupProcessing (setup);
    component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
    component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
    component->setActive (true);
    processor->setProcessing (true);
}

// Starts again with the sample rate and block size of the last start, as setupProcessing is not
// repeated. With activateComponent false, only the buses and the processing state are switched on.
void RawInstance::restart (bool activateComponent)
{
    component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
    component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
    if (activateComponent)
        component->setActive (true);
    processor->setProcessing (true);
}

void RawInstance::stop()
{
    // Processing ends before the component is made inactive, the reverse of start.
    processor->setProcessing (false);
    component->setActive (false);
}

void RawInstance::process (std::vector<float*> inputs, float* left, float* right, int numSamples)
{
    float* outputs[] = { left, right };
    Vst::AudioBusBuffers in {}, out {};
    // The channel count follows the vector: four pointers make one input bus of four channels,
    // which should fit what arrange agreed. The output is always two channels.
    in.numChannels = (int32) inputs.size();
    in.channelBuffers32 = inputs.data();
    out.numChannels = 2;
    out.channelBuffers32 = outputs;
    // Zeroed, so the block carries no parameter changes, events or transport context.
    Vst::ProcessData data {};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = numSamples;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &in;
    data.outputs = &out;
    processor->process (data);
}

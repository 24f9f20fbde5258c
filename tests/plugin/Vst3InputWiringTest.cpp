// The built bundle driven through the bare VST3 interfaces, the way hosts that wire inputs their
// own way call it: a mono track must sound as a stereo track given its signal on both sides.
#include "tests/support/TestDataFolders.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

using namespace Steinberg;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numBlocks = 100;

/** The host's description of itself; only its name matters to the plug-in. */
class NamedHost : public Vst::IHostApplication
{
public:
    explicit NamedHost (const char* hostName) : name (hostName) {}

    tresult PLUGIN_API getName (Vst::String128 out) override
    {
        std::memset (out, 0, sizeof (Vst::String128));
        for (size_t i = 0; i < name.size() && i < 127; ++i)
            out[i] = (Vst::TChar) name[i];
        return kResultOk;
    }
    tresult PLUGIN_API createInstance (TUID, TUID, void** object) override
    {
        *object = nullptr;
        return kResultFalse;
    }
    tresult PLUGIN_API queryInterface (const TUID wanted, void** object) override
    {
        if (FUnknownPrivate::iidEqual (wanted, Vst::IHostApplication::iid) || FUnknownPrivate::iidEqual (wanted, FUnknown::iid))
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
    std::string name;
};

/** The bundle's module, opened once per test as a host opens it. */
class BundleModule
{
public:
    BundleModule()
    {
        useTemporaryDataFolders();
        std::error_code failure;
        const auto bundle = std::filesystem::canonical (KORVALIN_VST3_BUNDLE_PATH, failure);
        const auto binary = bundle / "Contents" / "x86_64-linux" / "Korvalin.so";
        if (failure || ! library.open (juce::String (binary.string())))
            return;
        using Entry = bool (*) (void*);
        if (auto* entry = (Entry) library.getFunction ("ModuleEntry"))
            entered = entry (library.getNativeHandle());
        using GetFactory = IPluginFactory* (*)();
        if (auto* getFactory = (GetFactory) library.getFunction ("GetPluginFactory"))
            factory = getFactory();
    }

    ~BundleModule()
    {
        if (factory != nullptr)
            factory->release();
        using Exit = bool (*)();
        if (entered)
            if (auto* exit = (Exit) library.getFunction ("ModuleExit"))
                exit();
    }

    IPluginFactory* factory = nullptr;

private:
    juce::DynamicLibrary library;
    bool entered = false;
};

/** One instance set up with the arrangement a host asks for, then fed blocks of the channels it passes. */
class RawInstance
{
public:
    RawInstance (IPluginFactory& factory, const char* hostName) : host (hostName)
    {
        for (int32 i = 0; i < factory.countClasses(); ++i)
        {
            PClassInfo info;
            if (factory.getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
                factory.createInstance (info.cid, Vst::IComponent::iid, (void**) &component);
        }
        if (component == nullptr || component->initialize (&host) != kResultOk)
            return;
        TUID controllerId;
        if (component->getControllerClassId (controllerId) == kResultOk)
            factory.createInstance (controllerId, Vst::IEditController::iid, (void**) &controller);
        if (controller == nullptr || controller->initialize (&host) != kResultOk)
            return;
        component->queryInterface (Vst::IConnectionPoint::iid, (void**) &componentPoint);
        controller->queryInterface (Vst::IConnectionPoint::iid, (void**) &controllerPoint);
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->connect (controllerPoint);
            controllerPoint->connect (componentPoint);
        }
        component->queryInterface (Vst::IAudioProcessor::iid, (void**) &processor);
    }

    ~RawInstance()
    {
        if (processor != nullptr)
        {
            processor->setProcessing (false);
            component->setActive (false);
            processor->release();
        }
        if (componentPoint != nullptr && controllerPoint != nullptr)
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

    bool isReady() const { return processor != nullptr; }

    /** The host's arrangement call; returns what the plug-in answered. */
    tresult arrange (Vst::SpeakerArrangement input)
    {
        Vst::SpeakerArrangement output = Vst::SpeakerArr::kStereo;
        return processor->setBusArrangements (&input, 1, &output, 1);
    }

    void start()
    {
        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, sampleRate };
        processor->setupProcessing (setup);
        component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
        component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
        component->setActive (true);
        processor->setProcessing (true);
    }

    void stop()
    {
        processor->setProcessing (false);
        component->setActive (false);
    }

    /** Passes the given input channels and returns the two output channels of one block. */
    void process (std::vector<float*> inputs, float* left, float* right)
    {
        float* outputs[] = { left, right };
        Vst::AudioBusBuffers in {}, out {};
        in.numChannels = (int32) inputs.size();
        in.channelBuffers32 = inputs.data();
        out.numChannels = 2;
        out.channelBuffers32 = outputs;
        Vst::ProcessData data {};
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = blockSize;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &in;
        data.outputs = &out;
        processor->process (data);
    }

private:
    NamedHost host;
    Vst::IComponent* component = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IConnectionPoint* componentPoint = nullptr;
    Vst::IConnectionPoint* controllerPoint = nullptr;
    Vst::IAudioProcessor* processor = nullptr;
};

float track (int channel, int sample)
{
    // A burst of two tones that differ between the sides, then silence for the tail.
    if (sample >= numBlocks * blockSize / 2)
        return 0.0f;
    const double frequency = channel == 0 ? 440.0 : 660.0;
    return 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * sample / sampleRate);
}

struct Rendered
{
    std::vector<float> left, right;
};

/** Renders the track through an instance; passedChannels is what the host puts on the input. */
Rendered render (RawInstance& instance, const std::vector<int>& passedChannels)
{
    Rendered result;
    std::vector<std::vector<float>> inputs (passedChannels.size(), std::vector<float> (blockSize));
    std::vector<float> left (blockSize), right (blockSize);
    for (int block = 0; block < numBlocks; ++block)
    {
        std::vector<float*> pointers;
        for (size_t c = 0; c < inputs.size(); ++c)
        {
            for (int i = 0; i < blockSize; ++i)
                inputs[c][(size_t) i] = passedChannels[c] < 0 ? 0.0f : track (passedChannels[c], block * blockSize + i);
            pointers.push_back (inputs[c].data());
        }
        instance.process (pointers, left.data(), right.data());
        result.left.insert (result.left.end(), left.begin(), left.end());
        result.right.insert (result.right.end(), right.begin(), right.end());
    }
    return result;
}

float peakDecibels (const std::vector<float>& samples)
{
    float peak = 0.0f;
    for (const float sample : samples)
        peak = std::max (peak, std::abs (sample));
    return juce::Decibels::gainToDecibels (peak, -400.0f);
}
} // namespace

TEST (Vst3InputWiring, AMonoTrackSoundsAsAStereoTrackGivenItsSignalOnBothSidesWhateverTheHostPasses)
{
    BundleModule module;
    ASSERT_NE (module.factory, nullptr);

    // The reference: a host that keeps the stereo input and passes the mono signal on both sides.
    RawInstance reference (*module.factory, "Reference Host");
    ASSERT_TRUE (reference.isReady());
    EXPECT_EQ (reference.arrange (Vst::SpeakerArr::kStereo), kResultTrue);
    reference.start();
    const auto expected = render (reference, { 0, 0 });
    ASSERT_GT (peakDecibels (expected.left), -12.0f);

    struct Case
    {
        const char* host;
        std::vector<int> passed; // the track's channel on each input the host passes, -1 for silence
    };
    const Case cases[] = {
        // Ardour asks for a mono input on a mono track or bus, then still passes both declared
        // channels: the track on the first, silence on the unwired second.
        { "Ardour", { 0, -1 } },
        // A host that passes what it asked for: one channel.
        { "One Channel Host", { 0 } },
    };
    for (const auto& c : cases)
    {
        RawInstance instance (*module.factory, c.host);
        ASSERT_TRUE (instance.isReady());
        instance.arrange (Vst::SpeakerArr::kMono);
        instance.start();
        const auto output = render (instance, c.passed);
        std::cout << c.host << ": mono track peaks at " << peakDecibels (output.left) << " / "
                  << peakDecibels (output.right) << " dBFS (stereo reference "
                  << peakDecibels (expected.left) << " / " << peakDecibels (expected.right) << ")\n";
        EXPECT_EQ (output.left, expected.left) << c.host;
        EXPECT_EQ (output.right, expected.right) << c.host;
    }
}

TEST (Vst3InputWiring, AStereoTrackInArdourKeepsBothSides)
{
    BundleModule module;
    ASSERT_NE (module.factory, nullptr);

    RawInstance reference (*module.factory, "Reference Host");
    RawInstance ardour (*module.factory, "Ardour");
    ASSERT_TRUE (reference.isReady() && ardour.isReady());
    // Ardour first asks for a mono input (a track that was mono), then for stereo again once
    // both inputs are wired.
    for (auto* instance : { &reference, &ardour })
    {
        instance->arrange (Vst::SpeakerArr::kMono);
        instance->start();
        instance->stop();
        EXPECT_EQ (instance->arrange (Vst::SpeakerArr::kStereo), kResultTrue);
        instance->start();
    }
    const auto expected = render (reference, { 0, 1 });
    const auto output = render (ardour, { 0, 1 });
    EXPECT_EQ (output.left, expected.left);
    EXPECT_EQ (output.right, expected.right);
}

// The step read-back of a stepped parameter, with the built bundle driven through the bare VST3
// interfaces on the threads a host chooses.
#include "tests/support/RawVst3Instance.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <chrono>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

using namespace Steinberg;

namespace
{
/** The built bundle's instance with its controller connected on this thread, and a host that
    logs the edits it hears. */
class Vst3StepReadBack : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE (module.factory, nullptr);
        instance = std::make_unique<RawInstance> (*module.factory, "Step Host");
        ASSERT_TRUE (instance->isReady());
        instance->getController().setComponentHandler (&host);
    }

    void TearDown() override
    {
        if (instance != nullptr)
            instance->getController().setComponentHandler (nullptr);
        instance.reset();
    }

    BundleModule module;
    std::unique_ptr<RawInstance> instance;
    EditLog host;
};
} // namespace

TEST_F (Vst3StepReadBack, AHostThatEditsOnAnotherThreadThanItConnectedOnStillHearsTheStep)
{
    // The host connects the controller on this thread and later writes a value between the two
    // steps of an on/off parameter, here and on another thread of its own. It must hear the step
    // the parameter took, under that parameter's own identity: at once on the thread it connected
    // on, and (from the plug-in's message thread) when it wrote on another.
    auto& controller = instance->getController();
    const auto tiltActive = idOfParameterTitled (controller, "Tilt EQ Active");

    controller.setParamNormalized (tiltActive, 0.6071);
    auto edits = host.taken();
    ASSERT_EQ (edits.size(), 1u);
    EXPECT_EQ (edits[0].id, tiltActive);
    EXPECT_EQ (edits[0].value, 1.0);
    EXPECT_EQ (edits[0].thread, std::this_thread::get_id());
    EXPECT_EQ (controller.getParamNormalized (tiltActive), 1.0);

    std::thread::id writer;
    std::thread ([&]
    {
        writer = std::this_thread::get_id();
        controller.setParamNormalized (tiltActive, 0.3);
    }).join();

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    while (edits = host.taken(), edits.empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    ASSERT_EQ (edits.size(), 1u) << "the host never heard the step of a value it wrote on another thread";
    EXPECT_EQ (edits[0].id, tiltActive);
    EXPECT_EQ (edits[0].value, 0.0);
    EXPECT_NE (edits[0].thread, writer) << "told inside the host's own call, which its toolkit layer drops";
    EXPECT_EQ (controller.getParamNormalized (tiltActive), 0.0);
}

TEST_F (Vst3StepReadBack, AValueTheHostWritesWhilePlayingReadsBackAtOnceAsValueAndText)
{
    // While the transport plays, the toolkit's controller keeps a value the host writes until the
    // next process call brings it to the parameter; the host reads back what it wrote all the
    // same, as value and as text, on the thread it connected on and on another of its own.
    auto& controller = instance->getController();
    const auto lowCutMid = idOfParameterTitled (controller, "Low Cut Mid");
    instance->start (48000.0, 256);

    std::vector<float> left (256, 0.1f), right (256, 0.1f), outLeft (256), outRight (256);
    float* ins[] = { left.data(), right.data() };
    float* outs[] = { outLeft.data(), outRight.data() };
    Vst::AudioBusBuffers in {}, out {};
    in.numChannels = out.numChannels = 2;
    in.channelBuffers32 = ins;
    out.channelBuffers32 = outs;
    Vst::ProcessContext context {};
    context.state = Vst::ProcessContext::kPlaying;
    context.sampleRate = 48000.0;
    Vst::ProcessData data {};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = 256;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &in;
    data.outputs = &out;
    data.processContext = &context;

    const auto textOf = [&] (Vst::ParamValue value)
    {
        Vst::String128 text {};
        controller.getParamStringByValue (lowCutMid, value, text);
        return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
    };
    const auto writeAndReadBack = [&] (Vst::ParamValue value)
    {
        controller.setParamNormalized (lowCutMid, value);
        return std::make_pair (controller.getParamNormalized (lowCutMid), textOf (controller.getParamNormalized (lowCutMid)));
    };

    for (const bool onAnotherThread : { false, true })
        for (const Vst::ParamValue value : { 1.0, 0.0, 1.0 })
        {
            instance->getProcessor().process (data);
            std::pair<Vst::ParamValue, juce::String> readBack;
            if (onAnotherThread)
                std::thread ([&] { readBack = writeAndReadBack (value); }).join();
            else
                readBack = writeAndReadBack (value);
            EXPECT_EQ (readBack.first, value) << (onAnotherThread ? "another thread" : "the host's thread");
            EXPECT_EQ (readBack.second, value == 1.0 ? "On" : "Off") << (onAnotherThread ? "another thread" : "the host's thread");
        }

    instance->stop();
}

// The step read-back of a stepped parameter, with the built bundle driven through the bare VST3
// interfaces on the threads a host chooses.
#include "tests/support/RawVst3Instance.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using namespace Steinberg;

namespace
{
/** The host's side of the edits the plug-in makes: each one with the thread it came on. */
class EditLog : public Vst::IComponentHandler
{
public:
    struct Edit
    {
        Vst::ParamID id;
        Vst::ParamValue value;
        std::thread::id thread;
    };

    tresult PLUGIN_API beginEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit (Vst::ParamID id, Vst::ParamValue value) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        edits.push_back ({ id, value, std::this_thread::get_id() });
        return kResultOk;
    }
    tresult PLUGIN_API endEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API restartComponent (int32) override { return kResultOk; }
    tresult PLUGIN_API queryInterface (const TUID wanted, void** object) override
    {
        if (FUnknownPrivate::iidEqual (wanted, Vst::IComponentHandler::iid) || FUnknownPrivate::iidEqual (wanted, FUnknown::iid))
        {
            *object = this;
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    std::vector<Edit> taken()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return std::exchange (edits, {});
    }

private:
    std::mutex mutex;
    std::vector<Edit> edits;
};

Vst::ParamID idOfParameterTitled (Vst::IEditController& controller, const juce::String& title)
{
    for (int32 i = 0; i < controller.getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        if (controller.getParameterInfo (i, info) == kResultOk
            && juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (info.title))) == title)
            return info.id;
    }
    ADD_FAILURE() << "no parameter " << title;
    return Vst::kNoParamId;
}
} // namespace

TEST (Vst3StepReadBack, AHostThatEditsOnAnotherThreadThanItConnectedOnStillHearsTheStep)
{
    // The host connects the controller on this thread and later writes a value between the two
    // steps of an on/off parameter, here and on another thread of its own. It must hear the step
    // the parameter took, under that parameter's own identity: at once on the thread it connected
    // on, and (from the plug-in's message thread) when it wrote on another.
    BundleModule module;
    ASSERT_NE (module.factory, nullptr);
    RawInstance instance (*module.factory, "Threaded Host");
    ASSERT_TRUE (instance.isReady());
    auto& controller = instance.getController();
    EditLog host;
    controller.setComponentHandler (&host);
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

    controller.setComponentHandler (nullptr);
}

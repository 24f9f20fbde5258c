// The step read-back of a stepped parameter, with the built bundle driven through the bare VST3
// interfaces on the threads a host chooses.
#include "tests/support/RawVst3Instance.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <chrono>
#include <thread>

using namespace Steinberg;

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

// Renders that are not in real time (a host's export or freeze) come out the same every time.
#include "core/parameters/Parameter.h"
#include "core/parameters/ParameterManager.h"
#include "core/state/BasePlugin.h"
#include "effect/KorvalinCore.h"
#include "plugin/PluginAudioProcessor.h"
#include "tests/support/TestDataFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

namespace
{
/** Sets the room's width on a thread of its own and returns once that thread builds the room (or
    is done): a render started then races the build. Join the thread after the render. */
std::thread changeRoomFromAnotherThread (PluginAudioProcessor& processor, Parameter& width, float metres)
{
    auto& core = *static_cast<KorvalinCore*> (processor.getPlugin().getCore());
    auto changed = std::make_shared<std::atomic<bool>> (false);
    std::thread changer ([&width, metres, changed]
    {
        width.setValue (metres, true);
        *changed = true;
    });
    while (! core.isBuildingRoom() && ! *changed)
        std::this_thread::yield();
    return changer;
}
} // namespace

TEST (OfflineRender, TwoRendersOfTheSameAutomatedSessionAreIdenticalBitForBit)
{
    useTemporaryDataFolders();
    PluginAudioProcessor processor;
    processor.setNonRealtime (true);
    auto& manager = processor.getPlugin().getParameterManager();
    auto& width = *manager.getParameter (KorvalinCore::roomWidth);
    auto& fx = *manager.getParameter (KorvalinCore::fx);
    constexpr int blockSize = 512, numBlocks = 80;

    const auto renderSession = [&]
    {
        // The session as saved: a wide room, half wet.
        width.setValue (30.0f, true);
        fx.setValue (50.0f, true);
        processor.prepareToPlay (48000.0, blockSize);

        // The room changes from another thread just before the export starts; it is built there
        // while the render runs.
        auto changer = changeRoomFromAnotherThread (processor, width, 12.0f);

        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random noise (3);
        for (int block = 0; block < numBlocks; ++block)
        {
            if (block == 30)
                fx.setValue (80.0f, true); // automation, on the rendering thread
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, block < 10 ? noise.nextFloat() - 0.5f : 0.0f);
            processor.processBlock (buffer, midi);
            for (int channel = 0; channel < 2; ++channel)
                out.insert (out.end(), buffer.getReadPointer (channel), buffer.getReadPointer (channel) + blockSize);
        }
        changer.join();
        return out;
    };

    const auto first = renderSession();
    for (int again = 0; again < 3; ++again)
    {
        const auto later = renderSession();
        size_t differing = 0;
        float largest = 0.0f;
        for (size_t i = 0; i < first.size(); ++i)
            if (later[i] != first[i])
            {
                ++differing;
                largest = std::max (largest, std::abs (later[i] - first[i]));
            }
        EXPECT_EQ (differing, 0u) << "render " << again + 2 << " differs by up to " << largest;
    }
}

namespace
{
/** An automated session exported from a plug-in that is already running: values as saved, a room
    change from another thread as the export starts, FX automated on the rendering thread, and the
    first blocks bypassed when asked. */
class SessionExport
{
public:
    SessionExport()
        : manager (processor.getPlugin().getParameterManager()),
          width (*manager.getParameter (KorvalinCore::roomWidth)),
          fx (*manager.getParameter (KorvalinCore::fx)),
          tilt (*manager.getParameter (KorvalinCore::tiltActive))
    {
    }

    /** The session as saved. */
    void restore()
    {
        width.setValue (30.0f, true);
        fx.setValue (50.0f, true);
        tilt.setBoolValue (false, true);
    }

    /** What a host plays before it exports: the saved session's values, noise, a switch and a
        bypass left on, all in real time. */
    void playInRealTime()
    {
        processor.setNonRealtime (false);
        restore();
        tilt.setBoolValue (true, true);
        fx.setValue (90.0f, true);
        juce::Random noise (7);
        for (int block = 0; block < 40; ++block)
            process (block >= 30, [&] { return noise.nextFloat() - 0.5f; });
    }

    std::vector<float> render (bool bypassedAtFirst)
    {
        restore();
        processor.setNonRealtime (true);
        auto changer = changeRoomFromAnotherThread (processor, width, 12.0f);

        std::vector<float> out;
        juce::Random noise (3);
        for (int block = 0; block < numBlocks; ++block)
        {
            if (block == 30)
                fx.setValue (80.0f, true);
            if (block == 35)
                tilt.setBoolValue (true, true);
            const auto& output = process (bypassedAtFirst && block < 20,
                                          [&, block] { return block < 10 ? noise.nextFloat() - 0.5f : 0.0f; });
            for (int channel = 0; channel < 2; ++channel)
                out.insert (out.end(), output.getReadPointer (channel), output.getReadPointer (channel) + blockSize);
        }
        changer.join();
        return out;
    }

    PluginAudioProcessor processor;

private:
    template <typename Source>
    const juce::AudioBuffer<float>& process (bool bypassed, Source&& source)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel, i, source());
        if (bypassed)
            processor.processBlockBypassed (buffer, midi);
        else
            processor.processBlock (buffer, midi);
        return buffer;
    }

    static constexpr int blockSize = 512, numBlocks = 80;
    ParameterManager& manager;
    Parameter &width, &fx, &tilt;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
};

size_t samplesThatDiffer (const std::vector<float>& a, const std::vector<float>& b)
{
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); ++i)
        differing += a[i] != b[i] ? 1u : 0u;
    return differing;
}
} // namespace

TEST (OfflineRender, AHostThatPreparesInRealTimeAndMarksOnlyItsExportOfflineGetsTheSameExportEveryTime)
{
    // Some hosts prepare in real time and mark only the process calls of an export offline. Each
    // export, the first included, must equal a render prepared offline in a new instance.
    useTemporaryDataFolders();
    for (const bool bypassedAtFirst : { false, true })
    {
        SCOPED_TRACE (bypassedAtFirst ? "starting bypassed" : "starting processed");
        SessionExport reference;
        reference.restore();
        reference.processor.setNonRealtime (true);
        reference.processor.prepareToPlay (48000.0, 512);
        const auto expected = reference.render (bypassedAtFirst);

        SessionExport session;
        session.processor.setNonRealtime (false);
        session.processor.prepareToPlay (48000.0, 512);
        for (int run = 1; run <= 4; ++run)
        {
            session.playInRealTime();
            EXPECT_EQ (samplesThatDiffer (expected, session.render (bypassedAtFirst)), 0u) << "export " << run;
        }
    }
}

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
#include <thread>
#include <vector>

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
        auto& core = *static_cast<KorvalinCore*> (processor.getPlugin().getCore());
        std::atomic<bool> changed { false };
        std::thread changer ([&]
        {
            width.setValue (12.0f, true);
            changed = true;
        });
        while (! core.isBuildingRoom() && ! changed)
            std::this_thread::yield();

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

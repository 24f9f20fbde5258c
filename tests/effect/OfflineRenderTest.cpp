// Renders that are not in real time (a host's export or freeze) come out the same every time.
#include "core/parameters/Parameter.h"
#include "core/parameters/ParameterManager.h"
#include "core/state/BasePlugin.h"
#include "effect/KorvalinCore.h"
#include "plugin/PluginAudioProcessor.h"
#include "tests/support/TestDataFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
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
/** A host's transport that plays on by the samples of each block; a locate moves it. */
class PlayingTransport : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setTimeInSamples (position);
        info.setIsPlaying (true);
        return info;
    }

    void locate (juce::int64 samples) { position = samples; }
    void advance (int samples) { position += samples; }

private:
    juce::int64 position = 0;
};

/** An automated session exported from a plug-in that is already running: values as saved, a room
    change from another thread as the export starts, FX automated on the rendering thread, and the
    first blocks bypassed when asked. The host's transport plays the session from its start, and
    the export locates to the start again. */
class SessionExport
{
public:
    SessionExport()
        : manager (processor.getPlugin().getParameterManager()),
          width (*manager.getParameter (KorvalinCore::roomWidth)),
          fx (*manager.getParameter (KorvalinCore::fx)),
          tilt (*manager.getParameter (KorvalinCore::tiltActive))
    {
        processor.setPlayHead (&transport);
    }

    ~SessionExport() { processor.setPlayHead (nullptr); }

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
        transport.locate (0);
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
        transport.locate (0);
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
        transport.advance (blockSize);
        return buffer;
    }

    static constexpr int blockSize = 512, numBlocks = 80;
    PlayingTransport transport;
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

TEST (OfflineRender, AHostThatMarksCallsOfflineAndBackWhileItPlaysOnSoundsAsInRealTime)
{
    // A host that flips the offline flag while its transport plays on, every block or every 16,
    // begins no export: the sound goes on as in real time, its tail included.
    useTemporaryDataFolders();
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512, numBlocks = 200;
    const auto renderFlipping = [&] (int period)
    {
        PluginAudioProcessor processor;
        processor.getPlugin().getParameterManager().getParameter (KorvalinCore::fx)->setValue (100.0f, true);
        PlayingTransport transport;
        processor.setPlayHead (&transport);
        processor.setNonRealtime (false);
        processor.prepareToPlay (rate, blockSize);

        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random noise (5);
        for (int block = 0; block < numBlocks; ++block)
        {
            processor.setNonRealtime (period > 0 && (block / period) % 2 == 1);
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, block < 10 ? noise.nextFloat() - 0.5f : 0.0f);
            processor.processBlock (buffer, midi);
            transport.advance (blockSize);
            for (int channel = 0; channel < 2; ++channel)
                out.insert (out.end(), buffer.getReadPointer (channel), buffer.getReadPointer (channel) + blockSize);
        }
        processor.setPlayHead (nullptr);
        return out;
    };
    // The energy of both sides after 0.6 s (the samples lie block by block, left then right).
    const auto tailEnergy = [&] (const std::vector<float>& out)
    {
        double energy = 0.0;
        for (size_t i = 0; i < out.size(); ++i)
            if ((int) (i / (2 * blockSize)) * blockSize + (int) (i % blockSize) >= (int) (0.6 * rate))
                energy += (double) out[i] * out[i];
        return energy;
    };

    const auto realTime = renderFlipping (0);
    ASSERT_GT (tailEnergy (realTime), 0.01);
    for (const int period : { 1, 16 })
    {
        const auto flipping = renderFlipping (period);
        float largest = 0.0f;
        for (size_t i = 0; i < realTime.size(); ++i)
            largest = std::max (largest, std::abs (flipping[i] - realTime[i]));
        std::cout << "offline flag flipped every " << period << " block(s): tail energy after 0.6 s "
                  << tailEnergy (flipping) << " (real time " << tailEnergy (realTime) << "), largest difference "
                  << largest << "\n";
        EXPECT_EQ (samplesThatDiffer (realTime, flipping), 0u) << "flipped every " << period;
    }
}

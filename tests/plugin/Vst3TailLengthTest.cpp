// The tail length a host reads from the built bundle: long enough that an offline render or a
// freeze never cuts the reverb off, not so long that it renders seconds of silence.
#include "tests/support/HostedState.h"
#include "tests/support/MessagePump.h"
#include "tests/support/StateDocument.h"
#include "tests/support/Vst3TestHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double rate = 44100.0;
constexpr int blockSize = 8192;
constexpr float sixtyDecibelsDown = 1.0e-3f; // below a full-scale impulse
constexpr double mostOverstatementSeconds = 4.5;

/** Applies the preset file as the instance's main preset, with the reverb model it names. */
void applyPresetFile (juce::AudioPluginInstance& instance, const juce::File& file)
{
    auto preset = juce::parseXML (file);
    ASSERT_NE (preset, nullptr) << file.getFullPathName();
    preset->setAttribute ("name", file.getFileNameWithoutExtension());
    juce::XmlElement state ("PluginState");
    state.setAttribute ("application", "Korvalin");
    state.createNewChildElement ("ParametersState")->addChildElement (preset.release());
    setComponentChunk (instance, chunkOfText (state.toString()));
}

/** Prepares the instance and returns the tail it reports at the test's rate. */
double preparedTail (juce::AudioPluginInstance& instance)
{
    instance.releaseResources();
    instance.prepareToPlay (rate, blockSize);
    pumpMessageLoop (30);
    return instance.getTailLengthSeconds();
}

/** Renders an impulse for the given time; returns the seconds after which both channels stay
    60 dB below it. */
double ringOutSeconds (juce::AudioPluginInstance& instance, double seconds)
{
    const int length = (int) std::ceil (seconds * rate);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    int lastLoud = -1;
    for (int start = 0; start < length; start += blockSize)
    {
        buffer.clear();
        if (start == 0)
            buffer.setSample (0, 0, 1.0f), buffer.setSample (1, 0, 1.0f);
        instance.processBlock (buffer, midi);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                if (std::abs (buffer.getSample (channel, i)) > sixtyDecibelsDown)
                    lastLoud = std::max (lastLoud, start + i);
    }
    return (lastLoud + 1) / rate;
}
} // namespace

TEST (Vst3TailLengthTest, EveryFactoryPresetRingsOutWithinItsReportedTailAndNotFarSooner)
{
    juce::String error;
    auto instance = loadBuiltBundleWithFactoryContent (rate, blockSize, error);
    ASSERT_NE (instance, nullptr) << error;

    const auto presets = juce::File (KORVALIN_CONTENT_SOURCE_DIR).getChildFile ("Presets")
                             .findChildFiles (juce::File::findFiles, false, "*.kvprs");
    ASSERT_GE (presets.size(), 20);

    for (const auto& file : presets)
    {
        applyPresetFile (*instance, file);
        const auto tail = preparedTail (*instance);
        // Rendered past the reported tail, so a tail that was cut short shows.
        const auto ringOut = ringOutSeconds (*instance, tail + 0.5);

        EXPECT_LE (ringOut, tail) << file.getFileName();
        EXPECT_GE (ringOut, tail - mostOverstatementSeconds) << file.getFileName() << ": reported " << tail;

        // The next preset starts from a room that has rung out.
        ringOutSeconds (*instance, 0.5);
    }
}

TEST (Vst3TailLengthTest, TheTailFollowsTheReverbModelAndTheHostRate)
{
    juce::String error;
    auto instance = loadBuiltBundleWithFactoryContent (rate, blockSize, error);
    ASSERT_NE (instance, nullptr) << error;
    const auto sessionRoom = preparedTail (*instance);
    EXPECT_GT (sessionRoom, 0.1);

    setComponentChunk (*instance, chunkOfText ("<PluginState application=\"Korvalin\"><ParametersState><Preset name=\"Big\">"
                                               "<Parameters><param name=\"Reverb Model\" value=\"Cathedral - S1 M2 L-R\"/>"
                                               "</Parameters></Preset></ParametersState></PluginState>"));
    const auto cathedral = preparedTail (*instance);
    EXPECT_GT (cathedral, sessionRoom + 1.0);

    // The room's time is fixed; only the rate conversion's share changes with the host rate.
    instance->prepareToPlay (96000.0, blockSize);
    EXPECT_NEAR (instance->getTailLengthSeconds(), cathedral, 0.01);
    instance->releaseResources();
}

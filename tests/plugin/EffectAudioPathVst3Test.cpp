// The effect's audio path as a host drives it through the built bundle: blocks split at MIDI events
// must not disturb the signal, whatever the layout.
#include "tests/support/MessagePump.h"
#include "tests/support/Vst3TestHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
float testSignal (int channel, int sample)
{
    return 0.5f * std::sin (0.05f * (float) sample + (float) channel);
}

// Fills the input channels, runs one block with events scattered over it (and past its end), and
// answers the largest deviation of every output channel from what the input fed it.
float runBlockWithEvents (juce::AudioPluginInstance& plugin, int numInputs, int blockSize, int firstSample)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int i = 0; i < blockSize; ++i)
    {
        buffer.setSample (0, i, testSignal (0, firstSample + i));
        buffer.setSample (1, i, numInputs == 2 ? testSignal (1, firstSample + i) : 7.0f);
    }

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 64), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), blockSize / 3);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), blockSize / 3);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), blockSize - 1);
    plugin.processBlock (buffer, midi);

    float deviation = 0.0f;
    for (int i = 0; i < blockSize; ++i)
    {
        const float left = testSignal (0, firstSample + i);
        const float right = numInputs == 2 ? testSignal (1, firstSample + i) : left;
        deviation = std::max (deviation, std::abs (buffer.getSample (0, i) - left));
        deviation = std::max (deviation, std::abs (buffer.getSample (1, i) - right));
    }
    return deviation;
}
} // namespace

TEST (EffectAudioPathVst3, blocksSplitAtMidiEventsKeepTheSignalInStereoAndMonoToStereo)
{
    juce::String error;
    auto plugin = loadBuiltBundle (44100.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;

    using Set = juce::AudioChannelSet;
    for (int numInputs : { 2, 1 })
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (numInputs == 2 ? Set::stereo() : Set::mono());
        layout.outputBuses.add (Set::stereo());
        ASSERT_TRUE (plugin->setBusesLayout (layout));
        // Fully dry at full output gain, the room passes its input unchanged at the internal rate.
        plugin->getParameters()[14]->setValue (0.0f);
        plugin->getParameters()[15]->setValue (0.5f);
        plugin->prepareToPlay (44100.0, 512);

        int position = 0;
        for (int blockSize : { 512, 100, 1, 333 })
        {
            EXPECT_LT (runBlockWithEvents (*plugin, numInputs, blockSize, position), 1.0e-6f)
                << numInputs << " inputs, block " << blockSize;
            position += blockSize;
        }
        plugin->releaseResources();
    }

    plugin.reset();
    pumpMessageLoop (20);
}

// What a host hears from the built bundle: latency, dry paths, bypass and silence.
#include "tests/support/MessagePump.h"
#include "tests/support/SignalMeasures.h"
#include "tests/support/Vst3TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <utility>
#include <vector>

namespace
{
// Loads the built bundle as a host would and compares the audio it returns with what the input,
// the gain and the reported latency predict. The tests set parameters by slot, prepare at a sample
// rate, then send signals through in blocks of at most 512 samples. Where a latency other than the
// current one is expected, messages are pumped first, because the host side learns of it that way.
// Processing overwrites the input, so a test that needs both keeps a copy. Slots are positions in
// the instance's parameter list.
constexpr int fxSlot = 14;
constexpr int outputVolumeSlot = 15;

class Vst3AudioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::String error;
        // The loader fills in the error text, which the assertion below prints if there is no
        // instance.
        instance = loadBuiltBundle (44100.0, 512, error);
        ASSERT_NE (instance, nullptr) << error;
    }

    void TearDown() override
    {
        // The instance goes first and the loop runs afterwards, so messages it leaves behind are
        // handled before the next test loads its own.
        instance.reset();
        pumpMessageLoop (20);
    }

    // Expects a value from 0 to 1 and a slot that exists; neither is checked here.
    void setHostParameter (int slot, float normalised)
    {
        instance->getParameters()[slot]->setValue (normalised);
    }

    /** Processes the two channels in blocks of 256 (the last one shorter). */
    void process (std::vector<float>& left, std::vector<float>& right)
    {
        juce::MidiBuffer midi;
        // The length comes from the left channel alone, so the right one must be at least as long.
        // 600 samples are sent as 256, 256 and 88.
        const int length = (int) left.size();
        for (int start = 0; start < length; start += 256)
        {
            const int n = std::min (256, length - start);
            juce::AudioBuffer<float> buffer (2, n);
            buffer.copyFrom (0, 0, left.data() + start, n);
            buffer.copyFrom (1, 0, right.data() + start, n);
            instance->processBlock (buffer, midi);
            // The output replaces the input in the caller's vectors, and the next block starts
            // after it.
            std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + n, left.data() + start);
            std::copy (buffer.getReadPointer (1), buffer.getReadPointer (1) + n, right.data() + start);
        }
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
};
} // namespace

TEST_F (Vst3AudioTest, AnImpulseAtFxZeroComesOutExactlyTheReportedLatencyLaterEvenAfterManyPrepares)
{
    setHostParameter (fxSlot, 0.0f);

    // The expected latencies are in samples at the given rate. 44100 needs none, so output and
    // input line up there sample for sample.
    for (auto [rate, latency] : { std::pair { 44100.0, 0 }, { 48000.0, 67 }, { 88200.0, 96 }, { 96000.0, 102 }, { 192000.0, 171 } })
    {
        SCOPED_TRACE (rate);
        for (int prepareCount = 0; prepareCount < 50; ++prepareCount)
        {
            // A host re-prepares only after a release; the latency reaches the host side as a
            // message when it changes.
            instance->releaseResources();
            instance->prepareToPlay (rate, 256);
            // Just the first prepare at a rate can change the latency; the other 49 must leave it
            // as it is. The latency is copied into the capture because C++17 lambdas cannot
            // capture structured bindings.
            if (prepareCount == 0)
                pumpMessagesUntil ([&, expected = latency] { return instance->getLatencySamples() == expected; });
            ASSERT_EQ (latency, instance->getLatencySamples());

            // 600 samples leave room for the longest latency, 171. With the impulse at position 0,
            // the position of the peak is the delay itself.
            std::vector<float> left (600, 0.0f), right (600, 0.0f);
            left[0] = right[0] = 1.0f;
            process (left, right);
            ASSERT_EQ (latency, peakPosition (left)) << "after " << prepareCount << " prepares";
            ASSERT_EQ (latency, peakPosition (right)) << "after " << prepareCount << " prepares";
        }
        instance->releaseResources();
    }
}

TEST_F (Vst3AudioTest, AtTheInternalRateFxZeroGivesTheInputTimesTheOutputGain)
{
    setHostParameter (fxSlot, 0.0f);
    setHostParameter (outputVolumeSlot, 0.4f);
    // The same square curve as the plug-in's output volume: 4 x 0.4 x 0.4 is 0.64.
    const auto gain = 4.0f * 0.4f * 0.4f;
    instance->prepareToPlay (44100.0, 256);

    std::vector<float> left (1000), right (1000);
    for (size_t i = 0; i < left.size(); ++i)
    {
        // The channels get different sines, so swapped or mixed channels would fail the
        // comparison.
        left[i] = 0.5f * std::sin (0.01f * (float) i);
        right[i] = 0.3f * std::sin (0.02f * (float) i);
    }
    auto outLeft = left, outRight = right;
    process (outLeft, outRight);
    for (size_t i = 0; i < left.size(); ++i)
    {
        ASSERT_FLOAT_EQ (left[i] * gain, outLeft[i]) << i;
        ASSERT_FLOAT_EQ (right[i] * gain, outRight[i]) << i;
    }
}

TEST_F (Vst3AudioTest, BypassGivesTheInputDelayedByTheReportedLatency)
{
    auto* bypass = instance->getBypassParameter();
    // JUCE returns null here for a plug-in that offers no bypass parameter.
    ASSERT_NE (nullptr, bypass);

    for (auto [rate, latency] : { std::pair { 44100.0, 0 }, { 48000.0, 67 }, { 96000.0, 102 } })
    {
        SCOPED_TRACE (rate);
        instance->prepareToPlay (rate, 256);
        // The new latency reaches the host side as a message, late on a loaded machine.
        pumpMessagesUntil ([&, expected = latency] { return instance->getLatencySamples() == expected; });
        ASSERT_EQ (latency, instance->getLatencySamples());
        // Set before the first block after the prepare. The comparison below starts at sample 0,
        // so it leaves no room for a fade into bypass.
        bypass->setValue (1.0f);

        std::vector<float> left (2000), right (2000);
        for (size_t i = 0; i < left.size(); ++i)
        {
            left[i] = 0.5f * std::sin (0.01f * (float) i);
            right[i] = -0.25f * std::sin (0.03f * (float) i);
        }
        auto outLeft = left, outRight = right;
        process (outLeft, outRight);
        for (int i = 0; i < (int) left.size(); ++i)
        {
            // An exact comparison: bypassed audio must pass bit for bit. At 48000 Hz outputs 0 to
            // 66 must be zero and output 67 must equal input 0.
            ASSERT_EQ (i >= latency ? left[(size_t) (i - latency)] : 0.0f, outLeft[(size_t) i]) << i;
            ASSERT_EQ (i >= latency ? right[(size_t) (i - latency)] : 0.0f, outRight[(size_t) i]) << i;
        }
        bypass->setValue (0.0f);
        instance->releaseResources();
    }
}

TEST_F (Vst3AudioTest, TurningBypassOffAndOnOverASineStepsNoMoreThanTheSignalItselfAtEveryRate)
{
    // A new instance's own session (its default preset and reverb model), a sine going on
    // throughout; after a second the host turns Bypass on and off three times, a fifth of a
    // second apart. Every fade must be as smooth as the signals it joins: the input, and the
    // room's output held unbypassed.
    juce::String error;
    // Replaces the instance from SetUp. The new one is loaded before the old one is destroyed, so
    // two exist for a moment.
    instance = loadBuiltBundleWithFactoryContent (44100.0, 256, error);
    ASSERT_NE (instance, nullptr) << error;
    auto* bypass = instance->getBypassParameter();
    ASSERT_NE (nullptr, bypass);
    // Returns the largest jump between neighbouring samples, starting with the one from position
    // "from" to the next.
    const auto largestStep = [] (const std::vector<float>& x, size_t from)
    {
        float largest = 0.0f;
        for (size_t i = from + 1; i < x.size(); ++i)
            largest = std::max (largest, std::abs (x[i] - x[i - 1]));
        return largest;
    };

    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        instance->prepareToPlay (rate, 256);
        // Six switches a fifth of a second apart, plus one fifth for the last fade. At 44100 Hz
        // apart is 8820 and the length 105840.
        const int second = (int) rate, apart = second / 5, length = second + 7 * apart;
        std::vector<float> sine ((size_t) length);
        for (size_t i = 0; i < sine.size(); ++i)
            sine[i] = 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * (double) i / rate);

        const auto render = [&] (bool switching)
        {
            std::vector<float> left = sine, right = sine;
            juce::MidiBuffer midi;
            bool bypassed = false;
            for (int start = 0; start < length; start += 256)
            {
                const int n = std::min (256, length - start);
                // Blocks start 256 apart, so the remainder falls below 256 once in each fifth and
                // the bypass flips once there. At 44100 Hz the first flip is at 44288, 188 samples
                // past the second. The quotient stops after six flips, which ends with bypass off.
                if (switching && start >= second && (start - second) / apart < 6 && (start - second) % apart < 256)
                    bypass->setValue ((bypassed = ! bypassed) ? 1.0f : 0.0f);
                // The buffer refers to the vectors' memory, so the block is processed in place.
                // JUCE copies the channel pointers, so the temporary array may go after this line.
                juce::AudioBuffer<float> buffer (std::array<float*, 2> { left.data() + start, right.data() + start }.data(), 2, n);
                instance->processBlock (buffer, midi);
            }
            bypass->setValue (0.0f);
            return std::pair { left, right };
        };

        const auto held = render (false);
        const auto switched = render (true);
        // One sample early, so that the step into the first sample of the switching stretch is
        // measured too.
        const auto from = (size_t) second - 1;
        const auto roomStep = std::max (largestStep (held.first, from), largestStep (held.second, from));
        // The sine's own largest step at 44100 Hz is about 0.0157, and the room's may be larger. A
        // fade between the two is held to the larger one, with a fifth more allowed.
        const auto own = std::max (largestStep (sine, 0), roomStep);
        const auto ratio = std::max (largestStep (switched.first, from), largestStep (switched.second, from)) / own;
        std::cout << rate << " Hz: largest step " << ratio << " x the signals' own (the input's "
                  << largestStep (sine, 0) << ", the room's " << roomStep << ")\n";
        EXPECT_LE (ratio, 1.2f);
        instance->releaseResources();
    }
}

TEST_F (Vst3AudioTest, SilenceInGivesExactlyZeroOutAtEveryRate)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        instance->prepareToPlay (rate, 256);
        std::vector<float> left (20000, 0.0f), right (20000, 0.0f);
        process (left, right);
        for (size_t i = 0; i < left.size(); ++i)
        {
            // Compared exactly, so even tiny residues such as denormal numbers or added noise
            // would fail.
            ASSERT_EQ (0.0f, left[i]) << rate;
            ASSERT_EQ (0.0f, right[i]) << rate;
        }
        instance->releaseResources();
    }
}

TEST_F (Vst3AudioTest, AMonoInputFeedsBothSpeakers)
{
    juce::AudioProcessor::BusesLayout monoToStereo;
    monoToStereo.inputBuses.add (juce::AudioChannelSet::mono());
    monoToStereo.outputBuses.add (juce::AudioChannelSet::stereo());
    // Done before the prepare below, while the instance is not yet processing.
    ASSERT_TRUE (instance->setBusesLayout (monoToStereo));

    setHostParameter (fxSlot, 1.0f);
    instance->prepareToPlay (44100.0, 512);

    // The impulse is in the left channel and the right one starts silent, so sound found there has
    // come from the mono input.
    juce::AudioBuffer<float> buffer (2, 44100);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    juce::MidiBuffer midi;
    // 100 blocks of 441 samples fill the second exactly and stay under the prepared 512. Each
    // block is a view into the large buffer, which therefore ends up holding the whole output.
    for (int start = 0; start < 44100; start += 441)
    {
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, 441);
        instance->processBlock (block, midi);
    }
    // Shows that both sides carry sound, not how loud it is or whether they match.
    EXPECT_GT (buffer.getRMSLevel (0, 0, 44100), 0.0f);
    EXPECT_GT (buffer.getRMSLevel (1, 0, 44100), 0.0f);
}

// On/off switches and bypass while a sound plays: a change fades instead of jumping, and the
// sound before and after the fade is what the switch alone gives.
#include "core/parameters/Parameter.h"
#include "core/parameters/ParameterManager.h"
#include "core/state/BasePlugin.h"
#include "effect/Korvalin.h"
#include "effect/KorvalinCore.h"
#include "plugin/PluginAudioProcessor.h"
#include "tests/support/TestDataFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <utility>
#include <vector>

namespace
{
constexpr double rate = 44100.0;
constexpr int blockSize = 256;
constexpr int warmUpBlocks = 32;
constexpr int blocksBetweenChanges = 8;
constexpr int bypassSwitch = -1; // the host's bypass rather than a parameter

struct Stereo
{
    std::vector<float> left, right;
};

float sine (int sample) { return 0.5f * (float) std::sin (2.0 * 3.14159265358979323846 * 220.0 * sample / rate); }

float largestStep (const std::vector<float>& x, int from)
{
    float largest = 0.0f;
    for (size_t i = (size_t) from + 1; i < x.size(); ++i)
        largest = std::max (largest, std::abs (x[i] - x[i - 1]));
    return largest;
}

class SwitchFadeTest : public ::testing::Test
{
protected:
    void SetUp() override { useTemporaryDataFolders(); }

    void TearDown() override { processor.reset(); }

    /** A new instance for every render, so that no render inherits another's room. */
    void startInstance()
    {
        processor = std::make_unique<PluginAudioProcessor>();
        bypassed = false;
        for (const int index : { KorvalinCore::tiltActive, KorvalinCore::lowCutMid, KorvalinCore::lowCutSide })
            setSwitch (index, false);
        // The room only, a small one that answers at once, a steep tilt and a high low cut, so
        // that every switch changes the sound a lot.
        const std::pair<int, float> values[] = {
            { KorvalinCore::fx, 100.0f },           { KorvalinCore::tiltSlope, 12.0f },
            { KorvalinCore::lowCutFrequency, 1000.0f }, { KorvalinCore::roomWidth, 6.0f },
            { KorvalinCore::roomLength, 8.0f },     { KorvalinCore::mic1X, 2.5f },
            { KorvalinCore::mic1Y, 2.0f },          { KorvalinCore::mic2X, 3.5f },
            { KorvalinCore::mic2Y, 2.0f },          { KorvalinCore::speaker1X, 2.0f },
            { KorvalinCore::speaker1Y, 6.5f },      { KorvalinCore::speaker2X, 4.0f },
            { KorvalinCore::speaker2Y, 6.5f },
        };
        for (auto [index, value] : values)
            parameter (index).setValue (value, true);
    }

    Parameter& parameter (int index)
    {
        return *processor->getPlugin().getParameterManager().getParameter (index);
    }

    void setSwitch (int index, bool on)
    {
        if (index == bypassSwitch)
            bypassed = on;
        else if (index == KorvalinCore::tiltSlope)
        {
            // The slope through its middle, with the tilt on.
            parameter (KorvalinCore::tiltActive).setBoolValue (true, true);
            parameter (index).setValue (on ? 6.0f : -6.0f, true);
        }
        else
            parameter (index).setBoolValue (on, true);
    }

    /** The sine in blocks; before each block listed in changes the switch flips. */
    Stereo render (int numBlocks, int index, bool startOn, const std::vector<int>& changes)
    {
        startInstance();
        setSwitch (index, startOn);
        processor->prepareToPlay (rate, blockSize);
        Stereo out;
        bool on = startOn;
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (int block = 0; block < numBlocks; ++block)
        {
            if (std::find (changes.begin(), changes.end(), block) != changes.end())
                setSwitch (index, on = ! on);
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, sine (block * blockSize + i));
            if (bypassed)
                processor->processBlockBypassed (buffer, midi);
            else
                processor->processBlock (buffer, midi);
            out.left.insert (out.left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
            out.right.insert (out.right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + blockSize);
        }
        return out;
    }

    std::unique_ptr<PluginAudioProcessor> processor;
    bool bypassed = false;
};

struct Switch
{
    int index;
    const char* name;
};
const Switch switches[] = {
    { KorvalinCore::tiltActive, "Tilt EQ Active" },
    { KorvalinCore::lowCutMid, "Low Cut Mid" },
    { KorvalinCore::lowCutSide, "Low Cut Side" },
    { bypassSwitch, "Bypass" },
    { KorvalinCore::tiltSlope, "Tilt EQ Slope between -6 and +6 dB" },
};
} // namespace

TEST_F (SwitchFadeTest, ThirtyChangesOfEachSwitchOrOfTheTiltSlopeStepNoMoreThanFourTimesTheSineItself)
{
    std::vector<float> input;
    for (int i = 0; i < (warmUpBlocks + 31 * blocksBetweenChanges) * blockSize; ++i)
        input.push_back (sine (i));
    const float ownStep = largestStep (input, 0);

    for (const auto& s : switches)
    {
        std::vector<int> changes;
        for (int k = 0; k < 30; ++k)
            changes.push_back (warmUpBlocks + k * blocksBetweenChanges);
        const auto out = render (warmUpBlocks + 31 * blocksBetweenChanges, s.index, false, changes);
        const auto from = warmUpBlocks * blockSize - 1;
        const auto ratio = std::max (largestStep (out.left, from), largestStep (out.right, from)) / ownStep;
        std::cout << s.name << ": largest step " << ratio << " x the sine's own\n";
        EXPECT_LE (ratio, 4.0f) << s.name;
    }
}

TEST_F (SwitchFadeTest, AroundAChangeTheOutputIsWhatTheSwitchAloneGivesBitForBit)
{
    // Each case starts in one state and changes once; the other render holds the end state
    // throughout. Every case is one whose end state does not depend on the history of the switch
    // (the low cut always runs, and so does the room, bypassed or not; the tilt's shelves rest
    // while unused). Back from bypass, the room is thus exactly the room that never was bypassed.
    struct Case
    {
        int index;
        bool startOn;
    };
    const Case cases[] = {
        { KorvalinCore::lowCutMid, false },  { KorvalinCore::lowCutMid, true },
        { KorvalinCore::lowCutSide, false }, { KorvalinCore::lowCutSide, true },
        { KorvalinCore::tiltActive, true },  { bypassSwitch, false },
        { bypassSwitch, true },
    };
    constexpr int changeBlock = 40, numBlocks = 60;
    const int fadeEnd = changeBlock * blockSize + (int) std::ceil (0.005 * rate);

    for (const auto& c : cases)
    {
        const auto changed = render (numBlocks, c.index, c.startOn, { changeBlock });
        const auto before = render (numBlocks, c.index, c.startOn, {});
        const auto after = render (numBlocks, c.index, ! c.startOn, {});
        // The two states must sound different, or the case shows nothing.
        float difference = 0.0f, peak = 0.0f;
        for (size_t i = (size_t) fadeEnd; i < before.left.size(); ++i)
        {
            difference = std::max (difference, std::abs (before.left[i] - after.left[i]));
            peak = std::max (peak, std::abs (after.left[i]));
        }
        EXPECT_GT (difference, 0.05f * peak) << c.index;
        for (size_t i = 0; i < changed.left.size(); ++i)
        {
            const auto& reference = (int) i < changeBlock * blockSize ? before : after;
            if ((int) i >= changeBlock * blockSize && (int) i < fadeEnd)
                continue;
            ASSERT_EQ (changed.left[i], reference.left[i]) << c.index << " from " << c.startOn << " at " << i;
            ASSERT_EQ (changed.right[i], reference.right[i]) << c.index << " from " << c.startOn << " at " << i;
        }
        if (c.index == bypassSwitch && ! c.startOn)
        {
            for (size_t i = (size_t) fadeEnd; i < changed.left.size(); ++i)
                ASSERT_EQ (changed.left[i], sine ((int) i)) << "bypassed at " << i;
        }
    }
}

// The built bundle driven through the bare VST3 interfaces, the way hosts that wire inputs their
// own way call it: a mono track must sound as a stereo track given its signal on both sides,
// whatever number of channels the host passes for it.
#include "tests/support/RawVst3Instance.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <utility>
#include <vector>

using namespace Steinberg;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numBlocks = 100;

float track (int channel, int sample)
{
    // A burst of two tones that differ between the sides (through a restart halfway), then
    // silence for the tail.
    if (sample >= numBlocks * blockSize * 3 / 4)
        return 0.0f;
    const double frequency = channel == 0 ? 440.0 : 660.0;
    return 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * sample / sampleRate);
}

struct Rendered
{
    std::vector<float> left, right;
};

/** Renders the track's blocks [firstBlock, endBlock) through an instance; passedChannels is what
    the host puts on the input. */
Rendered render (RawInstance& instance, const std::vector<int>& passedChannels, int firstBlock = 0, int endBlock = numBlocks)
{
    Rendered result;
    std::vector<std::vector<float>> inputs (passedChannels.size(), std::vector<float> (blockSize));
    std::vector<float> left (blockSize), right (blockSize);
    for (int block = firstBlock; block < endBlock; ++block)
    {
        std::vector<float*> pointers;
        for (size_t c = 0; c < inputs.size(); ++c)
        {
            for (int i = 0; i < blockSize; ++i)
                inputs[c][(size_t) i] = passedChannels[c] < 0 ? 0.0f : track (passedChannels[c], block * blockSize + i);
            pointers.push_back (inputs[c].data());
        }
        instance.process (pointers, left.data(), right.data(), blockSize);
        result.left.insert (result.left.end(), left.begin(), left.end());
        result.right.insert (result.right.end(), right.begin(), right.end());
    }
    return result;
}

float peakDecibels (const std::vector<float>& samples)
{
    float peak = 0.0f;
    for (const float sample : samples)
        peak = std::max (peak, std::abs (sample));
    return juce::Decibels::gainToDecibels (peak, -400.0f);
}
} // namespace

TEST (Vst3InputWiring, EachChannelArrivesWhereItShouldWhateverTheHostsNameAndItsRestart)
{
    // What the host passes decides, whatever its name: on a mono input the first channel is the
    // track (on both sides), a second one passed beside it is ignored; on a stereo input two
    // channels are the two sides, and a single channel is the track on both. The same across a
    // restart by the buses alone or by the buses and the component, without a new arrangement.
    BundleModule module;
    ASSERT_NE (module.factory, nullptr);

    enum class Restart { none, byActivateBus, bySetActive };
    const auto restartName = [] (Restart restart)
    {
        return restart == Restart::none ? "no restart" : restart == Restart::byActivateBus ? "restarted by activateBus" : "restarted by activateBus + setActive";
    };
    // Half the track, a stop and the restart asked for, the other half.
    const auto renderThrough = [] (RawInstance& instance, Restart restart, const std::vector<int>& passed)
    {
        instance.start (sampleRate, blockSize);
        if (restart == Restart::none)
            return render (instance, passed, 0, numBlocks);
        auto output = render (instance, passed, 0, numBlocks / 2);
        instance.stop();
        instance.restart (restart == Restart::bySetActive);
        const auto rest = render (instance, passed, numBlocks / 2, numBlocks);
        output.left.insert (output.left.end(), rest.left.begin(), rest.left.end());
        output.right.insert (output.right.end(), rest.right.begin(), rest.right.end());
        return output;
    };

    // The reference: a host that arranges stereo and passes on each side what should arrive there.
    std::map<std::pair<Restart, std::vector<int>>, Rendered> references;
    const auto reference = [&] (Restart restart, const std::vector<int>& arriving) -> const Rendered&
    {
        auto found = references.find ({ restart, arriving });
        if (found == references.end())
        {
            RawInstance instance (*module.factory, "Reference Host");
            EXPECT_EQ (instance.arrange (Vst::SpeakerArr::kStereo), kResultTrue);
            found = references.emplace (std::make_pair (restart, arriving), renderThrough (instance, restart, arriving)).first;
        }
        return found->second;
    };

    struct Case
    {
        Vst::SpeakerArrangement arrangement;
        std::vector<int> passed;   // the track's channel on each input the host passes
        std::vector<int> arriving; // the track's channel that should arrive on each side
    };
    const Case cases[] = {
        { Vst::SpeakerArr::kMono, { 0 }, { 0, 0 } },
        { Vst::SpeakerArr::kMono, { 0, 1 }, { 0, 0 } },
        { Vst::SpeakerArr::kStereo, { 0, 1 }, { 0, 1 } },
        { Vst::SpeakerArr::kStereo, { 0 }, { 0, 0 } },
    };
    for (const auto* host : { "Ardour", "Other Host", "Mixbus" })
    {
        for (const auto restart : { Restart::none, Restart::byActivateBus, Restart::bySetActive })
        {
            for (const auto& c : cases)
            {
                const auto& expected = reference (restart, c.arriving);
                RawInstance instance (*module.factory, host);
                ASSERT_TRUE (instance.isReady());
                EXPECT_EQ (instance.arrange (c.arrangement), kResultTrue);
                const auto output = renderThrough (instance, restart, c.passed);
                const auto what = juce::String (host) + ", " + (c.arrangement == Vst::SpeakerArr::kMono ? "mono" : "stereo")
                                  + " arranged, " + juce::String ((int) c.passed.size()) + " passed, " + restartName (restart);
                std::cout << what << ": output peaks L " << peakDecibels (output.left) << " / R "
                          << peakDecibels (output.right) << " dBFS (reference " << peakDecibels (expected.left) << " / "
                          << peakDecibels (expected.right) << ")\n";
                EXPECT_GT (peakDecibels (expected.left), -12.0f) << what;
                EXPECT_EQ (output.left, expected.left) << what;
                EXPECT_EQ (output.right, expected.right) << what;
            }
        }
    }
}

TEST (Vst3InputWiring, AStereoTrackInArdourKeepsBothSides)
{
    BundleModule module;
    ASSERT_NE (module.factory, nullptr);

    RawInstance reference (*module.factory, "Reference Host");
    RawInstance ardour (*module.factory, "Ardour");
    ASSERT_TRUE (reference.isReady() && ardour.isReady());
    // Ardour first asks for a mono input (a track that was mono), then for stereo again once
    // both inputs are wired.
    for (auto* instance : { &reference, &ardour })
    {
        instance->arrange (Vst::SpeakerArr::kMono);
        instance->start (sampleRate, blockSize);
        instance->stop();
        EXPECT_EQ (instance->arrange (Vst::SpeakerArr::kStereo), kResultTrue);
        instance->start (sampleRate, blockSize);
    }
    const auto expected = render (reference, { 0, 1 });
    const auto output = render (ardour, { 0, 1 });
    EXPECT_EQ (output.left, expected.left);
    EXPECT_EQ (output.right, expected.right);
}

TEST (Vst3InputWiring, TheLastInputArrangementArdourSetsDecidesWhereEachChannelArrivesWhateverCameBefore)
{
    // Ardour passes both declared channels whatever it asked for. After a stereo request each
    // side arrives where it came in; after a mono request the first channel is the track, on both
    // sides, and the second is unwired. Whatever the order of the requests, whether the edit
    // controller came before them, and across a restart.
    BundleModule module;
    ASSERT_NE (module.factory, nullptr);

    using Passed = std::vector<int>;
    std::map<Passed, Rendered> references;
    auto reference = [&] (const Passed& passed) -> const Rendered&
    {
        auto found = references.find (passed);
        if (found == references.end())
        {
            RawInstance instance (*module.factory, "Reference Host");
            EXPECT_EQ (instance.arrange (Vst::SpeakerArr::kStereo), kResultTrue);
            instance.start (sampleRate, blockSize);
            found = references.emplace (passed, render (instance, passed)).first;
        }
        return found->second;
    };

    enum Step { mono, stereo, connect, start, stop };
    struct Order
    {
        const char* name;
        std::vector<Step> steps; // the controller connects at once unless a step connects it
        bool monoTrack;
    };
    const Order orders[] = {
        { "mono, then stereo", { mono, stereo, start }, false },
        { "stereo, then mono", { stereo, mono, start }, true },
        { "mono before the controller connects", { mono, connect, start }, true },
        { "stereo before the controller connects, then mono", { stereo, connect, mono, start }, true },
        { "mono, then stereo, restarted", { mono, stereo, start, stop, start }, false },
        { "stereo, then mono, restarted", { stereo, mono, start, stop, start }, true },
        { "mono, started, stereo, started again", { mono, start, stop, stereo, start }, false },
    };
    const Passed leftOnly { 0, -1 }, rightOnly { -1, 1 };

    for (const auto& order : orders)
    {
        for (const auto& passed : { leftOnly, rightOnly })
        {
            const bool connectsLater = std::find (order.steps.begin(), order.steps.end(), connect) != order.steps.end();
            RawInstance ardour (*module.factory, "Ardour", ! connectsLater);
            ASSERT_TRUE (ardour.isReady());
            for (const auto step : order.steps)
            {
                switch (step)
                {
                    case mono: ardour.arrange (Vst::SpeakerArr::kMono); break;
                    case stereo: ardour.arrange (Vst::SpeakerArr::kStereo); break;
                    case connect: ardour.connect(); break;
                    case start: ardour.start (sampleRate, blockSize); break;
                    case stop: ardour.stop(); break;
                }
            }
            const auto& expected = reference (order.monoTrack ? Passed { passed[0], passed[0] } : passed);
            const auto output = render (ardour, passed);
            const char* signal = passed == leftOnly ? "left only" : "right only";
            EXPECT_EQ (output.left, expected.left) << order.name << ", " << signal;
            EXPECT_EQ (output.right, expected.right) << order.name << ", " << signal;
            if (! order.monoTrack || passed == leftOnly)
            {
                EXPECT_GT (std::max (peakDecibels (output.left), peakDecibels (output.right)), -12.0f)
                    << order.name << ", " << signal << ": the signal must arrive";
            }
        }
    }
}

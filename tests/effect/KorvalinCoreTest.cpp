// The room reverb core inside the real product object, driven through its parameters.
#include "core/parameters/Parameter.h"
#include "core/parameters/ParameterManager.h"
#include "effect/Korvalin.h"
#include "effect/KorvalinCore.h"
#include "plugin/PluginAudioProcessor.h"
#include "tests/support/SignalMeasures.h"
#include "tests/support/TestDataFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <random>
#include <thread>
#include <vector>

namespace
{
constexpr int oneSecond = 44100;

struct Stereo
{
    std::vector<float> left, right;
};

constexpr double pi = 3.14159265358979323846;

Stereo impulse (int length, float height = 1.0f)
{
    Stereo signal { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };
    signal.left[0] = signal.right[0] = height;
    return signal;
}

/** The product as the host creates it, with a small damped room so that renders stay short. */
class KorvalinCoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useTemporaryDataFolders();
        processor = std::make_unique<PluginAudioProcessor>();
        setSmallRoom();
        // The default state turns the side low cut on; the cases below start from a plain mix.
        set (KorvalinCore::lowCutMid, 0.0f);
        set (KorvalinCore::lowCutSide, 0.0f);
        set (KorvalinCore::tiltActive, 0.0f);
        set (KorvalinCore::fx, 100.0f);
        processor->prepareToPlay (44100.0, 512);
    }

    void TearDown() override { processor.reset(); }

    Korvalin& plugin() { return static_cast<Korvalin&> (processor->getPlugin()); }
    KorvalinCore& core() { return *static_cast<KorvalinCore*> (plugin().getCore()); }
    Parameter& parameter (int index) { return *plugin().getParameterManager().getParameter (index); }
    void set (int index, float value) { parameter (index).setValue (value, true); }

    void setSmallRoom()
    {
        const std::pair<int, float> values[] = {
            { KorvalinCore::roomWidth, 6.0f }, { KorvalinCore::roomLength, 8.0f },
            { KorvalinCore::frontWallDamp, 30.0f }, { KorvalinCore::backWallDamp, 30.0f },
            { KorvalinCore::leftWallDamp, 40.0f }, { KorvalinCore::rightWallDamp, 40.0f },
            { KorvalinCore::mic1X, 2.5f }, { KorvalinCore::mic1Y, 2.0f },
            { KorvalinCore::mic2X, 3.5f }, { KorvalinCore::mic2Y, 2.0f },
            { KorvalinCore::speaker1X, 2.0f }, { KorvalinCore::speaker1Y, 6.5f },
            { KorvalinCore::speaker2X, 4.0f }, { KorvalinCore::speaker2Y, 6.5f },
            { KorvalinCore::lateLength, 40.0f },
        };
        for (auto [index, value] : values)
            set (index, value);
    }

    /** Renders the signal in host-sized blocks after snapping every glide (a prepare). */
    Stereo render (Stereo signal, double rate = 44100.0)
    {
        processor->prepareToPlay (rate, 512);
        const int length = (int) signal.left.size();
        juce::MidiBuffer midi;
        for (int start = 0; start < length; start += 512)
        {
            const int n = std::min (512, length - start);
            float* channels[] = { signal.left.data() + start, signal.right.data() + start };
            juce::AudioBuffer<float> buffer (channels, 2, n);
            processor->processBlock (buffer, midi);
        }
        return signal;
    }

    /** The host's audio thread: blocks of noise, back to back, until stop is set. */
    void renderNoiseUntil (const std::atomic<bool>& stop, int blockSize)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (5);
        while (! stop.load())
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, random.nextFloat() - 0.5f);
            processor->processBlock (buffer, midi);
        }
    }

    std::unique_ptr<PluginAudioProcessor> processor;
};
} // namespace

TEST_F (KorvalinCoreTest, AnImpulseGivesDirectSoundThenEarlyReflectionsThenADecayingTail)
{
    const auto out = render (impulse (oneSecond));

    // Speaker 1 to microphone 1 is about 4.5 m: 593 samples at 335 m/s.
    int first = 0;
    while (first < oneSecond && std::abs (out.left[(size_t) first]) < 1.0e-4f)
        ++first;
    EXPECT_NEAR (first, 4.53 / 335.0 * 44100.0, 40.0);

    const auto early = energy (out.left, first + 200, first + 4000);
    const auto middle = energy (out.left, oneSecond / 4, oneSecond / 2);
    const auto late = energy (out.left, oneSecond / 2, oneSecond);
    EXPECT_GT (early, 0.0);
    EXPECT_GT (middle, 0.0);
    EXPECT_GT (middle, late);
    EXPECT_GT (energy (out.right, 0, oneSecond), 0.0);
}

TEST_F (KorvalinCoreTest, TwoRebuildsFromTheSameValuesGiveIdenticalOutput)
{
    const auto first = render (impulse (oneSecond / 2));
    set (KorvalinCore::roomWidth, 9.0f);
    set (KorvalinCore::roomWidth, 6.0f);
    // A preset load with its nested model load clears the room's memory and the mix filters.
    auto& core = this->core();
    core.beginContentChange (0);
    core.beginContentChange (1);
    core.endContentChange (1);
    core.endContentChange (0);
    core.finishChanges(); // as the plug-in does after a load
    const auto second = render (impulse (oneSecond / 2));
    EXPECT_EQ (first.left, second.left);
    EXPECT_EQ (first.right, second.right);
}

TEST_F (KorvalinCoreTest, FxZeroGivesTheInputTimesTheOutputGain)
{
    set (KorvalinCore::fx, 0.0f);
    set (KorvalinCore::outputVolume, -6.0f);
    const auto gain = 4.0f * std::pow (parameter (KorvalinCore::outputVolume).getNormalisedValue(), 2.0f);

    Stereo tone { std::vector<float> (2000), std::vector<float> (2000) };
    for (size_t i = 0; i < tone.left.size(); ++i)
    {
        tone.left[i] = 0.5f * std::sin (0.03f * (float) i);
        tone.right[i] = 0.25f * std::cos (0.07f * (float) i);
    }
    const auto out = render (tone);
    for (size_t i = 0; i < tone.left.size(); ++i)
    {
        ASSERT_FLOAT_EQ (tone.left[i] * gain, out.left[i]) << i;
        ASSERT_FLOAT_EQ (tone.right[i] * gain, out.right[i]) << i;
    }
    EXPECT_NEAR (gain, 0.5f, 0.05f);
}

TEST_F (KorvalinCoreTest, SilenceInGivesExactlyZeroOut)
{
    const auto out = render (Stereo { std::vector<float> (oneSecond), std::vector<float> (oneSecond) });
    for (size_t i = 0; i < out.left.size(); ++i)
    {
        ASSERT_EQ (0.0f, out.left[i]);
        ASSERT_EQ (0.0f, out.right[i]);
    }
}

TEST_F (KorvalinCoreTest, MixParametersShapeTheOutputAsTheyShould)
{
    const auto reference = render (impulse (oneSecond / 2));
    const auto total = [] (const Stereo& s) { return energy (s.left, 0, oneSecond) + energy (s.right, 0, oneSecond); };
    // Energy of the sample-to-sample differences against the energy itself: rises with the highs.
    const auto brightness = [] (const Stereo& s)
    {
        double differences = 0.0, all = 0.0;
        for (size_t i = 1; i < s.left.size(); ++i)
        {
            const double d = (double) s.left[i] - s.left[i - 1];
            differences += d * d;
            all += (double) s.left[i] * s.left[i];
        }
        return differences / std::max (all, 1.0e-30);
    };

    struct Case
    {
        const char* what;
        std::function<void()> change;
        std::function<bool (const Stereo&)> holds;
    };

    const Case cases[] = {
        { "volumes at -inf leave silence",
          [&] { set (KorvalinCore::directVolume, -320.0f); set (KorvalinCore::earlyVolume, -320.0f); set (KorvalinCore::lateVolume, -320.0f); },
          [&] (const Stereo& s) { return total (s) < 1.0e-20; } },
        { "balances fully left leave the right channel silent",
          [&] { set (KorvalinCore::directBalance, -100.0f); set (KorvalinCore::earlyBalance, -100.0f); set (KorvalinCore::lateBalance, -100.0f); },
          [&] (const Stereo& s) { return energy (s.right, 0, oneSecond) < 1.0e-20 && energy (s.left, 0, oneSecond) > 0.0; } },
        { "mid/side turns identical microphones into a silent side",
          [&] {
              set (KorvalinCore::msMode, 1.0f);
              set (KorvalinCore::mic2X, 2.5f); set (KorvalinCore::mic2Angle, -30.0f); set (KorvalinCore::mic2Type, 1.0f);
              set (KorvalinCore::mic1Volume, 100.0f); set (KorvalinCore::mic2Volume, 0.0f);
          },
          // Side (microphone 2) muted: left and right both carry the mid alone.
          [&] (const Stereo& s) { return s.left == s.right && energy (s.left, 0, oneSecond) > 0.0; } },
        { "the low cut on mid and side takes the lows out",
          [&] { set (KorvalinCore::lowCutMid, 1.0f); set (KorvalinCore::lowCutSide, 1.0f); set (KorvalinCore::lowCutFrequency, 1000.0f); },
          [&] (const Stereo& s) { return total (s) < 0.9 * total (reference); } },
        { "a negative tilt slope darkens the sound",
          [&] { set (KorvalinCore::tiltActive, 1.0f); set (KorvalinCore::tiltSlope, -12.0f); },
          [&] (const Stereo& s) { return brightness (s) < 0.5 * brightness (reference); } },
        { "a positive tilt slope brightens the sound",
          [&] { set (KorvalinCore::tiltActive, 1.0f); set (KorvalinCore::tiltSlope, 12.0f); },
          [&] (const Stereo& s) { return brightness (s) > 1.3 * brightness (reference); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TearDown();
        SetUp();
        c.change();
        EXPECT_TRUE (c.holds (render (impulse (oneSecond / 2))));
    }
}

TEST_F (KorvalinCoreTest, ALoadIsHeardAsTheDryInputAndRebuildsTheRoomOnceAtItsEnd)
{
    auto& base = *plugin().getCore();
    base.beginContentChange (0);
    base.beginContentChange (1);
    set (KorvalinCore::roomWidth, 7.0f);
    const auto widthDuringLoad = core().getEngine().getRenderer().getBuiltGeometry().getPath (0).taps[1].delay;

    Stereo tone { std::vector<float> (300, 0.3f), std::vector<float> (300, -0.2f) };
    const auto during = [&] {
        auto copy = tone;
        juce::MidiBuffer midi;
        float* channels[] = { copy.left.data(), copy.right.data() };
        juce::AudioBuffer<float> buffer (channels, 2, 300);
        processor->processBlock (buffer, midi);
        return copy;
    }();
    EXPECT_EQ (tone.left, during.left);
    EXPECT_EQ (tone.right, during.right);

    base.endContentChange (1);
    base.endContentChange (0);
    core().finishChanges(); // as the plug-in does after a load
    EXPECT_NE (widthDuringLoad, core().getEngine().getRenderer().getBuiltGeometry().getPath (0).taps[1].delay);
}

TEST_F (KorvalinCoreTest, ParametersReachTheRoomInItsOwnUnits)
{
    const auto built = [this]() -> const korvalin::RoomGeometry& { return core().getEngine().getRenderer().getBuiltGeometry(); };

    // Where a placement faces, in degrees counter-clockwise from +x across the room's width (y
    // runs along the length, away from the front wall): it faces its internal angle plus pi.
    const auto facing = [] (double angle) { return (angle + pi) * 180.0 / pi; };

    // Samples by which a predelay moves the first sound of the part it delays; the other two
    // parts are silenced so the first sound is that part's.
    const auto shiftOf = [this] (int predelay, float seconds, std::initializer_list<int> silenced)
    {
        for (auto index : silenced)
            set (index, -320.0f);
        const auto firstSound = [this]
        {
            const auto out = render (impulse (oneSecond));
            int first = 0;
            while (first < oneSecond && std::abs (out.left[(size_t) first]) < 1.0e-6f)
                ++first;
            return first;
        };
        const auto without = firstSound();
        set (predelay, seconds);
        return (double) (firstSound() - without);
    };

    struct Case
    {
        const char* what;
        int index;
        float value;
        std::function<double()> measured;
        double expected;
        double period = 0.0; // angles compare modulo a full turn
    };

    const Case cases[] = {
        { "Predelay Early moves the early reflections by seconds at 44,100 Hz", KorvalinCore::predelayEarly, 0.0f,
          [&] { return shiftOf (KorvalinCore::predelayEarly, 0.05f, { KorvalinCore::directVolume, KorvalinCore::lateVolume }); }, 2205.0 },
        { "Predelay Late moves the late tail by seconds at 44,100 Hz", KorvalinCore::predelayLate, 0.0f,
          [&] { return shiftOf (KorvalinCore::predelayLate, 0.1f, { KorvalinCore::directVolume, KorvalinCore::earlyVolume }); }, 4410.0 },
        { "microphone 1 at 0 degrees faces along the length", KorvalinCore::mic1Angle, 0.0f,
          [&] { return facing (built().getMicrophone (0).placement.angle); }, 90.0, 360.0 },
        { "microphone 1 at 90 degrees faces the right wall", KorvalinCore::mic1Angle, 90.0f,
          [&] { return facing (built().getMicrophone (0).placement.angle); }, 0.0, 360.0 },
        { "microphone 2 at -45 degrees faces front left", KorvalinCore::mic2Angle, -45.0f,
          [&] { return facing (built().getMicrophone (1).placement.angle); }, 135.0, 360.0 },
        { "speaker 1 at 0 degrees faces the front wall", KorvalinCore::speaker1Angle, 0.0f,
          [&] { return facing (built().getSpeaker (0).angle); }, 270.0, 360.0 },
        { "speaker 1 at -30 degrees", KorvalinCore::speaker1Angle, -30.0f,
          [&] { return facing (built().getSpeaker (0).angle); }, 300.0, 360.0 },
        { "speaker 2 at 90 degrees faces the left wall", KorvalinCore::speaker2Angle, 90.0f,
          [&] { return facing (built().getSpeaker (1).angle); }, 180.0, 360.0 },
        { "Early Length is taken as it stands", KorvalinCore::earlyLength, 0.3f,
          [&] { return (double) built().getEarlyLength(); }, 0.3 },
        { "Late Length 3.9 is taken as 3 samples", KorvalinCore::lateLength, 3.9f,
          [&] { return (double) built().getLateLength(); }, 3.0 },
        { "Late Length 62.7 is taken as 62 samples", KorvalinCore::lateLength, 62.7f,
          [&] { return (double) built().getLateLength(); }, 62.0 },
        { "Late Length 500 is taken as 500 samples", KorvalinCore::lateLength, 500.0f,
          [&] { return (double) built().getLateLength(); }, 500.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TearDown();
        SetUp();
        set (c.index, c.value);
        const auto difference = c.measured() - c.expected;
        EXPECT_NEAR (c.period > 0.0 ? std::remainder (difference, c.period) : difference, 0.0, 1.0e-4);
    }
}

TEST_F (KorvalinCoreTest, TheWetSignalAtOtherHostRatesSoundsAsAt44100)
{
    // What sounds at a rate: when the direct sound arrives (in seconds, past the latency), how far
    // the early predelay moves the reflections, how loud a steady 1 kHz tone comes out of the
    // room, and how fast the late tail falls.
    struct Heard
    {
        double arrival, predelayShift, toneLeft, toneRight, lateFall;
    };

    const auto hear = [this] (double rate)
    {
        const auto samples = [rate] (double seconds) { return (int) std::lround (seconds * rate); };
        Heard heard {};

        // Values change after the host has prepared, as they do while a track plays.
        TearDown();
        SetUp();
        processor->prepareToPlay (rate, 512);
        set (KorvalinCore::earlyVolume, -320.0f);
        set (KorvalinCore::lateVolume, -320.0f);
        const auto latency = plugin().getLatencySamples();
        const auto direct = render (impulse (samples (0.1)), rate);
        heard.arrival = (peakPosition (direct.left) - latency) / rate;

        // The early reflections alone, without and with the predelay: their first sound moves by
        // the predelay in seconds. 20 ms are whole periods of every rate's conversion pattern.
        set (KorvalinCore::directVolume, -320.0f);
        set (KorvalinCore::earlyVolume, 0.0f);
        const auto firstSound = [&] (float predelay)
        {
            set (KorvalinCore::predelayEarly, predelay);
            const auto early = render (impulse (samples (0.1)), rate);
            int first = 0;
            while (first < (int) early.left.size() && std::abs (early.left[(size_t) first]) < 1.0e-6f)
                ++first;
            return first;
        };
        const auto without = firstSound (0.0f);
        heard.predelayShift = (firstSound (0.02f) - without) / rate;

        TearDown();
        SetUp();
        processor->prepareToPlay (rate, 512);
        set (KorvalinCore::predelayLate, 0.02f);
        set (KorvalinCore::mic2Volume, 25.0f); // so that swapped channels would show
        Stereo tone { std::vector<float> ((size_t) samples (1.0)), std::vector<float> ((size_t) samples (1.0)) };
        for (size_t i = 0; i < tone.left.size(); ++i)
        {
            tone.left[i] = 0.3f * (float) std::sin (2.0 * pi * 1000.0 * (double) i / rate);
            tone.right[i] = 0.05f * (float) std::cos (2.0 * pi * 1000.0 * (double) i / rate);
        }
        const auto out = render (tone, rate);
        const auto window = samples (0.4);
        heard.toneLeft = std::sqrt (energy (out.left, samples (0.6), samples (0.6) + window) / window);
        heard.toneRight = std::sqrt (energy (out.right, samples (0.6), samples (0.6) + window) / window);

        set (KorvalinCore::directVolume, -320.0f);
        set (KorvalinCore::earlyVolume, -320.0f);
        const auto late = render (impulse (samples (0.6), 0.5f), rate);
        heard.lateFall = 10.0 * std::log10 (energy (late.left, samples (0.1), samples (0.3))
                                            / energy (late.left, samples (0.3), samples (0.5)));
        return heard;
    };

    const auto reference = hear (44100.0);
    ASSERT_GT (reference.toneLeft, 0.01);
    ASSERT_GT (reference.lateFall, 3.0);
    EXPECT_NEAR (reference.predelayShift, 0.02, 1.0e-4);

    for (const double rate : { 22050.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        const auto heard = hear (rate);
        EXPECT_NEAR (heard.arrival, reference.arrival, 1.5 / rate + 1.0 / 44100.0);
        EXPECT_NEAR (heard.predelayShift, 0.02, 1.0e-4);
        EXPECT_NEAR (20.0 * std::log10 (heard.toneLeft / reference.toneLeft), 0.0, 0.5);
        EXPECT_NEAR (20.0 * std::log10 (heard.toneRight / reference.toneRight), 0.0, 0.5);
        EXPECT_NEAR (heard.lateFall, reference.lateFall, 1.0);
    }
}

TEST_F (KorvalinCoreTest, ThePlugInReportsTheCoresLatencyAndZeroBeforeTheCoreExists)
{
    for (auto [rate, latency] : { std::pair { 44100.0, 0 }, { 48000.0, 67 }, { 88200.0, 96 }, { 96000.0, 102 }, { 192000.0, 171 } })
    {
        processor->prepareToPlay (rate, 256);
        EXPECT_EQ (latency, plugin().getLatencySamples());
        EXPECT_EQ (latency, processor->getLatencySamples());
    }

    Korvalin uninitialised;
    EXPECT_EQ (nullptr, uninitialised.getCore());
    EXPECT_EQ (0, uninitialised.getLatencySamples());
}

TEST_F (KorvalinCoreTest, MetersFollowTheOutputAndFallBackToSilence)
{
    set (KorvalinCore::fx, 0.0f);

    // Meters fall by 1e-4 of their level per sample at 44,100 Hz, about 38.3 dB a second, and by
    // the same amount a second at every other rate.
    const auto fallPerSecond = 20.0 * std::log10 (std::pow (1.0 - 1.0e-4, 44100.0));
    for (const double rate : { 44100.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        const auto samples = [rate] (double seconds) { return (size_t) std::lround (seconds * rate); };
        const auto silence = [&] (double seconds) { return Stereo { std::vector<float> (samples (seconds)), std::vector<float> (samples (seconds)) }; };

        render (Stereo { std::vector<float> (512, 0.9f), std::vector<float> (512, 0.9f) }, rate);
        EXPECT_GT (core().getLeftMeterLevel(), 0.6f);

        // Past the latency, so only the fall is measured.
        render (silence (0.05), rate);
        const auto before = core().getLeftMeterLevel();
        render (silence (0.25), rate);
        EXPECT_NEAR (20.0 * std::log10 (core().getLeftMeterLevel() / before), 0.25 * fallPerSecond, 0.05);

        render (silence (2.0), rate);
        EXPECT_LT (core().getLeftMeterLevel(), 0.01f);
    }
}

// The meters take a whole block at once; they must read as the plain per-sample fall would, for
// blocks of any length (odd lengths leave samples outside the groups of four), loud samples anywhere
// in a block, quiet blocks, and values past the meter table's ends on either side.
TEST_F (KorvalinCoreTest, MetersReadAsThePerSampleFallForEveryBlockLength)
{
    set (KorvalinCore::fx, 0.0f);
    render (Stereo { std::vector<float> (512), std::vector<float> (512) }, 48000.0);

    const auto decay = 1.0 - 1.0e-4 * 44100.0 / 48000.0;
    double expected[2] = { 0.0, 0.0 };
    std::mt19937 random (3);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    juce::MidiBuffer midi;
    int block = 0;
    for (const int length : { 1, 3, 4, 5, 31, 32, 33, 64, 67, 130, 512, 7, 2, 1000 })
        for (const float size : { 0.005f, 0.3f, 2.5f, 0.0f })
        {
            SCOPED_TRACE (testing::Message() << "block " << block++ << " of " << length << ", size " << size);
            std::vector<float> left ((size_t) length), right ((size_t) length);
            for (int i = 0; i < length; ++i)
            {
                left[(size_t) i] = size * noise (random);
                right[(size_t) i] = 0.5f * size * noise (random);
            }
            right[0] = -size; // the loudest sample first, falling over the whole block

            float* channels[] = { left.data(), right.data() };
            juce::AudioBuffer<float> buffer (channels, 2, length);
            processor->processBlock (buffer, midi);

            for (int i = 0; i < length; ++i)
            {
                expected[0] = std::max (core().meterScale (left[(size_t) i]), expected[0]) * decay;
                expected[1] = std::max (core().meterScale (right[(size_t) i]), expected[1]) * decay;
            }
            ASSERT_NEAR (core().getLeftMeterLevel(), std::min (expected[0], 1.0), 1.0e-6);
            ASSERT_NEAR (core().getRightMeterLevel(), std::min (expected[1], 1.0), 1.0e-6);
        }
}

TEST_F (KorvalinCoreTest, WhileAudioRunsARoomChangeIsInPlaceWhenItReturnsWithoutMutingTheRoom)
{
    // The audio thread takes each new room in between its blocks; the change waits for that.
    std::atomic<bool> stop { false };
    std::thread audio ([&] { renderNoiseUntil (stop, 64); });

    for (const auto width : { 7.0f, 9.5f, 6.5f, 12.0f })
    {
        set (KorvalinCore::roomWidth, width);
        const juce::ScopedLock locked (plugin().getCoreLock());
        EXPECT_EQ ((double) width, core().getEngine().getRenderer().getBuiltGeometry().getRoom().width);
        EXPECT_FALSE (core().isSuspended());
    }

    stop = true;
    audio.join();
}

TEST_F (KorvalinCoreTest, LoadsRacingAudioBlocksLeaveTheRoomPlayingAsAfterAQuietLoad)
{
    // Two reverb models (the small room and a wider one) and a preset of the mix settings that
    // names no model (so no factory content nests a load of its own).
    Preset small, wide, captured, mix;
    plugin().capturePreset (&small, Korvalin::reverbModelSlot);
    plugin().capturePreset (&captured, 0);
    for (const auto& value : captured.getValues())
        if (value.index != Korvalin::reverbModelNameId)
            mix.addValue (value);
    set (KorvalinCore::roomWidth, 9.0f);
    set (KorvalinCore::lateLength, 60.0f);
    plugin().capturePreset (&wide, Korvalin::reverbModelSlot);

    const auto quietLoadsThenImpulse = [&]
    {
        plugin().loadPreset (&mix, 0, true, false);
        plugin().loadPreset (&small, Korvalin::reverbModelSlot, true, false);
        return render (impulse (oneSecond / 2));
    };
    const auto reference = quietLoadsThenImpulse();

    // Each load has its room in place and the output wet again when it returns, whatever block
    // the audio thread was in as the load opened and closed.
    std::atomic<bool> stop { false };
    std::thread audio ([&] { renderNoiseUntil (stop, 32); });

    for (int i = 0; i < 40; ++i)
    {
        const bool wider = (i & 1) == 0;
        plugin().loadPreset (wider ? &wide : &small, Korvalin::reverbModelSlot, true, false);
        plugin().loadPreset (&mix, 0, true, false);
        const juce::ScopedLock locked (plugin().getCoreLock());
        ASSERT_EQ (wider ? 9.0 : 6.0, core().getEngine().getRenderer().getBuiltGeometry().getRoom().width) << i;
        ASSERT_FALSE (core().isMuted()) << i;
        ASSERT_FALSE (core().isSuspended()) << i;
    }
    stop = true;
    audio.join();

    const auto after = quietLoadsThenImpulse();
    EXPECT_EQ (reference.left, after.left);
    EXPECT_EQ (reference.right, after.right);
}

TEST_F (KorvalinCoreTest, LoadsWhilePlayingLeaveNoLoneZeroSampleAtAnyRate)
{
    // A preset, a reverb model and a whole state, each loaded while a sine plays: the output cuts
    // to the dry input and back, but never drops a sample to zero between its neighbours (at rates
    // that pass the conversion, the room's output comes through a FIFO the audio thread reads).
    Preset model, captured, mix;
    plugin().capturePreset (&model, Korvalin::reverbModelSlot);
    plugin().capturePreset (&captured, 0);
    for (const auto& value : captured.getValues())
        if (value.index != Korvalin::reverbModelNameId)
            mix.addValue (value);
    juce::MemoryBlock state;
    processor->getStateInformation (state);

    const std::function<void()> loads[] = {
        [&] { plugin().loadPreset (&mix, 0, true, false); },
        [&] { plugin().loadPreset (&model, Korvalin::reverbModelSlot, true, false); },
        [&] { processor->setStateInformation (state.getData(), (int) state.getSize()); },
    };
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        processor->prepareToPlay (rate, 64);
        std::vector<float> played;
        played.reserve ((size_t) (rate * 60));
        std::atomic<bool> stop { false };
        std::thread audio ([&]
        {
            juce::AudioBuffer<float> buffer (2, 64);
            juce::MidiBuffer midi;
            for (long long n = 0; ! stop.load() && played.size() + 64 <= played.capacity();)
            {
                for (int i = 0; i < 64; ++i, ++n)
                    for (int channel = 0; channel < 2; ++channel)
                        buffer.setSample (channel, i, 0.25f * (float) std::sin (2.0 * pi * 441.0 / rate * (double) n));
                processor->processBlock (buffer, midi);
                played.insert (played.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 64);
            }
        });
        for (int i = 0; i < 30; ++i)
        {
            loads[i % 3]();
            std::this_thread::sleep_for (std::chrono::milliseconds (3));
        }
        stop = true;
        audio.join();

        int loneZeros = 0;
        for (size_t i = 1; i + 1 < played.size(); ++i)
            loneZeros += played[i] == 0.0f && std::abs (played[i - 1]) > 1.0e-3f && std::abs (played[i + 1]) > 1.0e-3f;
        EXPECT_EQ (loneZeros, 0) << "at " << rate << " Hz, over " << played.size() << " samples";
    }
}

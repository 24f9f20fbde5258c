/*
 * Checks how an effect turns a host's block into calls on its core. Most tests send a
 * ProcessContext through process() to a core that records instead of rendering, then compare its
 * log of renders and parameter changes with an exact sequence. Controllers reach parameters
 * through the MIDI control map, and the core hears of the changes in the same log, which is what
 * makes their order testable. The core exists only after initialize(); tests that leave it out see
 * the effect without one. The remaining tests cover bus layouts, meters, and the host's tempo and
 * position.
 */
#include "BinaryData.h"
#include "core/parameters/Parameter.h"
#include "effect/KorvalinParameterManager.h"
#include "effect/VorrandEffect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The fixture puts this parameter on controller 7 and the next one on controller 8, so "change 14"
// and "change 2" in the logs are their changes.
constexpr int fxIndex = 14;
constexpr int directBalanceIndex = 2;

// Writes down, in order, every stretch it renders and every parameter change it hears of.
class RecordingCore : public VorrandEffectCore
{
public:
    using VorrandEffectCore::VorrandEffectCore;

    void parameterChanged (Parameter& parameter) override
    {
        // Goes into the same log as the renders, so a test can tell whether a change came before
        // or after a stretch.
        log.push_back ("change " + std::to_string (parameter.index));
    }

    void processStereo (float* inL, float* inR, float* outL, float* outR, int numSamples, bool bypass) override
    {
        log.push_back ("render " + std::to_string (numSamples));
        // Silence is measured during the call, because the stretch keeps only pointers and the
        // buffer may hold something else by the time a test looks. Nothing is written to the
        // outputs.
        stretches.push_back ({ inL, inR, outL, outR, numSamples, bypass, isSilent (outR, numSamples) });
    }

    void processMono (float* samples, int numSamples, bool bypass) override
    {
        log.push_back ("mono " + std::to_string (numSamples));
        // One pointer stands for input and output, as mono renders in place. There is no right
        // side, so its pointers are null and its silence flag is just false.
        stretches.push_back ({ samples, nullptr, samples, nullptr, numSamples, bypass, false });
    }

    struct Stretch
    {
        // Point into the host's buffer and are there to be compared, which shows where a stretch
        // starts and whether it is rendered in place.
        float *inL, *inR, *outL, *outR;
        int numSamples;
        bool bypass;
        bool rightOutputSilent;
    };

    std::vector<std::string> log;
    std::vector<Stretch> stretches;

private:
    static bool isSilent (const float* samples, int count)
    {
        for (int i = 0; i < count; ++i)
            if (samples[i] != 0.0f)
                return false;
        return true;
    }
};

class TestEffect : public VorrandEffect
{
public:
    explicit TestEffect (bool monoToMono = true)
        : VorrandEffect (new KorvalinParameterManager (KorvalinResources::KorvalinParameters_xml,
                                                       KorvalinResources::KorvalinParameters_xmlSize)),
          allowsMonoToMono (monoToMono)
    {
    }

    bool supportsMonoToMono() override { return allowsMonoToMono; }
    // Comes into play through initialize(), not the constructor: an effect that was never
    // initialised has no core.
    VorrandEffectCore* createCore() override { return new RecordingCore (*this); }

    // Valid only after initialize(), and only while createCore() makes a RecordingCore; a subclass
    // that makes another core needs an accessor of its own.
    RecordingCore& recorder() { return *static_cast<RecordingCore*> (getEffectCore()); }

private:
    bool allowsMonoToMono;
};

juce::MidiMessage controller (int number, int value)
{
    return juce::MidiMessage::controllerEvent (1, number, value);
}

struct EffectProcessing : ::testing::Test
{
    EffectProcessing()
    {
        // What the framework's start-up does for the effect: hear every parameter, then make the core.
        effect.getParameterManager().addListenerToAll (&effect);
        effect.initialize();
        effect.getMidiControlMap().assign (parameter (fxIndex), 7);
        effect.getMidiControlMap().assign (parameter (directBalanceIndex), 8);
    }

    ~EffectProcessing() override
    {
        // The effect is a member and is destroyed after this body, so it is taken off the listener
        // lists while it and its parameters still exist.
        effect.getParameterManager().removeListenerFromAll (&effect);
    }

    Parameter* parameter (int index) { return effect.getParameterManager().getParameter (index); }

    void processBlock (int inputs, int outputs, bool bypassed = false)
    {
        context.buffer = &buffer;
        context.midi = &midi;
        context.numInputChannels = inputs;
        context.numOutputChannels = outputs;
        context.bypassed = bypassed;
        effect.process (context);
        // The buffer is reused, so without this the next block would send the same events again.
        // What the next block still receives has been carried over by the effect itself.
        midi.clear();
    }

    // Covers everything since the fixture was built, not just the last block, so expected lists
    // after a second block repeat the first block's entries.
    std::vector<std::string> log() { return effect.recorder().log; }

    TestEffect effect;
    juce::AudioBuffer<float> buffer { 2, 512 };
    juce::MidiBuffer midi;
    ProcessContext context;
};
} // namespace

TEST_F (EffectProcessing, controllersSplitTheBlockAndTakeEffectBeforeTheirSample)
{
    midi.addEvent (controller (7, 0), 0);
    midi.addEvent (controller (7, 127), 100);
    midi.addEvent (controller (8, 127), 100);
    processBlock (2, 2);

    // The event at 0 has nothing before it to render, so the log opens with its change. Both
    // events at 100 share one split and keep their order, and 512 - 100 = 412 samples remain.
    const std::vector<std::string> expected { "change 14", "render 100", "change 14", "change 2", "render 412" };
    EXPECT_EQ (log(), expected);
    EXPECT_FLOAT_EQ (parameter (fxIndex)->getNormalisedValue(), 1.0f);
    EXPECT_FLOAT_EQ (parameter (directBalanceIndex)->getValue(), 100.0f);

    // In place, and the second stretch starts where the first ended.
    const auto& stretches = effect.recorder().stretches;
    // Stops the test here if the count is wrong, since the lines below index into the list.
    ASSERT_EQ (stretches.size(), 2u);
    EXPECT_EQ (stretches[0].inL, buffer.getReadPointer (0));
    EXPECT_EQ (stretches[0].outR, buffer.getReadPointer (1));
    EXPECT_EQ (stretches[1].inL, buffer.getReadPointer (0) + 100);
    EXPECT_EQ (stretches[1].inR, buffer.getReadPointer (1) + 100);
    EXPECT_EQ (stretches[1].outL, stretches[1].inL);
    EXPECT_EQ (stretches[1].outR, stretches[1].inR);
}

TEST_F (EffectProcessing, aBlockWithoutMidiIsRenderedInOneCallWithItsBypassFlag)
{
    processBlock (2, 2, true);
    processBlock (2, 2, false);

    const auto& stretches = effect.recorder().stretches;
    ASSERT_EQ (stretches.size(), 2u);
    EXPECT_EQ (stretches[0].numSamples, 512);
    EXPECT_TRUE (stretches[0].bypass);
    EXPECT_FALSE (stretches[1].bypass);
}

TEST_F (EffectProcessing, anEventBeyondTheBlockArrivesInTheNextBlockShifted)
{
    midi.addEvent (controller (7, 0), 600);
    processBlock (2, 2);
    EXPECT_EQ (log(), (std::vector<std::string> { "render 512" }));

    processBlock (2, 2);
    // 600 - 512 = 88, so the second block renders 88 samples, applies the change and renders the
    // other 424. The first entry is the earlier block's.
    const std::vector<std::string> expected { "render 512", "render 88", "change 14", "render 424" };
    EXPECT_EQ (log(), expected);
}

TEST_F (EffectProcessing, prepareDropsEventsCarriedFromEarlierBlocks)
{
    midi.addEvent (controller (7, 0), 600);
    processBlock (2, 2);
    effect.prepare (false, false);
    processBlock (2, 2);

    EXPECT_EQ (log(), (std::vector<std::string> { "render 512", "render 512" }));
    // The dropped event carried value 0 and would have set the parameter to 0.0; 0.5 is where it
    // stood before.
    EXPECT_FLOAT_EQ (parameter (fxIndex)->getNormalisedValue(), 0.5f);
}

TEST_F (EffectProcessing, messagesOtherThanControllersAreDroppedAndAnUnmappedControllerChangesNothing)
{
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 10);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 9000), 20);
    const juce::uint8 sysEx[] = { 0x7d, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21 };
    midi.addEvent (juce::MidiMessage::createSysExMessage (sysEx, (int) sizeof (sysEx)), 25);
    midi.addEvent (controller (9, 100), 30); // a controller without a parameter
    processBlock (2, 2);

    // The messages at 10, 20 and 25 cause no split. Controller 9 does split the block at 30
    // although no parameter is assigned to it, hence 30 + 482 = 512 with no change between them.
    const std::vector<std::string> expected { "render 30", "render 482" };
    EXPECT_EQ (log(), expected);
}

TEST_F (EffectProcessing, aMonoInputFeedsBothSidesIntoAClearedRightOutput)
{
    buffer.clear();
    buffer.setSample (0, 0, 0.5f);
    buffer.setSample (1, 0, 9.0f); // left over from the host: the unused right channel
    // A second leftover deep in the block, so that clearing only the first samples would not pass.
    buffer.setSample (1, 300, 9.0f);
    processBlock (1, 2);

    const auto& stretches = effect.recorder().stretches;
    ASSERT_EQ (stretches.size(), 1u);
    EXPECT_EQ (stretches[0].inL, buffer.getReadPointer (0));
    EXPECT_EQ (stretches[0].inR, buffer.getReadPointer (0));
    EXPECT_EQ (stretches[0].outR, buffer.getReadPointer (1));
    // Recorded as the core was called, so the right output had been cleared before rendering and
    // not after it.
    EXPECT_TRUE (stretches[0].rightOutputSilent);
}

TEST_F (EffectProcessing, aMonoLayoutRendersMono)
{
    juce::AudioBuffer<float> mono (1, 64);
    context.buffer = &mono;
    context.midi = &midi;
    context.numInputChannels = 1;
    context.numOutputChannels = 1;
    midi.addEvent (controller (7, 127), 16);
    effect.process (context);

    // The mono path splits in the same way: 16 samples, the change, then 64 - 16 = 48.
    const std::vector<std::string> expected { "mono 16", "change 14", "mono 48" };
    EXPECT_EQ (log(), expected);
    EXPECT_EQ (effect.recorder().stretches[1].inL, mono.getReadPointer (0) + 16);
}

TEST_F (EffectProcessing, channelCountsBeyondTheBufferAreNeverTouched)
{
    // A host claiming stereo with a one-channel buffer, and one with no channels at all.
    juce::AudioBuffer<float> mono (1, 32);
    context.buffer = &mono;
    context.midi = &midi;
    // The claim stays at two in and two out for both calls; the buffer's own channel count decides
    // what is rendered.
    context.numInputChannels = 2;
    context.numOutputChannels = 2;
    effect.process (context);

    juce::AudioBuffer<float> none (0, 32);
    context.buffer = &none;
    midi.addEvent (controller (7, 0), 5);
    effect.process (context);

    // One channel gives a mono render despite the stereo claim. With no channels nothing is
    // rendered, yet the controller at 5 still reaches its parameter.
    EXPECT_EQ (log(), (std::vector<std::string> { "mono 32", "change 14" }));
}

TEST (EffectWithoutCore, passesAudioThroughAndStillAppliesControllers)
{
    // Not initialised on purpose: that is what leaves the effect without a core. The control map
    // and the parameters work all the same.
    TestEffect effect;
    auto& fx = *effect.getParameterManager().getParameter (fxIndex);
    effect.getMidiControlMap().assign (&fx, 7);

    juce::AudioBuffer<float> buffer (2, 128);
    buffer.clear();
    buffer.setSample (0, 5, 0.25f);
    buffer.setSample (1, 5, 0.75f); // cleared: the input is mono
    juce::MidiBuffer midi;
    midi.addEvent (controller (7, 0), 64);

    ProcessContext context { &buffer, &midi, 1, 2, nullptr, false };
    effect.process (context);

    EXPECT_EQ (effect.getCore(), nullptr);
    EXPECT_FLOAT_EQ (buffer.getSample (0, 5), 0.25f);
    EXPECT_FLOAT_EQ (buffer.getSample (1, 5), 0.0f);
    EXPECT_FLOAT_EQ (fx.getNormalisedValue(), 0.0f);
}

TEST (EffectLayouts, monoOrStereoInWithStereoOutAndMonoToMonoOnlyWhenAllowed)
{
    using Set = juce::AudioChannelSet;
    // An empty optional adds no bus at all, while Set::disabled() adds a bus without channels.
    // Both occur in the cases and both are refused.
    auto layout = [] (std::optional<Set> in, std::optional<Set> out)
    {
        juce::AudioProcessor::BusesLayout l;
        if (in)
            l.inputBuses.add (*in);
        if (out)
            l.outputBuses.add (*out);
        return l;
    };

    // The two answers are those of an effect that allows mono to mono and of one that does not;
    // they differ only in the mono to mono row.
    struct Case { std::optional<Set> in, out; bool lineAnswer, monoRefusingAnswer; };
    const Case cases[] = {
        { Set::mono(), Set::stereo(), true, true },
        { Set::stereo(), Set::stereo(), true, true },
        { Set::mono(), Set::mono(), true, false },
        { std::nullopt, Set::stereo(), false, false },
        { Set::disabled(), Set::stereo(), false, false },
        { Set::stereo(), Set::mono(), false, false },
        { Set::stereo(), std::nullopt, false, false },
        { Set::create5point1(), Set::stereo(), false, false },
        { Set::stereo(), Set::quadraphonic(), false, false },
    };

    TestEffect line (true), monoRefusing (false);
    for (const auto& c : cases)
    {
        const auto l = layout (c.in, c.out);
        const auto description = (c.in ? c.in->getDescription() : juce::String ("none")) + " -> "
                                 + (c.out ? c.out->getDescription() : juce::String ("none"));
        EXPECT_EQ (line.isBusesLayoutSupported (l), c.lineAnswer) << description;
        EXPECT_EQ (monoRefusing.isBusesLayoutSupported (l), c.monoRefusingAnswer) << description;
    }
}

TEST (EffectMeters, meterScaleMapsDecibelsLinearlyAndClampsAtTheTableEnds)
{
    TestEffect effect;
    // Made directly from the base class, without initialize(), as the scale needs no running
    // effect. It is declared after the effect it refers to and so is destroyed first.
    VorrandEffectCore core (effect);

    struct Case { double sample; double position; };
    // The position is dB / 30 + 0.8, limited to 0..1, so -24 dB gives 0 and +6 dB gives 1. For 0.5
    // that is -6.02 / 30 + 0.8, about 0.6; for 0.05 it is -26.02 / 30 + 0.8, below zero and so 0.
    // Beyond the table the nearest end entry counts, which is why 5.0 and 1.0e30 land on the same
    // position, and not a number reads as 0.
    const Case cases[] = {
        { 0.0, 0.0 },
        { 1.0, 0.8 },
        { -1.0, 0.8 },
        { 0.5, 20.0 * std::log10 (0.5) / 30.0 + 0.8 },
        { 0.05, 0.0 },                                  // below -24 dB
        { 5.0, 20.0 * std::log10 (1.99) / 30.0 + 0.8 }, // the last entry
        { -5.0, 1.0 },                                  // the first entry, -2, clamped from +6.02 dB
        { 1.0e30, 20.0 * std::log10 (1.99) / 30.0 + 0.8 },
        { std::nan (""), 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (core.meterScale (c.sample), c.position, 1.0e-9) << c.sample;
}

TEST (EffectMeters, meterLevelsAreClampedToTheUnitRange)
{
    TestEffect effect;
    VorrandEffectCore core (effect);
    EXPECT_EQ (core.getLeftMeterLevel(), 0.0f);

    core.setMeterLevels (1.5f, -0.2f);
    EXPECT_EQ (core.getLeftMeterLevel(), 1.0f);
    EXPECT_EQ (core.getRightMeterLevel(), 0.0f);

    // Not a number on one side becomes 0 there and leaves the other side's level alone.
    core.setMeterLevels (0.25f, std::nanf (""));
    EXPECT_EQ (core.getLeftMeterLevel(), 0.25f);
    EXPECT_EQ (core.getRightMeterLevel(), 0.0f);
}

namespace
{
class FixedPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        // An empty result is how a play head tells that it has no position to give.
        if (! answers)
            return {};
        PositionInfo info;
        info.setBpm (bpm);
        info.setPpqPosition (ppq);
        info.setIsPlaying (playing);
        return info;
    }

    bool answers = true;
    double bpm = 90.0;
    double ppq = 12.5;
    bool playing = true;
};

class TempoCore : public VorrandEffectCore
{
public:
    using VorrandEffectCore::VorrandEffectCore;
    // Notes each call, repeated values included, whereas hostTempoChanged() below is expected only
    // when the tempo differs from the last one.
    void setHostTempo (double tempo) override { tempos.push_back (tempo); }
    void setHostPosition (double position) override { positions.push_back (position); }

    std::vector<double> tempos, positions;
};

class TempoFollowingEffect : public TestEffect
{
public:
    // Opts in to the host's position; TestEffect keeps the default, which the end of the test
    // relies on.
    bool needsHostPosition() override { return true; }
    VorrandEffectCore* createCore() override { return new TempoCore (*this); }
    void hostTempoChanged (float newTempo, float oldTempo) override { changes.push_back ({ newTempo, oldTempo }); }

    TempoCore& tempoCore() { return *static_cast<TempoCore*> (getEffectCore()); }
    std::vector<std::pair<float, float>> changes;
};
} // namespace

TEST (EffectHostPosition, tempoAndPositionReachTheCoreOnlyForEffectsThatAskForThem)
{
    TempoFollowingEffect effect;
    effect.initialize();
    FixedPlayHead playHead;
    juce::AudioBuffer<float> buffer (2, 16);
    juce::MidiBuffer midi;
    ProcessContext context { &buffer, &midi, 2, 2, &playHead, false };

    // The tempo that holds until a host has given one, and thus the old value in the first change.
    EXPECT_EQ (effect.getHostTempo(), 120.0f);
    effect.process (context);
    effect.process (context); // same tempo: no second change
    playHead.playing = false;
    playHead.bpm = 140.0;
    effect.process (context); // stopped: tempo only
    playHead.answers = false;
    effect.process (context); // no position: nothing

    EXPECT_EQ (effect.getHostTempo(), 140.0f);
    const std::vector<std::pair<float, float>> changes { { 90.0f, 120.0f }, { 140.0f, 90.0f } };
    EXPECT_EQ (effect.changes, changes);
    // Three of the four blocks had an answer from the play head, so three tempos arrive. The third
    // was stopped, which leaves two positions.
    EXPECT_EQ (effect.tempoCore().tempos, (std::vector<double> { 90.0, 90.0, 140.0 }));
    EXPECT_EQ (effect.tempoCore().positions, (std::vector<double> { 12.5, 12.5 }));

    // The product line's default never asks the host.
    TestEffect plain;
    plain.initialize();
    // The play head must answer again, with its 140 still set, or a tempo that stays at 120 would
    // prove nothing.
    playHead.answers = true;
    plain.process (context);
    EXPECT_EQ (plain.getHostTempo(), 120.0f);
}

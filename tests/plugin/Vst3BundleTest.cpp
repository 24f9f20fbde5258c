// The built bundle, loaded through JUCE's VST3 hosting exactly as a host loads it.
#include "tests/support/MessagePump.h"
#include "tests/support/Vst3TestHost.h"

#include <gtest/gtest.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
// The position in this array is the host parameter index used by every test here: entry 3 is
// "Direct Volume", entry 14 is "FX" and entry 15 is "Output Volume". Reordering it also
// invalidates the bare indices 8, 11 and 12 that stand for the three on/off parameters.
const char* const expectedHostParameterNames[] = {
    "Predelay Early", "Predelay Late", "Direct Balance", "Direct Volume", "Early Balance", "Early Volume",
    "Late Balance", "Late Volume", "Tilt EQ Active", "Tilt EQ Freq", "Tilt EQ Slope", "Low Cut Mid",
    "Low Cut Side", "Low Cut Freq", "FX", "Output Volume",
};
// Loop bound for the name, identifier and awkward-position tables, so those must keep exactly this
// many entries. Bypass is not counted; it is expected right after these.
constexpr int numMixParameters = 16;

class Vst3BundleTest : public ::testing::Test
{
protected:
    // A fatal assertion here makes GoogleTest skip the test body, so tests can use the instance
    // without a null check. TearDown still runs, and resetting an empty pointer does nothing.
    void SetUp() override
    {
        juce::String error;
        instance = loadBuiltBundle (48000.0, 512, error);
        ASSERT_NE (instance, nullptr) << error;
    }

    void TearDown() override
    {
        instance.reset();
        // Pumping after the instance is gone lets messages queued during its destruction be
        // handled before the next test loads the bundle again.
        pumpMessageLoop (20);
    }

    // Relies on the mix parameters coming first in the host's list, which the automation test
    // confirms. An index out of range yields a null pointer from JUCE's array, so callers stay
    // below the parameter count.
    juce::AudioProcessorParameter* hostParameter (int index) const
    {
        return instance->getParameters()[index];
    }

    // Processes blocks with a sine on its own thread until stopped, checking every output sample.
    struct AudioRunner
    {
        // The thread starts processing inside this constructor, so the plug-in must already be
        // prepared, with a block size of at least maximumBlock. The default matches the 512 the
        // callers pass to prepareToPlay.
        explicit AudioRunner (juce::AudioPluginInstance& pluginToRun, int maximumBlock = 512)
            : plugin (pluginToRun), thread ([this, maximumBlock] { run (maximumBlock); })
        {
        }

        // Stopping and joining here means the thread has left processBlock once the runner goes
        // out of scope. The runner must therefore end before the instance is released or reset.
        ~AudioRunner()
        {
            stop.store (true);
            thread.join();
        }

        void run (int maximumBlock)
        {
            juce::AudioBuffer<float> buffer (2, maximumBlock);
            juce::MidiBuffer midi;
            // The fixed seed repeats the same sequence of block sizes on each run.
            juce::Random random (7);
            while (! stop.load())
            {
                // nextInt excludes its bound, so adding 1 gives sizes from 1 to maximumBlock
                // inclusive: never an empty block and never one above the prepared size.
                const int size = 1 + random.nextInt (maximumBlock);
                // The last argument avoids reallocation: the buffer was created at the maximum
                // size, so smaller blocks reuse that memory. Old contents are not kept, which is
                // fine because each sample is written next.
                buffer.setSize (2, size, false, false, true);
                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < size; ++i)
                        buffer.setSample (channel, i, 0.5f * std::sin (0.01f * (float) (i + channel)));
                plugin.processBlock (buffer, midi);
                // Failures are counted rather than asserted, so the loop keeps running and the
                // test's own thread judges the total.
                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < size; ++i)
                        if (! std::isfinite (buffer.getSample (channel, i)))
                            badSamples.fetch_add (1);
                // Counted only after the output has been checked, so a test that waits for a
                // number of blocks knows that their samples are already included in badSamples.
                blocks.fetch_add (1);
            }
        }

        juce::AudioPluginInstance& plugin;
        std::atomic<bool> stop { false };
        std::atomic<int> blocks { 0 };
        std::atomic<int> badSamples { 0 };
        // Must stay the last member: members are initialised in declaration order, and the thread
        // reads the flag and counters as soon as it starts.
        std::thread thread;
    };

    std::unique_ptr<juce::AudioPluginInstance> instance;
};

// JUCE's plain setValue does not call listeners, so anything counted here came from a notification
// and not from the test's own write. The counter is atomic because a notification may arrive on
// another thread.
struct ValueChangeCounter : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override { changes.fetch_add (1); }
    void parameterGestureChanged (int, bool) override {}
    std::atomic<int> changes { 0 };
};
} // namespace

TEST_F (Vst3BundleTest, TheBundleDescribesAReverbEffectThatTakesMidi)
{
    const auto description = instance->getPluginDescription();
    EXPECT_EQ (description.name, "Korvalin");
    EXPECT_EQ (description.manufacturerName, "Zunt Group");
    EXPECT_EQ (description.category, "Fx|Reverb");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_GT (instance->getTailLengthSeconds(), 0.0) << "a reverb rings on after its input";
    // With zero latency reported, a host applies no delay compensation to this plug-in.
    EXPECT_EQ (instance->getLatencySamples(), 0);
}

TEST_F (Vst3BundleTest, TheHostAutomatesTheSixteenMixParametersInIdentifierOrderPlusBypass)
{
    // JUCE adds non-automatable parameters that carry MIDI controllers into the plug-in (VST3 has no
    // controller events); every automatable one must be ours.
    juce::Array<juce::AudioProcessorParameter*> automatable;
    for (auto* parameter : instance->getParameters())
    {
        if (parameter->isAutomatable())
            automatable.add (parameter);
        else
            EXPECT_TRUE (parameter->getName (100).startsWith ("MIDI CC")) << parameter->getName (100);
    }

    // Fatal, because the loop and the bypass check below index the array up to this size.
    ASSERT_EQ (automatable.size(), numMixParameters + 1);
    for (int i = 0; i < numMixParameters; ++i)
    {
        EXPECT_EQ (automatable[i]->getName (100), expectedHostParameterNames[i]) << "host parameter " << i;
        // Being the i-th automatable parameter is not enough: its index in the full list must be i
        // too, so no MIDI controller parameter may sit before or between these. hostParameter
        // depends on that.
        EXPECT_EQ (automatable[i]->getParameterIndex(), i);
    }
    EXPECT_EQ (instance->getBypassParameter(), automatable[numMixParameters]);
}

TEST_F (Vst3BundleTest, VST3ParameterIdsStayWhatHostsBoundAutomationTo)
{
    // Hosts store automation under these numbers; changing them breaks every saved project.
    const juce::String expected[] = { "48", "49", "50", "51", "52", "53", "54", "55", "56", "57",
                                      "1567", "1568", "1569", "1570", "1571", "1572" };
    for (int i = 0; i < numMixParameters; ++i)
    {
        // Only JUCE's hosted parameter type exposes the identifier, hence the cast; a parameter of
        // another type gives null and ends the test.
        auto* parameter = dynamic_cast<juce::HostedAudioProcessorParameter*> (hostParameter (i));
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterID(), expected[i]) << expectedHostParameterNames[i];
    }
}

TEST_F (Vst3BundleTest, HostParametersReportValuesDefaultsAndDisplayTextsOfTheMixParameters)
{
    // A new instance starts from the built-in default state, whose "FX" is 26.8 %.
    auto* fx = hostParameter (14);
    EXPECT_NEAR (fx->getValue(), 0.268f, 1.0e-6f);
    EXPECT_NEAR (fx->getDefaultValue(), 0.268f, 1.0e-6f);

    fx->setValue (0.25f);
    // Gives the write time to travel between the host side and the plug-in before value and text
    // are read back.
    pumpMessageLoop (20);
    EXPECT_NEAR (fx->getValue(), 0.25f, 1.0e-6f);
    // The text puts the dry share first: a value of 0.25 is 25 % wet, leaving 75 % dry.
    EXPECT_EQ (fx->getCurrentValueAsText(), "75/25% (Dry/Wet)");
}

TEST_F (Vst3BundleTest, AHostWriteIsNotEchoedBackToTheHost)
{
    ValueChangeCounter counter;
    auto* outputVolume = hostParameter (15);
    outputVolume->addListener (&counter);

    outputVolume->setValue (0.3f);
    // An echo would come later through the message loop, so the count means something only after
    // pumping for a while.
    pumpMessageLoop (100);

    EXPECT_EQ (counter.changes.load(), 0);
    EXPECT_NEAR (outputVolume->getValue(), 0.3f, 1.0e-6f);
    // The counter lives on the stack and the parameter outlives it, so it has to be unregistered
    // before the test returns.
    outputVolume->removeListener (&counter);
}

TEST_F (Vst3BundleTest, BlocksOfAnySizeAtAnyRateComeBackFinite)
{
    for (double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        // Prepared once per rate for the largest size in the list below; the smaller blocks then
        // run without preparing again, so the reverb's state carries over from one size to the
        // next.
        instance->prepareToPlay (rate, 8192);
        juce::AudioBuffer<float> buffer (2, 8192);
        juce::MidiBuffer midi;

        // The sizes jump up and down on purpose: 8192 is followed by 3, so a tiny block comes
        // right after the largest.
        for (int size : { 1, 2, 7, 64, 511, 8192, 3, 1024 })
        {
            buffer.setSize (2, size, false, false, true);
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < size; ++i)
                    buffer.setSample (channel, i, i % 2 == 0 ? 0.25f : -0.25f);

            instance->processBlock (buffer, midi);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < size; ++i)
                {
                    const float sample = buffer.getSample (channel, i);
                    ASSERT_TRUE (std::isfinite (sample)) << "rate " << rate << " size " << size;
                    // An exact zero is classed as FP_ZERO and passes; only values too small for a
                    // normal float fail, since arithmetic on them can be very slow on common
                    // processors.
                    ASSERT_NE (FP_SUBNORMAL, std::fpclassify (sample)) << "denormal output at rate " << rate << ", block size " << size;
                }
        }
        instance->releaseResources();
    }
}

TEST_F (Vst3BundleTest, AbsurdRatesAndBlockSizesDoNotBreakThePlugIn)
{
    // The host side allocates for the block size itself, so only the rate can be truly absurd here.
    for (auto [rate, size] : { std::pair { 0.0, 0 }, { -44100.0, 1 }, { 1.0e12, 4096 }, { 1.0, 1 } })
    {
        instance->prepareToPlay (rate, size);
        instance->releaseResources();
    }

    // After the absurd settings an ordinary preparation must still give a working instance, shown
    // by one silent block; no audio is processed under the absurd settings themselves.
    instance->prepareToPlay (44100.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    instance->processBlock (buffer, midi);
    EXPECT_TRUE (std::isfinite (buffer.getSample (0, 0)));
}

TEST_F (Vst3BundleTest, TheProgramListHoldsOneNamedProgram)
{
    // JUCE's host side shows programs only when there are several, so ask the component directly.
    struct ComponentFinder : juce::ExtensionsVisitor
    {
        // JUCE calls this during getExtensions when the instance is a VST3 plug-in; otherwise the
        // pointer stays null and the assertion below ends the test. The pointer is only borrowed,
        // so it is not released.
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } finder;
    instance->getExtensions (finder);
    auto* component = finder.component;
    ASSERT_NE (component, nullptr);

    Steinberg::Vst::IUnitInfo* units = nullptr;
    // On success queryInterface hands over a counted reference, which the release at the end of
    // the test gives back.
    ASSERT_EQ (component->queryInterface (Steinberg::Vst::IUnitInfo::iid, reinterpret_cast<void**> (&units)),
               Steinberg::kResultOk);
    ASSERT_NE (units, nullptr);

    ASSERT_EQ (units->getProgramListCount(), 1);
    Steinberg::Vst::ProgramListInfo list {};
    ASSERT_EQ (units->getProgramListInfo (0, list), Steinberg::kResultOk);
    EXPECT_EQ (list.programCount, 1);

    // Starts zeroed, so a non-zero first character can only have been written by getProgramName.
    // The list must be read first because its id is needed for that call.
    Steinberg::Vst::String128 name {};
    ASSERT_EQ (units->getProgramName (list.id, 0, name), Steinberg::kResultOk);
    EXPECT_NE (name[0], 0);
    units->release();
}

TEST_F (Vst3BundleTest, StateRestoresTheParameterValuesItSaved)
{
    hostParameter (3)->setValue (0.2f);
    hostParameter (14)->setValue (0.9f);
    pumpMessageLoop (20);

    juce::MemoryBlock saved;
    instance->getStateInformation (saved);
    ASSERT_GT (saved.getSize(), 8u);

    // Moves both parameters well away from the saved 0.2 and 0.9, so a restore that did nothing
    // could not pass.
    hostParameter (3)->setValue (0.7f);
    hostParameter (14)->setValue (0.1f);
    pumpMessageLoop (20);

    instance->setStateInformation (saved.getData(), (int) saved.getSize());
    pumpMessageLoop (50);

    EXPECT_NEAR (hostParameter (3)->getValue(), 0.2f, 1.0e-4f);
    EXPECT_NEAR (hostParameter (14)->getValue(), 0.9f, 1.0e-4f);
}

TEST_F (Vst3BundleTest, OnOffParametersAreSteppedForTheHostAndTheOthersContinuous)
{
    for (int i = 0; i < numMixParameters; ++i)
    {
        auto* parameter = hostParameter (i);
        // These are "Tilt EQ Active", "Low Cut Mid" and "Low Cut Side". They report two steps,
        // while the continuous ones report JUCE's default step count.
        const bool onOff = i == 8 || i == 11 || i == 12;
        EXPECT_EQ (parameter->isDiscrete(), onOff) << expectedHostParameterNames[i];
        EXPECT_EQ (parameter->getNumSteps(), onOff ? 2 : juce::AudioProcessor::getDefaultNumParameterSteps())
            << expectedHostParameterNames[i];
    }
}

TEST_F (Vst3BundleTest, AHostThatWritesBetweenTheStepsReadsBackTheStepThePluginHolds)
{
    // A host may write any value to a stepped parameter; it must then read the step in force,
    // also where the write leaves the step unchanged and after a state restore. It hears every
    // step on its own thread, where VST3 wants edits, whether or not an editor is open.
    struct HostThreadWatch : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { hear(); }
        void parameterGestureChanged (int, bool) override { hear(); }
        void hear()
        {
            heard.fetch_add (1);
            if (std::this_thread::get_id() != hostThread)
                elsewhere.fetch_add (1);
        }
        // Taken when the watch is constructed, so the thread running the test counts as the host's
        // thread.
        const std::thread::id hostThread = std::this_thread::get_id();
        std::atomic<int> heard { 0 }, elsewhere { 0 };
    } watch;
    for (const int index : { 8, 11, 12 })
        hostParameter (index)->addListener (&watch);

    struct Write { int index; float value; float step; };
    // Steps switch at the midpoint: 0.4999 reads 0 and 0.5 reads 1. Writing 0.6071 twice covers a
    // write that leaves the step at 1 and must still read 1, not 0.6071. The table leaves the
    // three parameters at 0, 1 and 1, which the checks after the restore expect.
    const Write writes[] = {
        { 8, 0.6071f, 1.0f }, { 8, 0.6071f, 1.0f }, { 8, 0.4999f, 0.0f }, { 8, 0.0001f, 0.0f },
        { 11, 0.5f, 1.0f },   { 11, 0.93f, 1.0f },  { 12, 0.3f, 0.0f },   { 12, 0.75f, 1.0f },
    };
    for (const auto& write : writes)
    {
        hostParameter (write.index)->setValue (write.value);
        // The correction arrives through the message loop, so this polls for the step instead of
        // reading once. Exact comparison is fine because a step is exactly 0 or 1.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return hostParameter (write.index)->getValue() == write.step; }))
            << expectedHostParameterNames[write.index] << " written " << write.value << " reads "
            << hostParameter (write.index)->getValue();
        // The step still holds after the host's next parameter flushes (60 times a second).
        pumpMessageLoop (50);
        EXPECT_EQ (hostParameter (write.index)->getValue(), write.step) << expectedHostParameterNames[write.index];
    }

    juce::MemoryBlock state;
    instance->getStateInformation (state);
    for (const int index : { 8, 11, 12 })
        hostParameter (index)->setValue (0.37f);
    instance->setStateInformation (state.getData(), (int) state.getSize());
    pumpMessageLoop (20);

    EXPECT_EQ (hostParameter (8)->getValue(), 0.0f);
    EXPECT_EQ (hostParameter (11)->getValue(), 1.0f);
    EXPECT_EQ (hostParameter (12)->getValue(), 1.0f);

    for (const int index : { 8, 11, 12 })
        hostParameter (index)->removeListener (&watch);
    // Proves that the watch was called at all; without it, zero calls on other threads could
    // simply mean that no calls came.
    EXPECT_GT (watch.heard.load(), 0);
    EXPECT_EQ (watch.elsewhere.load(), 0) << "the host heard a value on a thread of the plug-in's own";
}

TEST_F (Vst3BundleTest, AHostThatLoadsAStateOnTheThreadItProcessesOnHearsNoEchoOfTheStatesValues)
{
    // An offline renderer or a validator processes and loads states on one thread. A state's
    // values reach the host through its own reading of them, never back as edits of the plug-in's
    // (the toolkit keeps them from echoing only while the state loads, so the plug-in must answer
    // there at once, as on any host thread, and not later as it answers an audio thread).
    instance->prepareToPlay (44100.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    // Runs on the calling thread, the same one that loads the states, which is the situation under
    // test.
    const auto processSome = [&]
    {
        for (int block = 0; block < 4; ++block)
        {
            buffer.clear();
            instance->processBlock (buffer, midi);
        }
    };
    processSome();

    juce::MemoryBlock original;
    instance->getStateInformation (original);
    // Even indices get 0.2 and odd ones 0.8; the check on parameter 0 at the end relies on this.
    for (int index = 0; index < numMixParameters; ++index)
        hostParameter (index)->setValue (index % 2 == 0 ? 0.2f : 0.8f);
    processSome();
    pumpMessageLoop (50);
    juce::MemoryBlock changed;
    instance->getStateInformation (changed);

    // Calls on the host's own thread are ignored, since the host's reading of a loaded state may
    // legitimately notify there. Only calls from other threads count.
    struct PluginThreadWatch : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { hear(); }
        void parameterGestureChanged (int, bool) override { hear(); }
        void hear()
        {
            if (std::this_thread::get_id() != hostThread)
                elsewhere.fetch_add (1);
        }
        const std::thread::id hostThread = std::this_thread::get_id();
        std::atomic<int> elsewhere { 0 };
    } watch;
    for (int index = 0; index < numMixParameters; ++index)
        hostParameter (index)->addListener (&watch);

    // Ends on the changed state after passing through the original one, so the last load has to
    // move the values, and parameter 0 must finish at 0.2. Audio runs directly before and after
    // each load, and the long pump gives a late echo time to show.
    for (const auto* state : { &changed, &original, &changed })
    {
        processSome();
        instance->setStateInformation (state->getData(), (int) state->getSize());
        processSome();
        pumpMessageLoop (100);
    }
    EXPECT_NEAR (hostParameter (0)->getValue(), 0.2f, 1.0e-3f) << "the last state's value did not stick";

    for (int index = 0; index < numMixParameters; ++index)
        hostParameter (index)->removeListener (&watch);
    instance->releaseResources();
    EXPECT_EQ (watch.elsewhere.load(), 0) << "the host heard the state's values back from the plug-in's own thread";
}

TEST_F (Vst3BundleTest, AStateRestoresEveryHostParameterWhereItWasSavedWhateverCameBetween)
{
    // As a strict validator does: positions anywhere (the stepped ones on their steps), save,
    // scramble, restore. The volumes hold +12 dB, the top of their range, from 0.99764 up, so
    // positions there come back at the top and are left out of the random draw.
    juce::Random random (11);
    auto anyPosition = [&] (int i)
    {
        auto* parameter = hostParameter (i);
        // For two steps this is nextInt (2) / 1, so exactly 0 or 1.
        if (parameter->isDiscrete())
            return (float) random.nextInt (parameter->getNumSteps()) / (float) (parameter->getNumSteps() - 1);
        const bool volume = i == 3 || i == 5 || i == 7 || i == 15;
        // nextFloat stays below 1, so a volume stays below 0.9976, just under the flat top of its
        // range, where different positions would all come back as one.
        return volume ? random.nextFloat() * 0.9976f : random.nextFloat();
    };
    // Positions the coarse inverse tables used to move: small predelays, loud volumes.
    const std::vector<float> awkward = { 0.075f, 0.0031f, 0.3f, 0.9907f, 0.5f, 0.995f, 0.2f, 1.0f,
                                         1.0f, 0.99999f, 0.6868f, 0.0f, 1.0f, 0.0001f, 0.999f, 0.99f };

    for (int round = 0; round < 12; ++round)
    {
        std::vector<float> saved;
        for (int i = 0; i < numMixParameters; ++i)
        {
            const auto position = round == 0 ? awkward[(size_t) i] : anyPosition (i);
            hostParameter (i)->setValue (hostParameter (i)->isDiscrete() ? std::round (position) : position);
            // Stores what the host reads back, not what was requested, so the comparison is with
            // the value actually held at save time.
            saved.push_back (hostParameter (i)->getValue());
        }
        pumpMessageLoop (5);

        juce::MemoryBlock state;
        instance->getStateInformation (state);
        // Draws fresh positions from the same generator, so the restore has to undo real changes.
        for (int i = 0; i < numMixParameters; ++i)
            hostParameter (i)->setValue (anyPosition (i));
        instance->setStateInformation (state.getData(), (int) state.getSize());
        pumpMessageLoop (5);

        for (int i = 0; i < numMixParameters; ++i)
            EXPECT_NEAR (hostParameter (i)->getValue(), saved[(size_t) i], 1.0e-5f)
                << expectedHostParameterNames[i] << " in round " << round;
    }
}

TEST_F (Vst3BundleTest, StateCallsAndParameterWritesFromSeveralThreadsRunSafelyWhileAudioRuns)
{
    instance->prepareToPlay (48000.0, 512);
    {
        AudioRunner audio (*instance);

        std::vector<std::thread> writers;
        for (int w = 0; w < 3; ++w)
            writers.emplace_back ([this, w]
            {
                // Seeds 1, 2 and 3 give each writer its own repeatable sequence; a juce::Random is
                // not shared between threads.
                juce::Random random (w + 1);
                for (int i = 0; i < 2000; ++i)
                    hostParameter (random.nextInt (numMixParameters))->setValue (random.nextFloat());
            });

        for (int i = 0; i < 50; ++i)
        {
            juce::MemoryBlock state;
            instance->getStateInformation (state);
            instance->setStateInformation (state.getData(), (int) state.getSize());
        }

        // The writers use the fixture's instance, and destroying a std::thread that is still
        // joinable terminates the program, so all are joined here.
        for (auto& writer : writers)
            writer.join();

        // On a busy machine the writers may finish before much audio has run; waiting for 10
        // blocks keeps the zero count below from passing on nothing.
        while (audio.blocks.load() < 10)
            juce::Thread::sleep (1);
        EXPECT_EQ (audio.badSamples.load(), 0);
    }
    instance->releaseResources();

    for (int i = 0; i < numMixParameters; ++i)
    {
        const float value = hostParameter (i)->getValue();
        // The order of writes and restores is not predictable, so no exact value can be expected,
        // only one within the normalised range.
        EXPECT_TRUE (value >= 0.0f && value <= 1.0f) << i;
    }
}

TEST_F (Vst3BundleTest, TheEditorOpensAndClosesRepeatedlyWhileAudioRuns)
{
    ASSERT_TRUE (instance->hasEditor());
    instance->prepareToPlay (48000.0, 512);
    // Declared outside the loop so audio continues across every opening and closing. It is
    // destroyed when the test body ends, before TearDown resets the instance.
    AudioRunner audio (*instance);

    for (int round = 0; round < 3; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        pumpMessageLoop (50);
        // The host window takes the size of the plug-in's kept editor.
        EXPECT_GT (editor->getWidth(), 100);
        EXPECT_GT (editor->getHeight(), 100);
        // The caller owns the editor, so this closes it; the pump afterwards lets its remaining
        // messages run before the next round opens another.
        editor.reset();
        pumpMessageLoop (20);
    }
    EXPECT_EQ (audio.badSamples.load(), 0);
}

TEST_F (Vst3BundleTest, BusLayoutsCanBeChangedRefusedAndRestored)
{
    using Set = juce::AudioChannelSet;
    auto layout = [] (Set input, Set output)
    {
        juce::AudioProcessor::BusesLayout result;
        result.inputBuses.add (input);
        result.outputBuses.add (output);
        return result;
    };

    const auto original = instance->getBusesLayout();
    EXPECT_TRUE (instance->setBusesLayout (layout (Set::mono(), Set::stereo())));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (layout (Set::mono(), Set::mono())));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (layout (Set::stereo(), Set::mono())));

    // Two channels are not yet a left/right pair.
    Set centreAndLfe, surroundPair;
    // Both sets have two channels, like stereo, but of other types, so a check that only counted
    // channels would wrongly accept them.
    centreAndLfe.addChannel (Set::centre);
    centreAndLfe.addChannel (Set::LFE);
    surroundPair.addChannel (Set::leftSurround);
    surroundPair.addChannel (Set::rightSurround);
    EXPECT_FALSE (instance->checkBusesLayoutSupported (layout (centreAndLfe, Set::stereo())));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (layout (Set::stereo(), surroundPair)));
    EXPECT_TRUE (instance->checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo())));

    EXPECT_TRUE (instance->setBusesLayout (original));
    EXPECT_TRUE (instance->disableNonMainBuses());
    EXPECT_TRUE (instance->enableAllBuses());
    // Switching the extra buses off and on again must bring back the very layout the instance
    // started with, which the stereo buffer below is then processed in.
    EXPECT_EQ (instance->getBusesLayout(), original);

    instance->prepareToPlay (44100.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    // One non-zero sample in the left channel, so the block is not pure silence; the check
    // afterwards looks at that same position.
    buffer.setSample (0, 3, 0.5f);
    juce::MidiBuffer midi;
    instance->processBlock (buffer, midi);
    EXPECT_TRUE (std::isfinite (buffer.getSample (0, 3)));
}

// The host bridge in-process: what a JUCE host sees of the processor and its host parameters.
#include "core/parameters/ParameterManager.h"
#include "core/state/BasePlugin.h"
#include "core/state/EditorShell.h"
#include "editor/BasePluginEditor.h"
#include "plugin/NumericValueTexts.h"
#include "plugin/PluginAudioProcessor.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestDataFolders.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Runs a PluginAudioProcessor in the test's own process and plays the host against it. The tests
// reach a value from two sides, by slot through the processor's parameter list and by name through
// the plug-in's parameter manager, then check that a change on one side shows on the other and
// that the host hears of it as often as it should. Listeners on the host side record the notices.
// Some of those arrive through the message loop, so tests that expect or rule them out pump
// messages before they count. Other tests check block processing, bus layouts, editor windows and
// saved state.
struct HostListener : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int index, float value) override { changes.add ({ index, value }); }
    void parameterGestureChanged (int index, bool starting) override { gestures.add ({ index, starting }); }
    juce::Array<std::pair<int, float>> changes;
    juce::Array<std::pair<int, bool>> gestures;
};

// GoogleTest builds a new fixture object for each test, so parameter values, MIDI assignments and
// layouts set in one test do not carry over to the next.
class PluginAudioProcessorTest : public ::testing::Test
{
protected:
    // The folders are switched before the processor is constructed, so its constructor already
    // runs with them in place.
    void SetUp() override
    {
        useTemporaryDataFolders();
        processor = std::make_unique<PluginAudioProcessor>();
    }

    // The index is the position in the processor's list, the slot number the tests use. It must be
    // in range, as the entry is dereferenced unchecked.
    juce::AudioProcessorParameter& hostParameter (int index) { return *processor->getParameters()[index]; }
    // Takes the parameter's full name as the manager knows it. The result is dereferenced without
    // a check, so the name must exist.
    Parameter& parameter (const char* name)
    {
        return *processor->getPlugin().getParameterManager().findByName (name);
    }

    std::unique_ptr<PluginAudioProcessor> processor;
};
} // namespace

TEST_F (PluginAudioProcessorTest, hostWritesAreNotEchoedWhileInternalChangesReachTheHostOnce)
{
    HostListener listener;
    // Slot 14 is FX, as the value check below confirms. The listener lives on the test's stack, so
    // it has to be removed before the test returns.
    hostParameter (14).addListener (&listener);

    // Host values are normalised: 0.8 becomes 80 on the FX scale. JUCE's setValue calls no
    // listeners by itself, so an entry recorded here would be the plug-in echoing the host's
    // write.
    hostParameter (14).setValue (0.8f);
    EXPECT_TRUE (listener.changes.isEmpty());
    EXPECT_NEAR (parameter ("FX").getValue(), 80.0f, 1.0e-3f);

    parameter ("FX").setValue (20.0f, true);
    // An ASSERT rather than an EXPECT, because the lines below index the first entry. 20 on the FX
    // scale must arrive as 0.2.
    ASSERT_EQ (listener.changes.size(), 1);
    EXPECT_EQ (listener.changes[0].first, 14);
    EXPECT_NEAR (listener.changes[0].second, 0.2f, 1.0e-6f);

    parameter ("FX").beginGesture();
    parameter ("FX").endGesture();
    ASSERT_EQ (listener.gestures.size(), 2);
    EXPECT_TRUE (listener.gestures[0].second);
    EXPECT_FALSE (listener.gestures[1].second);

    // A parameter without a host slot tells the host nothing.
    parameter ("Room Width").setValue (10.0f, true);
    // The list is not cleared between steps, so the count stays at the one entry left by the FX
    // change.
    EXPECT_EQ (listener.changes.size(), 1);
    hostParameter (14).removeListener (&listener);
}

TEST_F (PluginAudioProcessorTest, aMappedControllerInProcessBlockReachesTheHostOnceAndHostWritesStayUnechoed)
{
    // Controller 7 now drives FX, so the change starts inside processBlock and not from a call on
    // the parameter.
    processor->getPlugin().getMidiControlMap().assign (&parameter ("FX"), 7);
    processor->setPlayConfigDetails (2, 2, 44100.0, 256);
    processor->prepareToPlay (44100.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    HostListener listener;
    hostParameter (14).addListener (&listener);

    // The MIDI buffer is taken by value: each call works on its own copy, the controller buffer
    // stays intact, and an empty pair of braces stands for a block without events.
    auto process = [&] (juce::MidiBuffer midi)
    {
        buffer.clear();
        processor->processBlock (buffer, midi);
    };
    juce::MidiBuffer controller;
    // 127 is the highest controller value and must arrive as exactly 1.0. Position 10 lies inside
    // the 256-sample block.
    controller.addEvent (juce::MidiMessage::controllerEvent (1, 7, 127), 10);

    process (controller);
    ASSERT_EQ (listener.changes.size(), 1);
    EXPECT_EQ (listener.changes[0].first, 14);
    EXPECT_FLOAT_EQ (listener.changes[0].second, 1.0f);
    process ({});
    EXPECT_EQ (listener.changes.size(), 1) << "a block without controllers reports nothing";

    // Two blocks follow the host's write, so an echo put off by one block would be caught too.
    hostParameter (14).setValue (0.25f);
    process ({});
    process ({});
    EXPECT_EQ (listener.changes.size(), 1) << "the host's own write comes back";
    EXPECT_NEAR (parameter ("FX").getValue(), 25.0f, 1.0e-3f);
    hostParameter (14).removeListener (&listener);
}

TEST_F (PluginAudioProcessorTest, aHostThatWritesBackWhatItIsToldCannotUndoItsOwnNewerWrite)
{
    // A host told a step may check it and write it straight back from the telling call, while its
    // own thread has meanwhile written a new value: the newer write must stand and be told.
    struct RacingHost : juce::AudioProcessorParameter::Listener
    {
        explicit RacingHost (juce::AudioProcessorParameter& p) : parameter (p) {}
        // JUCE calls this synchronously from the notifying call, so everything below happens while
        // that call is still under way.
        void parameterValueChanged (int, float value) override
        {
            // The race is staged on the first notice alone. Later notices are just recorded;
            // writing back on those as well could keep the exchange going without end.
            told.add (value);
            if (told.size() != 1)
                return;
            // Joining before the write-back fixes the order: 0.4999 is written first, then the
            // older told value goes in from inside the callback. A lock held around this callback
            // that setValue also needed would hang the test here.
            std::thread hostThread ([this] { parameter.setValue (0.4999f); });
            hostThread.join();
            parameter.setValue (value);
        }
        void parameterGestureChanged (int, bool) override {}
        juce::AudioProcessorParameter& parameter;
        juce::Array<float> told;
    };

    auto& tiltActive = hostParameter (8);
    // Guards the slot number, as the rest of the test relies on a parameter with two steps.
    ASSERT_EQ (tiltActive.getName (100), "Tilt EQ Active");
    RacingHost host (tiltActive);
    tiltActive.addListener (&host);

    // 0.6071 lies between the steps and lands on 1, which differs from what the host wrote, so the
    // host is told 1.0. The racing 0.4999 lies just under the middle and lands on 0, the value
    // that must win.
    tiltActive.setValue (0.6071f);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return host.told.size() >= 2; }));
    // Runs the loop a little longer after the second notice, so a late one would still be recorded
    // before the last entry is judged.
    pumpMessageLoop (20);

    ASSERT_GE (host.told.size(), 2);
    EXPECT_EQ (host.told.getFirst(), 1.0f);
    EXPECT_EQ (host.told.getLast(), 0.0f);
    EXPECT_EQ (parameter ("Tilt EQ Active").getNormalisedValue(), 0.0f);
    EXPECT_EQ (tiltActive.getValue(), 0.0f);
    tiltActive.removeListener (&host);
}

TEST_F (PluginAudioProcessorTest, textsAreParsedByTheParametersOwnConversionWithoutApplyingThem)
{
    // The curved volumes, predelays and tilt frequency map through lookup tables, so their value
    // comes back within a hair of the text rather than bit for bit.
    const struct { int slot; const char* text; float tolerance; } cases[] = {
        { 14, "25", 0.0f }, { 8, "On", 0.0f }, { 8, "Off", 0.0f }, { 9, "2500", 0.5f }, { 15, "-6", 0.001f }, { 0, "0.25", 0.0001f },
    };
    for (auto c : cases)
    {
        auto& host = hostParameter (c.slot);
        // Kept for two purposes: to show that parsing leaves the value alone, and to restore the
        // slot at the end of the round.
        const float before = host.getValue();
        const float parsed = host.getValueForText (c.text);
        EXPECT_EQ (host.getValue(), before) << c.text;

        host.setValue (parsed);
        // Finds the model's parameter by the name the host sees, so this also needs the two names
        // to match. The temporary string lives until the end of the statement, long enough for the
        // lookup to read its characters.
        auto& target = parameter (host.getName (100).toRawUTF8());
        // A tolerance of zero selects a comparison of texts, which suits "On" and "Off" as they
        // hold no number. The others are compared as numbers: "2500" may come back up to 0.5 away.
        if (c.tolerance > 0.0f)
            EXPECT_NEAR (target.getValue(), juce::String (c.text).getFloatValue(), c.tolerance) << "slot " << c.slot;
        else
            EXPECT_EQ (target.getText(), c.text) << "slot " << c.slot;
        host.setValue (before);
    }
}

TEST_F (PluginAudioProcessorTest, hostTextsShowTheCurrentValueCutToTheAskedLength)
{
    auto& volume = hostParameter (15);
    // A hair past -6 dB, so the table round trip cannot cut it to -5.9.
    volume.setValue (volume.getValueForText ("-6.05"));

    EXPECT_EQ (volume.getText (0.9f, 100), "-6.0dB") << "any asked value shows the current one";
    // Three characters of "-6.0dB" are "-6.", while the length of 0 on the next line means no
    // limit and not an empty text.
    EXPECT_EQ (volume.getText (0.9f, 3), "-6.");
    EXPECT_EQ (volume.getText (0.9f, 0), "-6.0dB");
    EXPECT_EQ (volume.getName (6), "Output");
    // The label is empty because the unit is already part of the text; a host that shows both
    // would otherwise print it twice.
    EXPECT_EQ (volume.getLabel(), "");
}

TEST_F (PluginAudioProcessorTest, aHostThatAsksTextsOfValuesNotHeldGetsTheValuesAsNumbers)
{
    // Logic, told by the toolkit's host type, labels values the parameter does not hold.
    juce::PluginHostType logic, other;
    // The toolkit's host type is a plain public field, so the test can set it without running
    // inside that host.
    logic.type = juce::PluginHostType::AppleLogic;
    other.type = juce::PluginHostType::UnknownHost;
    EXPECT_TRUE (NumericValueTexts::areWanted (logic));
    EXPECT_FALSE (NumericValueTexts::areWanted (other));

    const int slot = 15;
    // Both parameters below receive this object. It is declared before them and so is destroyed
    // after them.
    const SteppedValueReadBack noController (*processor);
    PluginAudioProcessor::PluginAudioProcessorParameter inLogic (processor->getPlugin(), noController, slot, true);
    // Same plug-in and slot as the one above, differing in the last flag. They share one model
    // value, so the write through inLogic is what this one shows as "-6.0dB".
    PluginAudioProcessor::PluginAudioProcessorParameter elsewhere (processor->getPlugin(), noController, slot, false);
    inLogic.setValue (inLogic.getValueForText ("-6.05"));
    // With the flag set, the asked value itself is printed with two decimals, whatever the
    // parameter holds: 0.9 gives "0.90", and 0.3333 gives four characters although three were
    // asked for.
    EXPECT_EQ (inLogic.getText (0.9f, 100), "0.90");
    EXPECT_EQ (inLogic.getText (0.3333f, 3), "0.33") << "not cut to the asked length";
    EXPECT_EQ (elsewhere.getText (0.9f, 100), "-6.0dB");
}

TEST_F (PluginAudioProcessorTest, aLongerRoomLengthensTheTailAndTheHostIsToldOnTheMessageThread)
{
    struct RefreshCounter : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            // The tail's own notice; the room's edit also marks the model's name, which refreshes
            // the host's program name as well.
            if (details.latencyChanged && ! details.programChanged)
                ++refreshes;
        }
        int refreshes = 0;
    } counter;

    processor->setPlayConfigDetails (2, 2, 44100.0, 256);
    processor->prepareToPlay (44100.0, 256);
    // Lets notices caused by the preparation run out before the counter is attached, so they are
    // not counted as the tail's.
    pumpMessageLoop (20);
    processor->addListener (&counter);

    const auto before = processor->getTailLengthSeconds();
    parameter ("Late Length").setValue (400.0f, true);
    // The new tail is readable at once, before any message is pumped; just the notice to the host
    // is deferred.
    EXPECT_GT (processor->getTailLengthSeconds(), before + 1.0);
    EXPECT_EQ (counter.refreshes, 0) << "the host hears of it later, from the message thread";

    pumpMessageLoop (20);
    EXPECT_EQ (counter.refreshes, 1);

    // A change that leaves the tail as it was tells the host nothing.
    parameter ("Tilt EQ Slope").setValue (3.0f, true);
    pumpMessageLoop (20);
    EXPECT_EQ (counter.refreshes, 1);
    processor->removeListener (&counter);
}

TEST_F (PluginAudioProcessorTest, withoutAProcessingQualityParameterThereAreNoQualityClones)
{
    auto& manager = processor->getPlugin().getParameterManager();
    EXPECT_EQ (manager.getParameter (BasePlugin::realtimeQualityId), nullptr);
    EXPECT_EQ (manager.getParameter (BasePlugin::offlineQualityId), nullptr);
    // Pins the total, so adding or removing a parameter makes this fail until the number is
    // updated.
    EXPECT_EQ (manager.getNumParameters(), 60);
}

TEST_F (PluginAudioProcessorTest, processingAnyBlockSizeAllocatesNothing)
{
    {
        // Without this check a counter that sees nothing would let the zero counts below pass. The
        // inner scope ends it before the real measurements start.
        ScopedAllocationCounter canary; // the counter itself must see allocations
        auto allocated = std::make_unique<int> (1);
        ASSERT_EQ (canary.getCount(), 1u);
    }

    processor->setPlayConfigDetails (2, 2, 48000.0, 4096);
    // 4096 is the largest block prepared for, and the sizes below stay within it. They jump
    // between large, small and odd values, so buffers sized to the last block would have to grow
    // again.
    processor->prepareToPlay (48000.0, 4096);
    juce::AudioBuffer<float> buffer (2, 4096);
    juce::MidiBuffer midi;
    midi.ensureSize (256);

    bool offline = false;
    for (int size : { 1, 4096, 17, 256, 2, 4000 })
    {
        // Calls marked offline and in real time by turns: each offline one starts a render afresh.
        processor->setNonRealtime (offline = ! offline);
        // The last argument keeps the storage already allocated when the size changes.
        buffer.setSize (2, size, false, false, true);
        buffer.clear();
        buffer.setSample (0, 0, 1.0f);
        midi.clear();
        // Position 0 is the one that is valid even in a block of one sample.
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 0);

        // Starts after the buffers are set up, so the count covers the two processing calls and
        // not the test's own preparation.
        ScopedAllocationCounter allocations;
        processor->processBlock (buffer, midi);
        processor->processBlockBypassed (buffer, midi);
        EXPECT_EQ (allocations.getCount(), 0u) << "block of " << size;
    }
}

TEST_F (PluginAudioProcessorTest, layoutsAcceptMonoOrStereoIntoStereoOnly)
{
    using Set = juce::AudioChannelSet;
    // Two channels that are not a stereo pair. Together with the discrete pair below, it fails a
    // check that merely counts channels.
    Set centreAndLfe;
    centreAndLfe.addChannel (Set::centre);
    centreAndLfe.addChannel (Set::LFE);
    const struct { Set input; Set output; bool supported; } cases[] = {
        { centreAndLfe, Set::stereo(), false },
        { Set::stereo(), centreAndLfe, false },
        { Set::discreteChannels (2), Set::stereo(), false },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), true },
        { Set::mono(), Set::mono(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::disabled(), Set::stereo(), false },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        // Asks about the layout without applying it, so the cases do not affect one another.
        EXPECT_EQ (processor->checkBusesLayoutSupported (layout), c.supported)
            << c.input.getDescription() << " -> " << c.output.getDescription();
    }
}

TEST_F (PluginAudioProcessorTest, aMonoInputFeedsBothOutputs)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    // The layout is set before prepareToPlay, so the processor is prepared for one input channel.
    ASSERT_TRUE (processor->setBusesLayout (layout));
    auto& parameters = processor->getPlugin().getParameterManager();
    parameters.getParameter (14)->setValue (0.0f, true); // FX fully dry: the input passes at the output gain
    // Reads the gain from the parameter instead of assuming its default. The curve is 4 times the
    // square of the normalised value, so 0.5 gives unity and 1 gives 4.
    const auto n = parameters.getParameter (15)->getNormalisedValue();
    const auto gain = 4.0f * n * n;
    processor->prepareToPlay (44100.0, 8);

    juce::AudioBuffer<float> buffer (2, 8);
    buffer.clear();
    buffer.setSample (0, 2, 0.5f);
    buffer.setSample (1, 5, 0.9f); // stale data in the output-only channel
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);

    // The right output must carry the left input's sample at position 2, and the 0.9 left at
    // position 5 must be overwritten with silence, not mixed in.
    EXPECT_FLOAT_EQ (buffer.getSample (1, 2), 0.5f * gain);
    EXPECT_EQ (buffer.getSample (1, 5), 0.0f);
}

TEST_F (PluginAudioProcessorTest, hostWindowsWrapTheSameEditorAndScaleItDown)
{
    auto* shell = processor->getPlugin().getEditor();
    ASSERT_NE (shell, nullptr);
    auto* component = &shell->getComponent();

    for (float scale : { 1.0f, 2.0f })
    {
        // Set before the window is created, because the window's size is checked against this
        // scale straight after.
        static_cast<BasePluginEditor&> (*shell).setSystemScale (false, true, scale);
        std::unique_ptr<juce::AudioProcessorEditor> window (processor->createEditor());
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window->getIndexOfChildComponent (component), 0);
        EXPECT_TRUE (component->isVisible());
        // The size is cut to whole pixels, not rounded: at scale 2 a component 1001 wide would
        // need a window 500 wide.
        EXPECT_EQ (window->getWidth(), (int) ((float) component->getWidth() / scale));
        EXPECT_EQ (window->getHeight(), (int) ((float) component->getHeight() / scale));
        // Closing the window hides the component but does not delete it, so the same pointer
        // serves the next round.
        window.reset();
        EXPECT_FALSE (component->isVisible());
        EXPECT_EQ (processor->getPlugin().getEditor(), shell) << "the editor outlives its windows";
    }
}

// A host that hands over its project's state on its own thread and opens the editor at once (the
// project's host does): the editor's part of the state used to wait for the message thread, so
// the window was built at the skin of before, and the skin the state names came later, in the
// background, as a resize the host could miss.
TEST_F (PluginAudioProcessorTest, theFirstWindowHasTheSizeOfTheSkinTheHostsStateNames)
{
    // The first processor is destroyed before the content is switched, so the new one starts with
    // the factory content from its constructor on.
    processor.reset();
    useFactoryContentAsAppData();
    processor = std::make_unique<PluginAudioProcessor>();
    // Start-up messages are handled first, so the state saved below is that of a settled editor.
    pumpPendingMessages();
    ASSERT_NE (processor->getPlugin().getEditor(), nullptr);

    juce::MemoryBlock chunk;
    processor->getStateInformation (chunk);
    auto state = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    ASSERT_NE (state, nullptr);
    auto* skin = state->getChildByName ("Editor")->getChildByName ("Skin");
    ASSERT_NE (skin, nullptr);
    ASSERT_EQ (skin->getStringAttribute ("name"), "1180") << "the large skin must be news to the editor";
    skin->setAttribute ("name", "2360");
    juce::AudioProcessor::copyXmlToBinary (*state, chunk);

    // Joined at once, with no messages pumped until the window exists. Work merely posted to the
    // message thread by setStateInformation has not run when createEditor is called, so the skin
    // has to be taken up by then in some other way.
    std::thread hostThread ([&] { processor->setStateInformation (chunk.getData(), (int) chunk.getSize()); });
    hostThread.join();

    std::unique_ptr<juce::AudioProcessorEditor> window (processor->createEditor());
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (0, 0, 2360, 1280));

    // Runs whatever was still queued, to show that no later message resizes the open window.
    pumpPendingMessages();
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (0, 0, 2360, 1280)) << "and stays so";
    window.reset();
}

// MIDI controllers, given to the built bundle in the MidiBuffer of a plain processBlock, driving its
// parameters through the controller map that its state carries, and what the host hears of those changes.
#include "tests/support/HostedState.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Vst3TestHost.h"

#include <gtest/gtest.h>

#include <mutex>

#include <utility>
#include <vector>

namespace
{
constexpr int fxSlot = 14;
constexpr int outputVolumeSlot = 15;
constexpr int blockSize = 256;

std::unique_ptr<juce::AudioPluginInstance> loadInstance()
{
    juce::String error;
    auto instance = loadBuiltBundle (44100.0, blockSize, error);
    EXPECT_NE (instance, nullptr) << error;
    if (instance != nullptr)
    {
        instance->prepareToPlay (44100.0, blockSize);
        pumpMessageLoop (30);
    }
    return instance;
}

/** Restores a state that holds only a controller map; the rest of the plug-in's state stays. */
void restoreControllerMap (juce::AudioPluginInstance& instance, const juce::String& mapXml)
{
    const auto state = juce::parseXML ("<PluginState application=\"Korvalin\">" + mapXml + "</PluginState>");
    ASSERT_NE (state, nullptr) << mapXml;
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (*state, chunk);
    setComponentChunk (instance, chunk);
}

/** A value change the host heard on one of its automatable parameters. */
struct HeardChange
{
    int parameterIndex = -1;
    float value = 0.0f;
};

/** Listens to every automatable host parameter, as a host's automation does, and keeps what it hears. */
class HostChangeRecorder final : private juce::AudioProcessorParameter::Listener
{
public:
    explicit HostChangeRecorder (juce::AudioPluginInstance& instanceToWatch)
    {
        for (auto* parameter : instanceToWatch.getParameters())
            if (parameter->isAutomatable())
                watched.add (parameter);
        for (auto* parameter : watched)
            parameter->addListener (this);
    }

    ~HostChangeRecorder() override
    {
        for (auto* parameter : watched)
            parameter->removeListener (this);
    }

    /** What was heard since the last call. */
    std::vector<HeardChange> take()
    {
        const std::lock_guard<std::mutex> lock (heardLock);
        return std::exchange (heard, {});
    }

private:
    // The plug-in tells its controller's host on its own message thread (this host gives it no
    // run loop), not on the thread that runs the test.
    void parameterValueChanged (int index, float value) override
    {
        const std::lock_guard<std::mutex> lock (heardLock);
        heard.push_back ({ index, value });
    }
    void parameterGestureChanged (int, bool) override {}

    juce::Array<juce::AudioProcessorParameter*> watched;
    std::mutex heardLock;
    std::vector<HeardChange> heard;
};

/** One block through the hosted instance's processBlock; returns the parameter changes the host's
    automatable parameters announced for it once the message loop has run. */
std::vector<HeardChange> processBlock (juce::AudioPluginInstance& instance, const juce::MidiBuffer& midi)
{
    HostChangeRecorder recorder (instance);
    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    juce::MidiBuffer messages (midi);
    instance.processBlock (buffer, messages);
    pumpMessageLoop (50);
    return recorder.take();
}

std::vector<HeardChange> sendController (juce::AudioPluginInstance& instance, int controller, int value)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, controller, value), 10);
    return processBlock (instance, midi);
}

std::vector<HeardChange> processWithoutMidi (juce::AudioPluginInstance& instance)
{
    return processBlock (instance, {});
}

/** A change the plug-in makes itself reaches a host at most once, on the parameter that moved.
    JUCE's VST3 hosting hands the changes a plug-in reports from its process call to the plug-in's
    own controller and not to its host parameters, so that host hears none; a host that applies
    them hears exactly one. */
void expectHeardAtMostOnce (const std::vector<HeardChange>& heard, int slot, float value)
{
    EXPECT_LE (heard.size(), 1u);
    for (const auto& change : heard)
    {
        EXPECT_EQ (change.parameterIndex, slot);
        EXPECT_FLOAT_EQ (change.value, value);
    }
}

juce::String hostText (juce::AudioPluginInstance& instance, int slot)
{
    return instance.getParameters()[slot]->getCurrentValueAsText();
}

/** The controller map as the plug-in stores it: "CC=param" per assignment. */
juce::StringArray storedAssignments (juce::AudioPluginInstance& instance)
{
    juce::StringArray assignments;
    if (auto state = pluginStateOf (instance))
        if (auto* map = state->getChildByName ("MidiControlMap"))
            for (auto* assign : map->getChildWithTagNameIterator ("assign"))
                assignments.add (assign->getStringAttribute ("CC") + "=" + assign->getStringAttribute ("param"));
    return assignments;
}

const char* const fxOnController7 = "<MidiControlMap name=\"Korvalin\"><assign CC=\"7\" param=\"FX\"/></MidiControlMap>";

class Vst3MidiControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        instance = loadInstance();
        ASSERT_NE (instance, nullptr);
    }

    void TearDown() override
    {
        instance.reset();
        pumpMessageLoop (20);
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
};
} // namespace

TEST_F (Vst3MidiControlTest, AControllerMappedInTheStateDrivesFxFromDryToWet)
{
    restoreControllerMap (*instance, fxOnController7);

    const auto atZero = sendController (*instance, 7, 0);
    EXPECT_EQ (hostText (*instance, fxSlot), "100/0% (Dry/Wet)");
    expectHeardAtMostOnce (atZero, fxSlot, 0.0f);

    const auto atFull = sendController (*instance, 7, 127);
    EXPECT_EQ (hostText (*instance, fxSlot), "0/100% (Dry/Wet)");
    expectHeardAtMostOnce (atFull, fxSlot, 1.0f);
}

TEST_F (Vst3MidiControlTest, MapEntriesThatCannotBeFollowedAreSkipped)
{
    struct Case
    {
        const char* what;
        const char* map;
        juce::StringArray stored;
    };
    const Case cases[] = {
        { "parameters outside the mix never move",
          "<MidiControlMap name=\"Korvalin\"><assign CC=\"20\" param=\"Room Width\"/><assign CC=\"21\" param=\"Quality\"/>"
          "<assign CC=\"22\" param=\"Reverb Model Save\"/><assign CC=\"7\" param=\"FX\"/></MidiControlMap>",
          { "7=FX" } },
        { "a controller above 127 is refused, a missing one means 0",
          "<MidiControlMap name=\"Korvalin\"><assign CC=\"200\" param=\"FX\"/><assign param=\"Output Volume\"/></MidiControlMap>",
          { "0=Output Volume" } },
        { "unknown parameters are skipped",
          "<MidiControlMap name=\"Korvalin\"><assign CC=\"3\" param=\"Room Depth Extra\"/></MidiControlMap>",
          {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        restoreControllerMap (*instance, c.map);
        EXPECT_EQ (storedAssignments (*instance), c.stored);

        // Controllers the map does not hold change nothing at all, wherever the refused entries point.
        const auto before = pluginStateOf (*instance)->toString();
        for (int controller : { 20, 21, 22, 200 & 0x7f, 3 })
            EXPECT_TRUE (sendController (*instance, controller, 127).empty()) << controller;
        EXPECT_EQ (pluginStateOf (*instance)->toString(), before);
    }

    const auto stateBefore = pluginStateOf (*instance)->toString();
    EXPECT_TRUE (sendController (*instance, 0, 0).empty());
    EXPECT_EQ (pluginStateOf (*instance)->toString(), stateBefore) << "the last map holds no assignment";

    restoreControllerMap (*instance, cases[1].map);
    const auto volumeBefore = hostText (*instance, outputVolumeSlot);
    const auto fxBefore = hostText (*instance, fxSlot);
    expectHeardAtMostOnce (sendController (*instance, 0, 0), outputVolumeSlot, 0.0f);
    EXPECT_NE (hostText (*instance, outputVolumeSlot), volumeBefore);
    EXPECT_EQ (hostText (*instance, fxSlot), fxBefore);
}

TEST_F (Vst3MidiControlTest, AMapNamingAnotherPlugInIsIgnored)
{
    restoreControllerMap (*instance, fxOnController7);
    restoreControllerMap (*instance, "<MidiControlMap name=\"Otherverb\"><assign CC=\"8\" param=\"FX\"/></MidiControlMap>");

    EXPECT_EQ (storedAssignments (*instance), juce::StringArray ({ "7=FX" }));
    const auto before = pluginStateOf (*instance)->toString();
    EXPECT_TRUE (sendController (*instance, 8, 127).empty());
    EXPECT_EQ (pluginStateOf (*instance)->toString(), before);

    expectHeardAtMostOnce (sendController (*instance, 7, 127), fxSlot, 1.0f);
    EXPECT_EQ (hostText (*instance, fxSlot), "0/100% (Dry/Wet)");
}

TEST_F (Vst3MidiControlTest, AControllerChangeReachesTheHostOnceAndAHostWriteIsNotEchoed)
{
    restoreControllerMap (*instance, fxOnController7);
    auto* fx = instance->getParameters()[fxSlot];

    // The plug-in's own change comes with the block that made it; the blocks after it bring nothing.
    expectHeardAtMostOnce (sendController (*instance, 7, 127), fxSlot, 1.0f);
    EXPECT_EQ (hostText (*instance, fxSlot), "0/100% (Dry/Wet)");
    EXPECT_TRUE (processWithoutMidi (*instance).empty());

    // A host write is heard once, by the host's own notification, and never comes back.
    HostChangeRecorder recorder (*instance);
    fx->setValueNotifyingHost (0.25f);
    const auto written = recorder.take();
    ASSERT_EQ (written.size(), 1u);
    EXPECT_EQ (written[0].parameterIndex, fxSlot);
    EXPECT_FLOAT_EQ (written[0].value, 0.25f);
    EXPECT_TRUE (processWithoutMidi (*instance).empty());
    EXPECT_TRUE (processWithoutMidi (*instance).empty());
    pumpMessageLoop (50);
    EXPECT_TRUE (recorder.take().empty());
    EXPECT_EQ (hostText (*instance, fxSlot), "75/25% (Dry/Wet)");
}

TEST_F (Vst3MidiControlTest, TheMapSurvivesAStateRoundTripIntoANewInstance)
{
    restoreControllerMap (*instance, fxOnController7);
    const auto saved = componentChunkOf (*instance);
    instance.reset();

    instance = loadInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_TRUE (storedAssignments (*instance).isEmpty()) << "a new instance starts without assignments";
    setComponentChunk (*instance, saved);

    EXPECT_EQ (storedAssignments (*instance), juce::StringArray ({ "7=FX" }));
    sendController (*instance, 7, 0);
    EXPECT_EQ (hostText (*instance, fxSlot), "100/0% (Dry/Wet)");
}

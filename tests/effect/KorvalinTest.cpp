/*
 * Checks the plug-in object directly, without a host: bus layouts, start-up, parameters, the MIDI
 * controller map and the processing of a block. The fixture sets up the environment only, and each
 * test that needs the core calls initialize() itself. Audio and MIDI go in through a
 * ProcessContext that points at the test's own buffers, and the result is read from the same
 * buffer or from the parameters. The last test leaves the environment out and expects every folder
 * and file to stay empty.
 */
#include "core/parameters/Parameter.h"
#include "effect/Korvalin.h"
#include "effect/KorvalinParameterManager.h"
#include "tests/support/TestDataFolders.h"

#include <gtest/gtest.h>

namespace
{
struct Product : ::testing::Test
{
    Product()
    {
        // The temporary folders have to be chosen before the environment is set up, or it could
        // take the real ones.
        useTemporaryDataFolders();
        plugin.initEnvironment();
    }

    // Sends one controller event at sample 32 of a silent block. The change is made during
    // process(), so the caller can read the parameter right afterwards.
    void processControllerBlock (int number, int value)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        buffer.clear();
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, number, value), 32);
        ProcessContext context { &buffer, &midi, 2, 2, nullptr, false };
        plugin.process (context);
    }

    Korvalin plugin;
};

// The root's name says which product the map belongs to, and a map is refused when that does not
// match. The returned root owns its assign elements.
std::unique_ptr<juce::XmlElement> mapElement (const char* application, std::initializer_list<std::pair<int, const char*>> assigns)
{
    auto xml = std::make_unique<juce::XmlElement> ("MidiControlMap");
    xml->setAttribute ("name", application);
    for (const auto& [cc, name] : assigns)
    {
        auto* assign = xml->createNewChildElement ("assign");
        assign->setAttribute ("CC", cc);
        assign->setAttribute ("param", name);
    }
    return xml;
}
} // namespace

TEST_F (Product, acceptsMonoOrStereoInWithStereoOutOnly)
{
    using Set = juce::AudioChannelSet;
    auto layout = [] (Set in, Set out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };
    EXPECT_TRUE (plugin.isBusesLayoutSupported (layout (Set::mono(), Set::stereo())));
    EXPECT_TRUE (plugin.isBusesLayoutSupported (layout (Set::stereo(), Set::stereo())));
    // A single output channel is refused even when the input is mono as well.
    EXPECT_FALSE (plugin.isBusesLayoutSupported (layout (Set::mono(), Set::mono())));
}

TEST_F (Product, hasNoCoreAndNoLatencyUntilInitialised)
{
    EXPECT_EQ (plugin.getCore(), nullptr);
    EXPECT_EQ (plugin.getLatencySamples(), 0);
    plugin.initialize();
    EXPECT_NE (plugin.getCore(), nullptr);
    EXPECT_EQ (plugin.getLatencySamples(), 0);
}

TEST_F (Product, buildsItsParametersThroughTheProductManager)
{
    auto& manager = plugin.getParameterManager();
    EXPECT_EQ (&manager, &plugin.getProductParameterManager());
    // The cast also gives null when there is no parameter 3, so this checks both its presence and
    // its type.
    EXPECT_NE (dynamic_cast<KorvalinParameterManager::OutputVolumeParameter*> (manager.getParameter (3)), nullptr);
    EXPECT_EQ (plugin.getNumPresetParameters(), 17);
    EXPECT_EQ (plugin.getMidiControlMap().getName(), "Korvalin");
}

TEST_F (Product, aRestoredControllerMapDrivesFxFromDryToWet)
{
    plugin.initialize();
    auto& map = plugin.getMidiControlMap();
    // Loading succeeds although two of the three assignments are dropped; the refusal concerns
    // single parameters, not the whole map.
    ASSERT_TRUE (map.loadXml (mapElement ("Korvalin", { { 7, "FX" }, { 9, "Room Width" }, { 10, "Quality" } }).get()));

    // Room parameters follow the reverb model, never a controller.
    EXPECT_EQ (map.getParameterOn (9), nullptr);
    EXPECT_EQ (map.getParameterOn (10), nullptr);

    auto& fx = *plugin.getParameterManager().findByName ("FX");
    // The ends of the 7-bit controller range, 0 and 127, have to reach fully dry and fully wet
    // exactly.
    processControllerBlock (7, 0);
    EXPECT_EQ (fx.getDisplayText(), "100/0% (Dry/Wet)");
    processControllerBlock (7, 127);
    EXPECT_EQ (fx.getDisplayText(), "0/100% (Dry/Wet)");
}

TEST_F (Product, aMapOfAnotherProductIsIgnored)
{
    auto& map = plugin.getMidiControlMap();
    EXPECT_FALSE (map.loadXml (mapElement ("Other", { { 7, "FX" } }).get()));
    EXPECT_EQ (map.getParameterOn (7), nullptr);
}

TEST_F (Product, aMonoInputFeedsBothSpeakersAndFxZeroLeavesItDryTimesTheOutputGain)
{
    plugin.initialize();
    plugin.getCore()->syncWithParameters();
    plugin.getParameterManager().getParameter (14)->setValue (0.0f, true); // FX fully dry
    plugin.prepare (true, false);
    const auto n = plugin.getParameterManager().getParameter (15)->getNormalisedValue();
    // The gain grows with the square of the normalised volume: 0.5 gives 4 * 0.25 = 1, and 1 gives
    // 4.
    const auto gain = 4.0f * n * n;

    juce::AudioBuffer<float> buffer (2, 64);
    for (int i = 0; i < 64; ++i)
    {
        buffer.setSample (0, i, std::sin ((float) i * 0.3f));
        // The context declares one input channel, so these values must be overwritten and never
        // heard.
        buffer.setSample (1, i, 5.0f);
    }
    juce::MidiBuffer midi;
    // No map is loaded here, so controller 7 must leave the gain unchanged from sample 20 onwards.
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 10), 20);

    ProcessContext context { &buffer, &midi, 1, 2, nullptr, false };
    plugin.process (context);

    for (int i = 0; i < 64; ++i)
    {
        EXPECT_FLOAT_EQ (buffer.getSample (0, i), std::sin ((float) i * 0.3f) * gain) << i;
        EXPECT_FLOAT_EQ (buffer.getSample (1, i), std::sin ((float) i * 0.3f) * gain) << i;
    }
}

TEST (ProductWithoutEnvironment, makesNoFolderAndWritesNoFileWhereItsDataFoldersWouldBe)
{
    // Without its environment the data folders are empty; a folder or file named from an empty
    // base would land at the filesystem's root ("/Reverb Models").
    Korvalin plugin;
    plugin.initialize();
    EXPECT_EQ (plugin.getFolder ("Reverb Models"), juce::File());
    EXPECT_EQ (plugin.getContentFolder (Korvalin::reverbModelSlot), juce::File());
    EXPECT_EQ (plugin.getDefaultStateFile(), juce::File());
    EXPECT_FALSE (plugin.saveDefaultState());
    EXPECT_EQ (BasePlugin::getChildInFolder ({}, "Reverb Models"), juce::File());
}

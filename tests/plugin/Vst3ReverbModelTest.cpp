// The reverb model a host's instance runs on, heard through the built bundle: the room parameters
// are not host parameters, so the model shows in the state's model name and in the sound.
#include "tests/support/HostedState.h"
#include "tests/support/MessagePump.h"
#include "tests/support/StateDocument.h"
#include "tests/support/Vst3TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 44100.0;
constexpr int blockSize = 256;
// The default name is the one a new instance stores, with or without installed content. The other
// one only has to differ audibly from it.
const char* const defaultModel = "Session Room - S1 M2 L-R";
const char* const otherModel = "Cathedral - S1 M2 L-R";

// Loading is checked with EXPECT because ASSERT cannot be used in a function that returns a value,
// so a failed load still returns null and the caller has to test for it.
std::unique_ptr<juce::AudioPluginInstance> withFactoryContent()
{
    juce::String error;
    auto instance = loadBuiltBundleWithFactoryContent (rate, blockSize, error);
    EXPECT_NE (instance, nullptr) << error;
    pumpMessageLoop (30);
    return instance;
}

std::unique_ptr<juce::AudioPluginInstance> withoutContent()
{
    juce::String error;
    auto instance = loadBuiltBundle (rate, blockSize, error);
    EXPECT_NE (instance, nullptr) << error;
    pumpMessageLoop (30);
    return instance;
}

/** Both channels' response to an impulse, from a freshly prepared (silent) instance. */
std::vector<float> impulseResponse (juce::AudioPluginInstance& instance)
{
    // Callers render each instance once only, because preparing it again is not relied on to
    // silence a room that has already rung.
    instance.releaseResources();
    instance.prepareToPlay (rate, blockSize);

    // Half a second is 22050 samples. The loop runs in whole blocks, so it renders 87 of them, or
    // 22272 samples per channel.
    const int length = (int) rate / 2;
    std::vector<float> response;
    juce::MidiBuffer midi;
    for (int start = 0; start < length; start += blockSize)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        buffer.clear();
        if (start == 0)
            buffer.setSample (0, 0, 1.0f), buffer.setSample (1, 0, 1.0f);
        instance.processBlock (buffer, midi);
        // Blocks of the two channels alternate in the result: 256 samples of the left, 256 of the
        // right, then the next block. Two responses compare index by index because both are laid
        // out this way.
        for (int channel = 0; channel < 2; ++channel)
            response.insert (response.end(), buffer.getReadPointer (channel), buffer.getReadPointer (channel) + blockSize);
    }
    return response;
}

// Sums the absolute differences sample by sample and stops at the end of the shorter response. The
// sum grows with length and level, so the tests hold it against a fraction of a magnitude, not a
// fixed number.
double distance (const std::vector<float>& a, const std::vector<float>& b)
{
    double sum = 0.0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        sum += std::abs ((double) a[i] - (double) b[i]);
    return sum;
}

// The distance from silence of the same length, which is the sum of absolute samples.
double magnitude (const std::vector<float>& a)
{
    return distance (a, std::vector<float> (a.size(), 0.0f));
}

juce::String modelNameInState (juce::AudioPluginInstance& instance)
{
    const auto state = pluginStateOf (instance);
    const auto* preset = state != nullptr ? mainPreset (*state) : nullptr;
    // The placeholder matches no model name, so a missing state or preset fails the comparison
    // instead of being dereferenced.
    return preset != nullptr ? valueIn (*preset, "Reverb Model") : juce::String ("<missing>");
}

// The name goes into the XML unescaped, so it must hold no quotes, ampersands or angle brackets.
void setStateNamingModel (juce::AudioPluginInstance& instance, const juce::String& model)
{
    setComponentChunk (instance,
                       chunkOfText ("<PluginState application=\"Korvalin\"><ParametersState><Preset name=\"Named\">"
                                    "<Parameters><param name=\"Reverb Model\" value=\"" + model + "\"/></Parameters>"
                                    "</Preset></ParametersState></PluginState>"));
}
} // namespace

TEST (Vst3ReverbModelTest, ANewInstanceRunsOnTheModelOfItsDefaultPresetAndABareOneOnTheTableDefaults)
{
    auto modelled = withFactoryContent();
    ASSERT_NE (modelled, nullptr);
    EXPECT_EQ (modelNameInState (*modelled), defaultModel);
    const auto withModel = impulseResponse (*modelled);
    modelled.reset();

    // Without the packages the instance still runs, on the room of the parameter table.
    auto bare = withoutContent();
    ASSERT_NE (bare, nullptr);
    EXPECT_EQ (modelNameInState (*bare), defaultModel);
    const auto tableRoom = impulseResponse (*bare);
    for (auto sample : tableRoom)
        ASSERT_TRUE (std::isfinite (sample));
    EXPECT_GT (magnitude (tableRoom), 0.0);

    // One percent of the modelled response is the least difference that counts as another room.
    EXPECT_GT (distance (withModel, tableRoom), 0.01 * magnitude (withModel));
}

TEST (Vst3ReverbModelTest, AStateNamingAModelLoadsItAndAnUnknownOrEmptyNamePlaysTheDefaultModelsRoomWhateverCameBefore)
{
    // Each response comes from a new instance: a room keeps ringing from one render into the next.
    auto responseAfterStates = [] (std::initializer_list<const char*> models)
    {
        auto instance = withFactoryContent();
        // The failed load has already been recorded, and the empty pair lets the remaining checks
        // run without an instance.
        if (instance == nullptr)
            return std::make_pair (juce::String(), std::vector<float>());
        // The states reach one instance in list order, so the last name is the one under test and
        // the earlier ones are its history.
        for (auto* model : models)
            setStateNamingModel (*instance, model);
        auto name = modelNameInState (*instance);
        return std::make_pair (name, impulseResponse (*instance));
    };

    // With no state applied, this is the reference room for the comparisons below.
    const auto [sessionName, sessionRoom] = responseAfterStates ({});
    const auto [cathedralName, cathedral] = responseAfterStates ({ otherModel });
    EXPECT_EQ (sessionName, defaultModel);
    EXPECT_EQ (cathedralName, otherModel);
    EXPECT_GT (distance (cathedral, sessionRoom), 0.01 * magnitude (sessionRoom));

    const auto [unknownName, unknown] = responseAfterStates ({ otherModel, "No Such Room" });
    // The state keeps the unknown name as given, although the sound falls back to the default
    // room.
    EXPECT_EQ (unknownName, "No Such Room");
    // A millionth of the reference leaves room for rounding only, far below the one percent that
    // marks a different room.
    EXPECT_LT (distance (unknown, sessionRoom), 1.0e-6 * magnitude (sessionRoom));

    // An empty name names no installed model: the same room, and a state that says so.
    const auto [emptyName, empty] = responseAfterStates ({ otherModel, "" });
    EXPECT_EQ (emptyName, "");
    EXPECT_LT (distance (empty, sessionRoom), 1.0e-6 * magnitude (sessionRoom));

    const auto [backName, back] = responseAfterStates ({ otherModel, defaultModel });
    EXPECT_LT (distance (back, sessionRoom), 1.0e-6 * magnitude (sessionRoom));
}

// The plug-in state as a host sees it: the chunk that JUCE's VST3 hosting stores and restores.
#include "tests/support/CleanStageValues.h"
#include "tests/support/HostedState.h"
#include "tests/support/MessagePump.h"
#include "tests/support/StateDocument.h"
#include "tests/support/TestDataFolders.h"
#include "tests/support/Vst3TestHost.h"
#include "core/xml/UntrustedXml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iostream>

namespace
{
// Returns null after recording a failure, since ASSERT cannot be used in a function that returns a
// value. Each test therefore checks the pointer before using it.
std::unique_ptr<juce::AudioPluginInstance> loadInstance()
{
    juce::String error;
    auto instance = loadBuiltBundle (44100.0, 256, error);
    EXPECT_NE (instance, nullptr) << error;
    pumpMessageLoop (30);
    return instance;
}

// Takes the normalised values in the host's parameter order, so two snapshots can be compared
// index by index.
std::vector<float> hostValues (juce::AudioPluginInstance& instance)
{
    std::vector<float> values;
    for (auto* parameter : instance.getParameters())
        values.push_back (parameter->getValue());
    return values;
}
} // namespace

TEST (Vst3StateTest, AFreshInstanceStoresTheCleanStagePresetInAPluginStateDocument)
{
    auto instance = loadInstance();
    ASSERT_NE (instance, nullptr);
    auto state = pluginStateOf (*instance);
    ASSERT_NE (state, nullptr);

    EXPECT_TRUE (state->hasTagName ("PluginState"));
    EXPECT_EQ (state->getStringAttribute ("application"), "Korvalin");
    juce::StringArray children;
    for (auto* child : state->getChildIterator())
        children.add (child->getTagName());
    // The comparison goes by position, so the order of the sections counts as well as their
    // presence.
    EXPECT_EQ (children, juce::StringArray ({ "ParametersState", "NotPresetableParams", "HostPositions", "MidiControlMap", "Editor" }));

    auto* preset = mainPreset (*state);
    ASSERT_NE (preset, nullptr);
    EXPECT_EQ (preset->getStringAttribute ("name"), "Clean Stage");
    EXPECT_EQ (preset->getStringAttribute ("tags"), "Midsize|Medium");
    EXPECT_EQ (preset->getChildByName ("Parameters")->getNumChildElements(), 17);

    for (const auto& [name, expected] : cleanStageValues())
    {
        const auto actual = valueIn (*preset, name);
        // Text made only of digits, signs and points is compared as a number, so "5" and "5.0"
        // agree. Anything else, such as "Off", must match exactly.
        const bool isNumber = juce::String (expected).containsOnly ("-0123456789.");
        if (isNumber)
            EXPECT_NEAR (actual.getDoubleValue(), juce::String (expected).getDoubleValue(), 1.0e-3) << name;
        else
            EXPECT_EQ (actual, expected) << name;
    }
}

TEST (Vst3StateTest, ASavedStateRestoresEveryValueAndTheModifiedNameInANewInstance)
{
    auto first = loadInstance();
    ASSERT_NE (first, nullptr);
    // Pairs of host parameter index and normalised value. Index 14 is FX, so 0.6 there stands for
    // 60 in the state.
    const std::pair<int, float> edits[] = { { 0, 0.3f }, { 3, 0.9f }, { 8, 1.0f }, { 12, 0.0f }, { 13, 0.25f }, { 14, 0.6f } };
    for (const auto& [index, value] : edits)
        first->getParameters()[index]->setValue (value);
    // The preset's name takes its modified mark in a message of the plug-in's, late on a loaded
    // machine.
    pumpMessagesUntil ([&first] {
        const auto state = pluginStateOf (*first);
        const auto* preset = state != nullptr ? mainPreset (*state) : nullptr;
        return preset != nullptr && preset->getStringAttribute ("name") == "*Clean Stage";
    }, 5000);

    // The chunk, the values and the parsed state are all taken before the first instance is
    // destroyed. The parsed state is used again at the end, to compare with the second instance.
    const auto saved = componentChunkOf (*first);
    const auto expected = hostValues (*first);
    auto firstState = pluginStateOf (*first);
    EXPECT_EQ (mainPreset (*firstState)->getStringAttribute ("name"), "*Clean Stage");
    first.reset();

    auto second = loadInstance();
    ASSERT_NE (second, nullptr);
    setComponentChunk (*second, saved);

    const auto restored = hostValues (*second);
    ASSERT_EQ (restored.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (restored[i], expected[i], 1.0e-4f) << "host parameter " << i; // values travel as text

    auto state = pluginStateOf (*second);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (mainPreset (*state)->getStringAttribute ("name"), "*Clean Stage");
    // Both sides are the stored text, so FX has to survive the round trip without any tolerance.
    EXPECT_EQ (valueIn (*mainPreset (*state), "FX"), valueIn (*mainPreset (*firstState), "FX"));
}

TEST (Vst3StateTest, ANewInstanceStartsFromTheUsersDefaultStateWhileItExists)
{
    // The folders are redirected before the file is written and before an instance is loaded,
    // because a new instance takes its starting state from there.
    useTemporaryDataFolders();
    ASSERT_TRUE (getTestUserDataFolder().createDirectory());
    const auto file = getTestUserDataFolder().getChildFile ("Korvalin.ini");
    // The XML declaration has to be the very first thing in the document, so the raw string opens
    // directly with it.
    ASSERT_TRUE (file.replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?>
<PluginState application="Korvalin"><ParametersState><Preset name="My Default">
<Parameters><param name="FX" value="80"/></Parameters></Preset></ParametersState></PluginState>)"));

    auto withUserDefault = loadInstance();
    ASSERT_NE (withUserDefault, nullptr);
    // FX runs from 0 to 100 in the state and from 0 to 1 at the host, so the stored 80 reads as
    // 0.8.
    EXPECT_NEAR (withUserDefault->getParameters()[14]->getValue(), 0.8f, 1.0e-4f);
    EXPECT_EQ (mainPreset (*pluginStateOf (*withUserDefault))->getStringAttribute ("name"), "My Default");
    withUserDefault.reset();

    ASSERT_TRUE (file.deleteFile());
    auto withBuiltIn = loadInstance();
    ASSERT_NE (withBuiltIn, nullptr);
    // With the file gone, a new instance is back on the built-in preset, whose FX reads 0.268 and
    // not the 0.8 of before.
    EXPECT_NEAR (withBuiltIn->getParameters()[14]->getValue(), 0.268f, 1.0e-4f);
}

TEST (Vst3StateTest, RestoringAStateRightAfterAnEditLeavesTheNameUnmarked)
{
    auto instance = loadInstance();
    ASSERT_NE (instance, nullptr);
    // Taken before the edit, so this chunk holds the unmarked name and the original FX value.
    const auto clean = componentChunkOf (*instance);

    // The edit's mark is still queued for the message thread when the state arrives.
    instance->getParameters()[14]->setValue (0.9f);
    // The test pumps no messages between the edit and this call. Doing so would let the mark land
    // first, and the late mark would no longer be tested.
    setComponentChunk (*instance, clean);

    auto state = pluginStateOf (*instance);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (mainPreset (*state)->getStringAttribute ("name"), "Clean Stage");
    // The value must come from the restored state too, not from the edit to 0.9.
    EXPECT_NEAR (instance->getParameters()[14]->getValue(), 0.268f, 1.0e-4f);
}

TEST (Vst3StateTest, ForeignDamagedAndAbsurdChunksChangeNothingTheyShouldNot)
{
    auto instance = loadInstance();
    ASSERT_NE (instance, nullptr);
    const auto before = hostValues (*instance);
    const auto good = componentChunkOf (*instance);

    // This document is well formed and sets FX to 99, so it differs from an accepted one by its
    // application name. If it were taken, FX would move to 0.99 and the comparison below would
    // show it.
    const juce::String foreign = R"(<PluginState application="Other"><ParametersState><Preset name="X"><Parameters>
        <param name="FX" value="99"/></Parameters></Preset></ParametersState></PluginState>)";

    // In order: a single zero byte, eight bytes of plain text, a good chunk cut to its first
    // third, another application's state, and a document with the wrong root element.
    const juce::MemoryBlock rejected[] = {
        juce::MemoryBlock (1, true),
        juce::MemoryBlock ("garbage!", 8),
        juce::MemoryBlock (good.getData(), good.getSize() / 3),
        chunkOfText (foreign),
        chunkOfText ("<NotAState/>"),
    };
    // All go to the same instance without a reset between them, so the single check afterwards
    // catches a change made by any one of them.
    for (const auto& chunk : rejected)
        setComponentChunk (*instance, chunk);
    // Compared exactly, since a rejected chunk should not write the parameters at all, not even
    // with the same values rounded.
    EXPECT_EQ (hostValues (*instance), before);

    // Absurd values in a document of ours: each parameter clamps or ignores its own text.
    setComponentChunk (*instance, chunkOfText (R"(<PluginState application="Korvalin"><ParametersState>
        <Preset name="Absurd"><Parameters>
          <param name="FX" value="nan"/><param name="Direct Volume" value="1e308"/>
          <param name="Late Volume" value="-1e308"/><param name="Low Cut Freq" value="huge"/>
          <param name="Tilt EQ Active" value="42"/><param name="Unknown" value="1"/>
        </Parameters></Preset></ParametersState></PluginState>)"));

    for (auto* parameter : instance->getParameters())
    {
        const float value = parameter->getValue();
        // A host expects normalised values from 0 to 1, whatever the text in the state said. The
        // finite check also rules out the "nan" given for FX.
        EXPECT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f) << parameter->getName (64);
    }
    EXPECT_GT (instance->getParameters()[3]->getValue(), 0.9f); // Direct Volume clamped near its top
    EXPECT_LT (instance->getParameters()[7]->getValue(), 0.1f); // Late Volume clamped near its bottom
    // 1e308 ends at the top of the range, which displays as 12. Reading the text as a number
    // ignores a unit that may follow it.
    EXPECT_EQ (instance->getParameters()[3]->getCurrentValueAsText().getFloatValue(), 12.0f);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    instance->prepareToPlay (44100.0, 256);
    // A steady, non-zero input makes the values just restored act on real signal. A non-finite
    // gain or coefficient would then show in the output, which replaces the input in the same
    // buffer.
    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 0.25f, 256);
    instance->processBlock (buffer, midi);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 256; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i)));
    instance->releaseResources();
}

TEST (Vst3StateTest, EveryStateTheReaderTakesIsSavedBackInAFormItTakesAgain)
{
    // States a host may hold (a project written by hand or by another build) that the reader takes
    // at up to 16 MB: what the plug-in saves of each must be one it takes again, and saving what
    // it restored from that gives the same bytes.
    auto instance = loadInstance();
    ASSERT_NE (instance, nullptr);
    // A real saved document serves as the template, so most cases differ from what the plug-in
    // itself writes in one place only.
    const auto fresh = documentOfChunk (componentChunkOf (*instance));
    const juce::String cleanStage = R"(name="Clean Stage")";
    // Without this text the replacement below would return the template unchanged, and the cases
    // would test nothing.
    ASSERT_TRUE (fresh.contains (cleanStage)) << fresh;
    const auto withMainPreset = [&] (const juce::String& attributes) { return fresh.replaceFirstOccurrenceOf (cleanStage, attributes); };
    const auto limit = (int) UntrustedXml::defaultMaxBytes;

    // Replacing the name attribute takes away 18 bytes and adds 7 for name="" plus the padding, so
    // the document ends at exactly limit - 1 bytes. Counting characters as bytes works because the
    // replaced text is ASCII.
    const auto namePadding = limit - 1 - (int) fresh.getNumBytesAsUTF8() + cleanStage.length() - (int) std::strlen (R"(name="")");
    juce::String roomAttributes, rooms;
    // The loop adds 255 attributes, a1 to a255. With its name, the first room then has 256.
    for (int i = 1; i < 256; ++i)
        roomAttributes << " a" << i << "=\"" << i << "\"";
    // The main preset is at the third level; each room nests two deeper, the last at the 127th.
    for (int room = 0; room < 62; ++room)
        rooms << "<ExtraData><Preset name=\"Room " << room << "\"" << (room == 0 ? roomAttributes : juce::String()) << ">";
    for (int room = 0; room < 62; ++room)
        rooms << "</Preset></ExtraData>";

    // Without the plug-in's own elements, which it adds when it saves.
    const juce::String bareHead = R"(<PluginState application="Korvalin"><ParametersState><Preset name=")";
    const juce::String bareTail = R"("><Parameters><param name="FX" value="70"/></Parameters></Preset></ParametersState></PluginState>)";

    struct Case { const char* what; juce::String document; };
    // Several cases can grow when saved. A raw quote is one byte here but six as &quot;, so 3
    // million of them would come to 18 MB, over the cap. U+E000 takes three bytes in UTF-8 and
    // eight as a numeric reference.
    const Case cases[] = {
        { "a name filling the document to the cap less one byte",
          withMainPreset (R"(name=")" + juce::String::repeatedString ("n", namePadding) + "\"") },
        { "a bare state whose name fills it to the cap less one byte",
          bareHead + juce::String::repeatedString ("n", limit - 1 - bareHead.length() - bareTail.length()) + bareTail },
        { "3 M raw quotes in a single-quoted attribute",
          withMainPreset (cleanStage + " desc='" + juce::String::repeatedString ("\"", 3000000) + "'") },
        { "2 M private-use characters",
          withMainPreset (R"(name=")" + juce::String::repeatedString (juce::String::charToString (0xe000), 2000000) + "\"") },
        { "a name of 1 M CJK characters",
          withMainPreset (R"(name=")" + juce::String::repeatedString (juce::String::charToString (0x4e2d), 1000000) + "\"") },
        { "the nested room element at its limits",
          fresh.replaceFirstOccurrenceOf ("</Parameters></Preset></ParametersState>", "</Parameters>" + rooms + "</Preset></ParametersState>") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Catches a case whose replacement found nothing to replace.
        ASSERT_NE (c.document, fresh);
        const auto given = c.document.getNumBytesAsUTF8();
        ASSERT_LE (given, (size_t) limit);
        // The promise covers only states the reader takes, so each case first has to prove that it
        // is one, within the cap and parsed without error.
        ASSERT_NE (UntrustedXml::parse (c.document).element, nullptr) << "the reader takes the state given";

        setComponentChunk (*instance, chunkOfDocument (c.document));
        // The first save need not equal the document given, since the plug-in adds its own
        // elements. It only has to fit the cap and parse again.
        const auto first = componentChunkOf (*instance);
        const auto firstDocument = documentOfChunk (first);
        EXPECT_LE (firstDocument.getNumBytesAsUTF8(), (size_t) limit);
        const auto read = UntrustedXml::parse (firstDocument);
        ASSERT_NE (read.element, nullptr) << read.error;

        // From here on the form must be stable: restoring the plug-in's own save and saving again
        // gives the same bytes. Otherwise a project could change or grow each time it is opened
        // and stored.
        setComponentChunk (*instance, first);
        const auto second = componentChunkOf (*instance);
        EXPECT_TRUE (second == first) << "the second save differs from the first";
        std::cout << c.what << ": " << given << " -> " << firstDocument.getNumBytesAsUTF8() << " B" << std::endl;
    }
}

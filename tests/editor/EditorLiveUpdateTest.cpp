/*
 * Drives a complete plug-in processor and its editor, and compares pictures of a knob painted
 * before and after a parameter change. Both halves take the same path: find the knob by its bound
 * parameter, change the value through the host's parameter or a processed MIDI block, deliver the
 * pending messages, paint again. The editor has to be made ready first, because the knobs are
 * searched for in its skin panel.
 */
#include <gtest/gtest.h>

#include "core/parameters/ParameterManager.h"
#include "core/state/BasePlugin.h"
#include "core/state/MidiControlMap.h"
#include "editor/BasePluginEditor.h"
#include "effect/KorvalinParameterIndex.h"
#include "plugin/PluginAudioProcessor.h"
#include "tests/support/MessagePump.h"
#include "tests/support/SamePixels.h"
#include "tests/support/TestDataFolders.h"
#include "widgets/ImgKnob.h"

#include <thread>

// Automation from the host and controllers from MIDI reach the editor's knobs with the next
// delivered message, without waiting for a timer tick: what the user sees follows at once.
namespace
{
// Searches depth first, testing the component itself before its children, and returns the first
// match or null. Parameters are compared by address, and only the one in the knob's slot 0 counts.
ImgKnob* knobBoundTo (juce::Component& root, const Parameter* parameter)
{
    if (auto* knob = dynamic_cast<ImgKnob*> (&root); knob != nullptr && knob->getParameter (0) == parameter)
        return knob;
    for (auto* child : root.getChildren())
        if (auto* found = knobBoundTo (*child, parameter))
            return found;
    return nullptr;
}

juce::Image painted (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

} // namespace

TEST (EditorLiveUpdate, HostAutomationAndMidiControllersShowInTheKnobsWithTheNextMessage)
{
    useFactoryContentAsAppData();
    auto processor = std::make_unique<PluginAudioProcessor>();
    processor->prepareToPlay (44100.0, 512);
    auto& plugin = processor->getPlugin();
    auto* editor = dynamic_cast<BasePluginEditor*> (plugin.getEditor());
    ASSERT_NE (editor, nullptr);
    editor->readyForDisplay();
    ASSERT_NE (editor->getSkinPanel(), nullptr);
    pumpPendingMessages();

    auto* fx = plugin.getParameterManager().getParameter (KorvalinParameterIndex::fx);
    auto* volume = plugin.getParameterManager().getParameter (KorvalinParameterIndex::outputVolume);
    auto* fxKnob = knobBoundTo (*editor->getSkinPanel(), fx);
    auto* volumeKnob = knobBoundTo (*editor->getSkinPanel(), volume);
    ASSERT_NE (fxKnob, nullptr);
    ASSERT_NE (volumeKnob, nullptr);

    juce::AudioProcessorParameter* hostFx = nullptr;
    // The host sees its own parameter objects, so the matching one is found by name.
    for (auto* p : processor->getParameters())
        if (p->getName (64) == fx->name)
            hostFx = p;
    ASSERT_NE (hostFx, nullptr);

    // Automation: the host writes from its own thread.
    hostFx->setValueNotifyingHost (0.0f);
    pumpPendingMessages();
    const auto fxBefore = painted (*fxKnob);
    std::thread host ([hostFx] { hostFx->setValueNotifyingHost (0.9f); });
    // Joined before the pump, so the write is finished and what it posted is already waiting.
    host.join();
    pumpPendingMessages();
    EXPECT_FALSE (samePixels (fxBefore, painted (*fxKnob))) << "the knob still shows the old value";

    // MIDI: a controller assigned to the output volume, sent through the audio path.
    plugin.getMidiControlMap().assign (volume, 21);
    const auto volumeBefore = painted (*volumeKnob);
    juce::AudioBuffer<float> buffer (2, 512);
    // A new AudioBuffer's samples are undefined until cleared.
    buffer.clear();
    juce::MidiBuffer midi;
    // Controller 21 on channel 1 is the number assigned above; the event falls at sample 10 of the
    // 512.
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 21, 5), 10);
    processor->processBlock (buffer, midi);
    pumpPendingMessages();
    EXPECT_FALSE (samePixels (volumeBefore, painted (*volumeKnob))) << "the knob still shows the old value";

    processor.reset();
    pumpPendingMessages();
}

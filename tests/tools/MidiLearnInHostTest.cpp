// MIDI learn in the built bundle, as a user does it in a host: a right click on a knob, the
// panel's expander and "Learn", a controller through the host's MIDI input, then "OK"; the
// state the host saves holds the assignment. The clicks are X-level clicks on the bundle's own
// view, in a display of the driver script's own; each waits until the panel shows the step before.

#include <gtest/gtest.h>

#include "core/parameters/ParameterManager.h"
#include "core/state/BasePlugin.h"
#include "editor/BasePluginEditor.h"
#include "effect/KorvalinParameterIndex.h"
#include "plugin/PluginAudioProcessor.h"
#include "tests/support/EditorDriver.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestDataFolders.h"
#include "widgets/ImgKnob.h"

namespace
{
/** Where the user clicks, and what shows each step's answer: found on the same skin built in
    this process. */
struct ClickPoints
{
    juce::Point<int> knob, expander, learn, ok;
    juce::Rectangle<int> panel, expandedPanel, learnButtons, controller;
    juce::String parameterName;
};

ClickPoints findClickPoints()
{
    ClickPoints points;
    useFactoryContentAsAppData();
    PluginAudioProcessor processor;
    auto* editor = dynamic_cast<BasePluginEditor*> (processor.getPlugin().getEditor());
    if (editor == nullptr)
        return points;
    editor->readyForDisplay();
    auto* parameter = processor.getPlugin().getParameterManager().getParameter (KorvalinParameterIndex::lateVolume);
    points.parameterName = parameter->name;

    ImgKnob* knob = nullptr;
    std::function<void (juce::Component&)> walk = [&] (juce::Component& c)
    {
        if (auto* k = dynamic_cast<ImgKnob*> (&c); k != nullptr && knob == nullptr && k->getParameter (0) == parameter)
            knob = k;
        for (auto* child : c.getChildren())
            walk (*child);
    };
    walk (*editor->getSkinPanel());
    if (knob == nullptr)
        return points;

    const auto in = [editor] (const juce::Component& c) { return editor->getLocalArea (&c, c.getLocalBounds()); };
    points.knob = in (*knob).getCentre();
    editor->showParameterInfo (parameter, knob);
    auto* panel = editor->getParameterInfo();
    points.panel = in (*panel);
    points.expander = in (panel->getExpandButton()).getCentre();
    panel->getExpandButton().triggerClick();
    pumpPendingMessages();
    points.expandedPanel = in (*panel);
    points.learn = in (panel->getLearnButton()).getCentre();
    points.learnButtons = in (panel->getLearnButton()).getUnion (in (panel->getClearButton()));
    // The label's start, where its short text is, so the new number is a good share of the area.
    points.controller = in (panel->getControllerLabel()).withWidth (3 * panel->getControllerLabel().getHeight());
    points.ok = in (panel->getClearButton()).getCentre(); // "OK" takes the place of "Clear"
    editor->closeParameterInfo();
    return points;
}
} // namespace

TEST (MidiLearnInHost, LearningAControllerInTheBundleEndsInTheSavedState)
{
    using EditorDriver::area;
    using EditorDriver::point;

    const auto points = findClickPoints();
    ASSERT_NE (points.knob, juce::Point<int>()) << "no knob of the parameter in the skin";

    TemporaryFolder folder;
    const auto out = folder.folder.getChildFile ("out");
    const auto run = EditorDriver::drive (
        folder.folder.getChildFile ("UserData"), out, "Default/1180",
        { point ("right-click", points.knob), area ("await-change", points.panel),
          point ("click", points.expander), area ("await-change", points.expandedPanel),
          point ("click", points.learn), area ("await-change", points.learnButtons),
          // The panel shows the learned controller ("#21" for "# ---").
          "cc:21=100", area ("await-change", points.controller), "shot:learning",
          point ("click", points.ok), area ("await-change", points.expandedPanel), "await-state:CC=\"21\"",
          "state:learned" });

    if (const auto keep = juce::SystemStats::getEnvironmentVariable ("KORVALIN_DIALOG_SHOTS", {}); keep.isNotEmpty())
        out.getChildFile ("learning.png").copyFileTo (juce::File (keep).getChildFile ("learn-in-host.png"));
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto state = juce::parseXML (out.getChildFile ("learned.xml"));
    ASSERT_NE (state, nullptr) << run.output;
    auto* map = state->getChildByName ("MidiControlMap");
    ASSERT_NE (map, nullptr) << state->toString();
    auto* assign = map->getChildByAttribute ("CC", "21");
    ASSERT_NE (assign, nullptr) << map->toString();
    EXPECT_EQ (assign->getStringAttribute ("param"), points.parameterName);
}

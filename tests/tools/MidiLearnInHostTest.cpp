// MIDI learn in the built bundle, as a user does it in a host: a right click on a knob, the
// panel's expander and "Learn", a controller through the host's MIDI input, then "OK"; the
// state the host saves holds the assignment. The clicks are X-level clicks on the bundle's own
// view, in a display of the script's own.

#include <gtest/gtest.h>

#include "core/parameters/ParameterManager.h"
#include "core/state/BasePlugin.h"
#include "editor/BasePluginEditor.h"
#include "effect/KorvalinParameterIndex.h"
#include "plugin/PluginAudioProcessor.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestDataFolders.h"
#include "widgets/ImgKnob.h"

namespace
{
juce::String at (const char* kind, juce::Point<int> p)
{
    return juce::String (kind) + ":" + juce::String (p.x) + "," + juce::String (p.y);
}

/** Where the user clicks: found on the same skin built in this process. */
struct ClickPoints
{
    juce::Point<int> knob, expander, learn, ok;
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

    const auto centre = [editor] (juce::Component& c) { return editor->getLocalArea (&c, c.getLocalBounds()).getCentre(); };
    points.knob = centre (*knob);
    editor->showParameterInfo (parameter, knob);
    auto* panel = editor->getParameterInfo();
    points.expander = centre (panel->getExpandButton());
    panel->getExpandButton().triggerClick();
    pumpPendingMessages();
    points.learn = centre (panel->getLearnButton());
    points.ok = centre (panel->getClearButton()); // "OK" takes the place of "Clear"
    editor->closeParameterInfo();
    return points;
}
} // namespace

TEST (MidiLearnInHost, LearningAControllerInTheBundleEndsInTheSavedState)
{
    const auto points = findClickPoints();
    ASSERT_NE (points.knob, juce::Point<int>()) << "no knob of the parameter in the skin";

    TemporaryFolder folder;
    const auto stateOut = folder.folder.getChildFile ("state.xml");
    const auto shot = folder.folder.getChildFile ("learning.png");
    const auto host = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("korvalin-host");
    const auto script = juce::File (KORVALIN_CONTENT_SOURCE_DIR).getSiblingFile ("scripts").getChildFile ("learn-in-host.sh");
    const auto appData = juce::File (KORVALIN_FACTORY_CONTENT_DIR).getParentDirectory();

    juce::ChildProcess process;
    ASSERT_TRUE (process.start (juce::StringArray {
        "env", "DISPLAY=", "KORVALIN_APPDATA_DIR=" + appData.getFullPathName(),
        "KORVALIN_USERDATA_DIR=" + folder.folder.getChildFile ("UserData").getFullPathName(),
        "bash", script.getFullPathName(), host.getFullPathName(), KORVALIN_VST3_BUNDLE_PATH, "Default/1180",
        stateOut.getFullPathName(), shot.getFullPathName(),
        at ("right", points.knob), at ("left", points.expander), at ("left", points.learn), "cc:21=100", "shot",
        at ("left", points.ok) }));
    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (120000);
    ASSERT_EQ (process.getExitCode(), 0u) << output;

    if (const auto keep = juce::SystemStats::getEnvironmentVariable ("KORVALIN_DIALOG_SHOTS", {}); keep.isNotEmpty())
        shot.copyFileTo (juce::File (keep).getChildFile ("learn-in-host.png"));

    const auto state = juce::parseXML (stateOut);
    ASSERT_NE (state, nullptr) << output;
    auto* map = state->getChildByName ("MidiControlMap");
    ASSERT_NE (map, nullptr) << state->toString();
    auto* assign = map->getChildByAttribute ("CC", "21");
    ASSERT_NE (assign, nullptr) << map->toString();
    EXPECT_EQ (assign->getStringAttribute ("param"), points.parameterName);
}

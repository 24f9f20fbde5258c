// The built bundle in hosts that differ in what they give the plug-in: a bare host that offers
// the plug-in its run loop (the toolkit then serves the plug-in on the host's thread), the same
// host offering none (the toolkit serves the plug-in on a message thread of its own while the
// host calls the editor view on its thread), the project's host, and one without any display.
#include <gtest/gtest.h>

#include <iostream>

#include "core/parameters/ParameterManager.h"
#include "core/state/BasePlugin.h"
#include "editor/BasePluginEditor.h"
#include "effect/KorvalinParameterIndex.h"
#include "plugin/PluginAudioProcessor.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestDataFolders.h"
#include "tests/support/ToolRun.h"
#include "widgets/ImgKnob.h"

namespace
{
struct Run
{
    int exitCode = -1;
    juce::String output;
};

Run runTool (const juce::StringArray& command, int timeoutMs = 240000)
{
    useFactoryContentAsAppData();
    const auto finished = runCommand (command, timeoutMs);
    return { finished.exitCode, finished.output };
}

juce::String sibling (const char* name)
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile (name).getFullPathName();
}

/** Runs the command in an X display of its own, with the window manager that the toolkit's windows
    need (scripts/lib/display.sh). */
Run runInADisplayOfItsOwn (const juce::StringArray& command)
{
    const auto display = juce::File (KORVALIN_CONTENT_SOURCE_DIR).getSiblingFile ("scripts").getChildFile ("lib/display.sh");
    auto script = "source '" + display.getFullPathName() + "'; trap cleanup EXIT; start_display;";
    for (const auto& argument : command)
        script << " '" << argument << "'";
    return runTool ({ "env", "DISPLAY=", "KORVALIN_SCREEN=1600x1000", "bash", "-c", script });
}

juce::File pluginModule()
{
    return juce::File (KORVALIN_VST3_BUNDLE_PATH).getChildFile ("Contents/x86_64-linux/Korvalin.so");
}

ImgKnob* findKnob (juce::Component& root, const Parameter* parameter)
{
    for (auto* child : root.getChildren())
    {
        if (auto* knob = dynamic_cast<ImgKnob*> (child); knob != nullptr && knob->getParameter (0) == parameter)
            return knob;
        if (auto* found = findKnob (*child, parameter))
            return found;
    }
    return nullptr;
}

/** The output volume knob's centre in a new editor at its first size, as the bundle shows it. */
juce::Point<int> outputKnobCentre()
{
    useFactoryContentAsAppData();
    PluginAudioProcessor processor;
    auto* editor = dynamic_cast<BasePluginEditor*> (processor.getPlugin().getEditor());
    if (editor == nullptr)
        return {};
    editor->readyForDisplay();
    auto* volume = processor.getPlugin().getParameterManager().getParameter (KorvalinParameterIndex::outputVolume);
    auto* knob = editor->getSkinPanel() != nullptr ? findKnob (*editor->getSkinPanel(), volume) : nullptr;
    return knob != nullptr ? editor->getLocalArea (knob, knob->getLocalBounds()).getCentre() : juce::Point<int>();
}

juce::String closedLine (int cycle)
{
    return "editor " + juce::String (cycle) + " closed";
}
} // namespace

// Each editor is closed while its desktop-drop connection has events waiting (the host window
// changed just before), on the host's thread, which the host's run loop made the plug-in's
// message thread: the toolkit may then still run the connection's callback in the same pass,
// after the editor has closed it. Closing must never end the host, and the plug-in is served only
// through the run loop it was offered.
TEST (Vst3EditorLife, EditorsOpenAndCloseInAHostWithARunLoopWhileTheirDropConnectionIsServed)
{
    constexpr int cycles = 16;
    const auto run = runInADisplayOfItsOwn ({ sibling ("korvalin-bare-host"), KORVALIN_VST3_BUNDLE_PATH, "--cycles", juce::String (cycles) });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains (closedLine (cycles)) && run.output.contains ("done")) << run.output;
    EXPECT_FALSE (run.output.contains ("run loop served 0 calls")) << run.output;
}

// A host without a run loop calls the view on its thread while the toolkit's own message thread
// serves the editor: what it can rely on there is that opening and closing neither hangs nor ends
// it (the toolkit's own data races in that case are accepted, docs/ARCHITECTURE.md).
TEST (Vst3EditorLife, EditorsOpenAndCloseInAHostWithoutARunLoop)
{
    constexpr int cycles = 30;
    const auto run = runInADisplayOfItsOwn ({ sibling ("korvalin-bare-host"), KORVALIN_VST3_BUNDLE_PATH, "--no-run-loop", "--cycles",
                                              juce::String (cycles) });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains (closedLine (cycles)) && run.output.contains ("done")) << run.output;
}

// A host without a run loop that holds a mutex of its own around its view calls, and takes it in
// its component handler, while the user drags a knob (the plug-in's message thread calls the
// handler) and a state loads every 200 ms: no view call may wait on the plug-in's message
// thread, which may be waiting for the host.
TEST (Vst3EditorLife, AHostHoldingItsOwnLockAroundViewCallsNeverWaitsOnThePluginsMessageThread)
{
    const auto knob = outputKnobCentre();
    ASSERT_NE (knob, juce::Point<int>());
    std::cout << "the knob dragged: " << knob.x << "," << knob.y << std::endl;
    for (int run = 1; run <= 5; ++run)
    {
        const auto result = runInADisplayOfItsOwn ({ sibling ("korvalin-bare-host"), KORVALIN_VST3_BUNDLE_PATH, "--no-run-loop", "--cycles",
                                                     "1", "--host-lock", "2", "--knob", juce::String (knob.x) + "," + juce::String (knob.y) });
        ASSERT_EQ (result.exitCode, 0) << "run " << run << ": " << result.output;
        const auto report = result.output.fromFirstOccurrenceOf ("host lock:", false, false);
        const auto longest = report.fromFirstOccurrenceOf ("longest view call ", false, false).upToFirstOccurrenceOf (" ms", false, false);
        ASSERT_TRUE (longest.isNotEmpty()) << result.output;
        std::cout << "run " << run << ": " << report.upToFirstOccurrenceOf ("\n", false, false).trim() << std::endl;
        EXPECT_LT (longest.getDoubleValue(), 100.0) << "run " << run << ": " << result.output;
        EXPECT_TRUE (report.contains ("state loads ") && ! report.contains ("state loads 0,")) << result.output;
    }
}

// A host may hand every view the same run loop object, and answer it through each instance's
// component handler too (a DAW does). The toolkit keeps one registration with the host's run loop
// for all instances and drops it when any view goes: the other instances' editors must still be
// painted when shown again and take a knob drag, whichever instance ends and however its editor
// was left.
TEST (Vst3EditorLife, AnInstancesEndLeavesTheOtherEditorsServedInAHostThatGivesEveryViewOneRunLoop)
{
    struct Case
    {
        int instances, ending;
        bool closedBeforeEnd;
    };
    const Case cases[] = { { 2, 2, false }, { 2, 1, false }, { 2, 2, true }, { 3, 2, false } };

    const auto knob = outputKnobCentre();
    ASSERT_NE (knob, juce::Point<int>());
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.instances) + " instances, instance " + juce::String (c.ending) + " ends"
                      + (c.closedBeforeEnd ? ", its editor closed just before" : ", its editor open"));
        juce::StringArray command { sibling ("korvalin-bare-host"), KORVALIN_VST3_BUNDLE_PATH, "--instances", juce::String (c.instances),
                                    "--ending", juce::String (c.ending), "--knob", juce::String (knob.x) + "," + juce::String (knob.y) };
        if (c.closedBeforeEnd)
            command.add ("--closed-before-end");
        const auto run = runInADisplayOfItsOwn (command);
        EXPECT_EQ (run.exitCode, 0) << run.output;
        for (int other = 1; other <= c.instances; ++other)
        {
            if (other == c.ending)
                continue;
            EXPECT_TRUE (run.output.contains ("editor " + juce::String (other) + " painted again")) << run.output;
            EXPECT_TRUE (run.output.contains ("editor " + juce::String (other) + " took a drag")) << run.output;
        }
    }
}

// The project's host (JUCE's VST3 hosting) gives the plug-in its run loop while an editor is open
// and takes it back when the editor closes: the toolkit's own message thread then starts again
// and finds, at once, the editor's queued update (which closes the drop connection) and the
// connection's pending events. Opening and closing editors of several instances must never end it.
TEST (Vst3EditorLife, EditorsOfSeveralInstancesOpenAndCloseInTheProjectsHost)
{
    const auto run = runInADisplayOfItsOwn ({ sibling ("korvalin-host"), "editor", KORVALIN_VST3_BUNDLE_PATH, "--seconds", "0.3", "--again", "8" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    int shown = 0;
    for (const auto& line : juce::StringArray::fromLines (run.output))
        shown += line.startsWith ("editor on screen in") ? 1 : 0;
    EXPECT_EQ (shown, 9) << run.output;
}

// A render server has no display stack: the module opens libX11 only when the toolkit shows
// something, and fontconfig only when a character the editor's own faces lack is drawn, so it
// must need neither to load, and renders with no display at all. An AddressSanitizer build links
// libX11 on purpose (so that LeakSanitizer can still name what it keeps); it must still render
// without a display.
TEST (Vst3EditorLife, TheModuleNeedsNoXlibNorFontconfigToLoadAndRendersWithoutADisplay)
{
   #ifdef KORVALIN_MODULE_LINKS_XLIB
    constexpr bool linksXlibOnPurpose = true;
   #else
    constexpr bool linksXlibOnPurpose = false;
   #endif
    const auto dynamic = runTool ({ "readelf", "-d", pluginModule().getFullPathName() });
    ASSERT_EQ (dynamic.exitCode, 0) << dynamic.output;
    EXPECT_TRUE (dynamic.output.contains ("(NEEDED)")) << dynamic.output;
    EXPECT_EQ (dynamic.output.contains ("libX11"), linksXlibOnPurpose) << dynamic.output;
    EXPECT_FALSE (dynamic.output.contains ("libfontconfig")) << dynamic.output;

    TemporaryFolder folder;
    const auto out = folder.folder.getChildFile ("out.wav");
    const auto render = runTool ({ "env", "-u", "DISPLAY", sibling ("korvalin-host"), "render", KORVALIN_VST3_BUNDLE_PATH, "--impulse",
                                   "--out", out.getFullPathName() });
    EXPECT_EQ (render.exitCode, 0) << render.output;
    EXPECT_GT (out.getSize(), 44) << render.output;
}

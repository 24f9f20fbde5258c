// The built bundle in hosts that differ in what they give the plug-in: one without a run loop to
// offer, which leaves the toolkit to serve the plug-in's sockets on a message thread of its own
// while the host opens and closes editors on its thread, and one without any display.
#include <gtest/gtest.h>

#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestDataFolders.h"
#include "tests/support/ToolRun.h"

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
} // namespace

// Each editor is closed while its desktop-drop connection has events waiting (the host window
// changed just before), on the host's thread, while the plug-in's own message thread serves that
// connection: the toolkit may then still run the connection's callback in the same pass, after
// the editor has closed it. Closing must never end the host.
TEST (Vst3EditorLife, EditorsOpenAndCloseInAHostWithoutARunLoopWhileTheirDropConnectionIsServed)
{
    constexpr int cycles = 16;
    const auto run = runInADisplayOfItsOwn ({ sibling ("korvalin-bare-host"), KORVALIN_VST3_BUNDLE_PATH, "--cycles", juce::String (cycles) });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("editor " + juce::String (cycles) + " closed") && run.output.contains ("done")) << run.output;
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

#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include "tests/support/ToolRun.h"

/** scripts/drive-editor.sh from a test: the built bundle's editor in the project's host, in a
    display of the script's own, driven step by step with X-level clicks, keys and MIDI
    controllers; each step waits for what it needs (see the script for the steps). */
namespace EditorDriver
{
using Run = ToolRun;

/** A step at a point of the editor's view: "click:X,Y", "right-click:X,Y". */
inline juce::String point (const char* step, juce::Point<int> p)
{
    return juce::String (step) + ":" + juce::String (p.x) + "," + juce::String (p.y);
}

/** A step on an area of the editor's view: "await-change:X,Y,W,H". */
inline juce::String area (const char* step, juce::Rectangle<int> r)
{
    return juce::String (step) + ":" + juce::String (r.getX()) + "," + juce::String (r.getY()) + ","
           + juce::String (r.getWidth()) + "," + juce::String (r.getHeight());
}

/** Runs the steps on this skin, with the build's factory content and this user folder; what the
    steps write (states, captures) goes to out. The host's home folder is home, or the user folder
    when none is given, so nothing reaches a real one. A stateIn file (as a "state:" step writes
    it) is restored before the editor opens. hostOptions go to the host as they stand (as
    "--instances 2 --open-first 2"). */
inline Run drive (const juce::File& userData, const juce::File& out, const juce::String& skin, const juce::StringArray& steps,
                  const juce::String& screen = "2600x1600", const juce::File& home = {}, const juce::File& stateIn = {},
                  const juce::String& hostOptions = {})
{
    const auto host = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("korvalin-host");
    const auto script = juce::File (KORVALIN_CONTENT_SOURCE_DIR).getSiblingFile ("scripts").getChildFile ("drive-editor.sh");
    const auto appData = juce::File (KORVALIN_FACTORY_CONTENT_DIR).getParentDirectory();

    juce::StringArray command { "env", "DISPLAY=", "KORVALIN_SCREEN=" + screen,
                                "KORVALIN_APPDATA_DIR=" + appData.getFullPathName(),
                                "KORVALIN_USERDATA_DIR=" + userData.getFullPathName(),
                                "HOME=" + (home != juce::File() ? home : userData).getFullPathName(),
                                "KORVALIN_STATE_IN=" + (stateIn != juce::File() ? stateIn.getFullPathName() : juce::String()),
                                "KORVALIN_HOST_OPTIONS=" + hostOptions,
                                "bash", script.getFullPathName(), host.getFullPathName(), KORVALIN_VST3_BUNDLE_PATH,
                                skin, out.getFullPathName() };
    command.addArray (steps);

    auto result = runCommand (command, 240000);
    result.output = "steps: " + steps.joinIntoString (" ") + "\n" + result.output;
    return result;
}
} // namespace EditorDriver

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Shows a plug-in's editor in a desktop window of this host for a while, as a DAW shows it: for
    looking at the editor and for screen captures at the X level. Message thread. */
namespace EditorWindow
{
/** Opens the editor in a window titled after the plug-in, runs the message loop for `seconds`,
    then closes it. Prints "editor shown W x H at X Y" (its size and place on the
    screen) once the window shows the editor. False when the
    plug-in has no editor. */
bool show (juce::AudioPluginInstance& plugin, double seconds);

} // namespace EditorWindow

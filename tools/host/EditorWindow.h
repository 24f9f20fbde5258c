#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

/** Shows a plug-in's editor in a desktop window of this host for a while, as a DAW shows it: for
    looking at the editor and for screen captures at the X level. Message thread. */
namespace EditorWindow
{
/** Opens the editor in a window titled after the plug-in, runs the message loop for `seconds`,
    then closes it. Prints "editor shown W x H at X Y" (its size and place on the screen) and
    "window W x H" (the host window's content size) once the window shows the editor at a size
    that holds. When given, afterShown runs after that first report, and the sizes are reported
    again once they hold. Prints "editor created in T ms" (the time the plug-in took to make its
    editor) and "editor on screen in T ms (W x H)" (from asking for the editor until its window
    shows it). When given, nextPlugin is asked for another plug-in each time a window closes, and
    that one's editor is shown the same way, until it answers null. With openAfterSeconds the first
    editor is asked for only after the message loop ran that long, as a user opens it a while
    after adding the plug-in. SIGTERM or SIGINT end the time early, and the window and editor close
    as usual. False when the plug-in has no editor. */
bool show (juce::AudioPluginInstance& plugin, double seconds, std::function<void()> afterShown = {},
           std::function<juce::AudioPluginInstance*()> nextPlugin = {}, double openAfterSeconds = 0.0);

/** Shows an empty window of the given content size for `seconds` instead of an editor, reported
    the same way: the host's own share of what an open editor costs, for benchmarks. */
void showEmpty (int width, int height, double seconds);

/** An editor in a window of its own, beside other instances' windows (as a DAW shows the editors
    of plug-ins on several tracks), reported as show() reports it; the window closes, and the
    host's editor goes, when this is deleted. Message thread. */
class Beside
{
public:
    /** Null when the plug-in has no editor. afterShown runs once the editor shows at a size that
        holds, after that report. */
    static std::unique_ptr<Beside> open (juce::AudioPluginInstance& plugin, juce::Point<int> topLeft,
                                         std::function<void()> afterShown);
    ~Beside();

private:
    struct Parts;
    explicit Beside (std::unique_ptr<Parts>);
    std::unique_ptr<Parts> parts;
};

} // namespace EditorWindow

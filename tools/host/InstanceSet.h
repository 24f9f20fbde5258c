#pragma once

#include "BundleHost.h"
#include "EditorWindow.h"

#include <map>
#include <memory>

/** Several instances of one bundle in this process, as a DAW holds them on its tracks, each with
    a window of its own for its editor. Instance 1 is the host's first (it plays live and its state
    is the one written); 2 to N are loaded beside it. Driven by lines of standard input:
        open K      shows instance K's editor; answered "opened K" once it shows at a size that
                    holds (after the editor's own "editor shown" report)
        close K     closes K's window, as a user closes a plug-in window; answered "closed K"
        delete K    deletes instance K as a DAW deletes a plug-in from a track: its window (when
                    open) and then the instance, in one go; answered "deleted K"
    A command that cannot be done is answered "refused: " and the line. Message thread. */
class InstanceSet
{
public:
    /** first is instance 1, which this set never deletes; others are 2 to N. */
    InstanceSet (juce::AudioPluginInstance& first, std::vector<std::unique_ptr<BundleHost>> others);
    ~InstanceSet();

    /** Carries out a command line; false when the line is not one of this set's commands. */
    bool command (const juce::String& line);

    /** Shows instance K's editor, as the command "open K" does; false when it cannot. */
    bool open (int number);

private:
    juce::AudioPluginInstance* instance (int number) const;
    bool close (int number);
    bool remove (int number);

    juce::AudioPluginInstance& first;
    std::map<int, std::unique_ptr<BundleHost>> others;
    std::map<int, std::unique_ptr<EditorWindow::Beside>> windows;
};

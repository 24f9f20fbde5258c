#pragma once

#include <atomic>

#include <juce_audio_processors/juce_audio_processors.h>

#include "plugin/HostRunLoopTimer.h"
#include "plugin/QueuedWindowEvents.h"

class EditorShell;

/** The window content that the host opens: it shows the plug-in's one persistent editor instead of
    owning an editor of its own, and hides it again when the host closes the window.

    A host that offers no run loop makes this window, puts it on the screen and sizes it on its
    own thread, which the toolkit's VST3 layer holds the message manager's lock for only while it
    makes and deletes the window; meanwhile the plug-in's message thread builds, paints and serves
    the editor. So the editor joins this window on the message thread, once the host has shown
    it, and never while the host is still putting it on the screen (which walks and paints every
    component inside); what this window learns on the host's thread (where the host shows it) is
    handed to the editor, which reads it on its own thread.

    Made and deleted on the message thread or holding the message manager's lock. */
class AudioProcessorEditorWrapper : public juce::AudioProcessorEditor,
                                    private juce::AsyncUpdater
{
public:
    /** hostRunLoop: the run loop the host offers the controller (its reference is taken over), or null. */
    AudioProcessorEditorWrapper (juce::AudioProcessor& owner, EditorShell& editor, Steinberg::Linux::IRunLoop* hostRunLoop = nullptr);
    ~AudioProcessorEditorWrapper() override;

    void paint (juce::Graphics& g) override;
    void childBoundsChanged (juce::Component* child) override;
    void parentHierarchyChanged() override;

private:
    /** Message thread: the editor joins the window. */
    void handleAsyncUpdate() override;
    void takeEditorIn();

    EditorShell& editorShell;
    /** Follows the editor, whose window is the one the host shows once it has joined. */
    QueuedWindowEvents queuedEvents;
    std::atomic<bool> editorTakenIn { false };
    /** Keeps this window served whatever another instance's view does to the toolkit's shared
        registration with the host's run loop. */
    HostRunLoopTimer runLoopTimer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioProcessorEditorWrapper)
};

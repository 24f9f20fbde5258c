#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "plugin/QueuedWindowEvents.h"

class EditorShell;

/** The window content that the host opens: it shows the plug-in's one persistent editor instead of
    owning an editor of its own, and hides it again when the host closes the window. Message thread. */
class AudioProcessorEditorWrapper : public juce::AudioProcessorEditor
{
public:
    AudioProcessorEditorWrapper (juce::AudioProcessor& owner, EditorShell& editor);
    ~AudioProcessorEditorWrapper() override;

    void paint (juce::Graphics& g) override;
    void childBoundsChanged (juce::Component* child) override;

private:
    EditorShell& editorShell;
    QueuedWindowEvents queuedEvents { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioProcessorEditorWrapper)
};

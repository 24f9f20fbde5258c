#include "plugin/AudioProcessorEditorWrapper.h"

#include "core/state/EditorShell.h"
#include "editor/BasePluginEditor.h"

AudioProcessorEditorWrapper::AudioProcessorEditorWrapper (juce::AudioProcessor& owner, EditorShell& editor)
    : juce::AudioProcessorEditor (owner), editorShell (editor)
{
    editorShell.readyForDisplay();
    addAndMakeVisible (editorShell.getComponent());
    childBoundsChanged (&editorShell.getComponent());
}

AudioProcessorEditorWrapper::~AudioProcessorEditorWrapper()
{
    // The plug-in keeps the editor for the next window; only this window's hold on it ends.
    auto& component = editorShell.getComponent();
    component.setVisible (false);
    removeChildComponent (&component);
}

void AudioProcessorEditorWrapper::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void AudioProcessorEditorWrapper::childBoundsChanged (juce::Component*)
{
    const auto& component = editorShell.getComponent();
    if (BasePluginEditor::usesSystemScaleTransform())
    {
        const float scale = juce::jmax (0.01f, editorShell.getSystemScale());
        setSize ((int) ((float) component.getWidth() / scale), (int) ((float) component.getHeight() / scale));
    }
    else
    {
        setSize (component.getWidth(), component.getHeight());
    }
}

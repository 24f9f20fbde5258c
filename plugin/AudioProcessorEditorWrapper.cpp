#include "plugin/AudioProcessorEditorWrapper.h"

#include "core/state/EditorShell.h"
#include "editor/BasePluginEditor.h"
#include "plugin/X11DropConnection.h"

#include <utility>

namespace
{
BasePluginEditor* editorOf (EditorShell& shell) { return dynamic_cast<BasePluginEditor*> (&shell.getComponent()); }
} // namespace

AudioProcessorEditorWrapper::AudioProcessorEditorWrapper (juce::AudioProcessor& owner, EditorShell& editor,
                                                          Steinberg::Linux::IRunLoop* hostRunLoop)
    : juce::AudioProcessorEditor (owner), editorShell (editor), queuedEvents (editor.getComponent()), runLoopTimer (hostRunLoop)
{
    // The editor answers desktop drag sources through the host-facing connection once it shows
    // in a host's window.
    X11DropConnection::install();
    editorShell.readyForDisplay();
    // The window has the editor's size from the start: the host asks for it at once.
    childBoundsChanged (&editorShell.getComponent());
    if (juce::MessageManager::existsAndIsCurrentThread())
        takeEditorIn();
}

AudioProcessorEditorWrapper::~AudioProcessorEditorWrapper()
{
    cancelPendingUpdate();
    // The plug-in keeps the editor for the next window; only this window's hold on it ends.
    if (auto* editor = editorOf (editorShell))
        editor->setHostWindow (0);
    auto& component = editorShell.getComponent();
    if (editorTakenIn)
    {
        component.setVisible (false);
        removeChildComponent (&component);
    }
}

void AudioProcessorEditorWrapper::parentHierarchyChanged()
{
    // On the host's thread while it puts the window on the screen (see the class comment): the
    // window is read here, where it was made, and the rest is the message thread's.
    auto* peer = getPeer();
    const auto shown = peer != nullptr && isShowing();
    if (auto* editor = editorOf (editorShell))
        editor->setHostWindow (shown ? reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle()) : 0);
    if (shown && ! editorTakenIn)
        triggerAsyncUpdate();
}

void AudioProcessorEditorWrapper::handleAsyncUpdate()
{
    takeEditorIn();
}

void AudioProcessorEditorWrapper::takeEditorIn()
{
    if (editorTakenIn.exchange (true))
        return;
    auto& component = editorShell.getComponent();
    addAndMakeVisible (component);
    childBoundsChanged (&component);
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

#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/** What the plug-in object and the host's editor window need of the persistent editor component.
    The framework core knows the editor only through this interface; the editor layer implements it.
    Every operation runs on the message thread unless it says otherwise. */
class EditorShell
{
public:
    virtual ~EditorShell() = default;

    /** The component that the host's window embeds. */
    virtual juce::Component& getComponent() = 0;

    /** Called once, right after creation and after the host-refresh callback was set. */
    virtual void initialize() = 0;

    /** The plug-in sets this once; the editor calls it when the host must re-read latency,
        parameter information and the program. */
    virtual void setHostRefreshCallback (std::function<void()> callback) = 0;

    /** Drives the editor's periodic work (meters); started after initialize, stopped before deletion. */
    virtual void startEditorTimer (int intervalMs) = 0;
    virtual void stopEditorTimer() = 0;

    /** Each time a host window is built around the editor. */
    virtual void readyForDisplay() = 0;

    /** A host is about to build a window around the editor (a host asks whether there is an
        editor right before it asks for one): the editor may start making ready what its showing
        needs. Any thread. */
    virtual void displayExpected() {}

    /** The editor's own scale (1 to 4); the host window divides the editor's size by it.
        Any thread. */
    virtual float getSystemScale() const = 0;

    /** Tag of the editor's element in the plug-in state ("Editor"). Any thread. */
    virtual juce::String getStateTagName() const = 0;

    /** A new state element owned by the caller; never null. Any thread. */
    virtual std::unique_ptr<juce::XmlElement> createEditorState (bool forDefaultState) = 0;

    /** Applies a state element written by createEditorState. Any thread. */
    virtual void restoreEditorState (const juce::XmlElement& state) = 0;

    /** Whether a message shown now reaches the user: the editor is in a host window and no skin
        build is under way (one closes whatever the editor shows). An editor that answers no calls
        BasePlugin::showPendingEditorMessages once it can. */
    virtual bool canShowMessages() const { return true; }

    /** Input the plug-in refused as a whole (a state from the host), which the user must know of:
        the editor says so in a message. */
    virtual void showRefusal (const juce::String& title, const juce::String& message)
    {
        juce::ignoreUnused (title, message);
    }
};

#pragma once

#include <atomic>

#include <juce_gui_basics/juce_gui_basics.h>

#include "core/state/EditorShell.h"

class BasePlugin;

/** The framework's persistent editor component: created once by the plug-in object, kept for the
    plug-in's life and embedded by each host window. Its "Editor" element travels in the plug-in
    state; the parts of it this shell does not interpret yet are kept and written back unchanged. */
class BasePluginEditor : public juce::Component,
                         public EditorShell,
                         private juce::Timer
{
public:
    /** Message thread. */
    explicit BasePluginEditor (BasePlugin& plugin);
    ~BasePluginEditor() override;

    static bool usesSystemScaleTransform() { return true; }
    static constexpr float minimumSystemScale = 1.0f;
    static constexpr float maximumSystemScale = 4.0f;

    /** Any thread; the value is clamped to 1..4. */
    void setSystemScale (float scale);

    // EditorShell
    juce::Component& getComponent() override { return *this; }
    void initialize() override;
    void setHostRefreshCallback (std::function<void()> callback) override;
    void startEditorTimer (int intervalMs) override { startTimer (intervalMs); }
    void stopEditorTimer() override { stopTimer(); }
    void readyForDisplay() override;
    float getSystemScale() const override { return systemScale.load(); }
    juce::String getStateTagName() const override { return "Editor"; }
    std::unique_ptr<juce::XmlElement> createEditorState (bool forDefaultState) override;
    void restoreEditorState (const juce::XmlElement& state) override;

    void paint (juce::Graphics& g) override;

    /** Message thread: tells the host to re-read latency, parameter information and program. */
    void refreshHost();

    bool isReadyForDisplay() const noexcept { return displayed; }
    bool isInitialized() const noexcept { return initialized; }

protected:
    /** Each 25 ms tick; products read their meters here. */
    virtual void editorTimerTick() {}
    virtual void editorInitialized() {}
    virtual void editorStateRestored() {}

    BasePlugin& plugin;

private:
    void timerCallback() override { editorTimerTick(); }

    std::function<void()> hostRefreshCallback;
    std::atomic<float> systemScale { 1.0f };
    bool initialized = false;
    bool displayed = false;

    // The state children this shell does not interpret yet (skin, browsers, editor preset).
    juce::CriticalSection stateLock;
    juce::OwnedArray<juce::XmlElement> keptStateChildren;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BasePluginEditor)
};

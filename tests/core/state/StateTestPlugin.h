/*
 * Builds a started plug-in whose core and editor record what reaches them. startPlugin() redirects
 * the data folders, constructs Plugin and runs start(), which creates the core between
 * initEnvironment() and finishInit(). A parameter change goes to the core under coreLock and then
 * on to the base class. Tests read the results from the core's event list and the editor's
 * atomics.
 */
#pragma once

#include "core/parameters/ParameterManager.h"
#include "core/state/BasePlugin.h"
#include "core/state/BasePluginCore.h"
#include "core/state/EditorShell.h"
#include "tests/support/TestDataFolders.h"

#include <atomic>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

/** A small plug-in over a six-parameter table: "Gain", "Mix" and "Mode" (0-2) travel in presets
    (slot 0), "Room" (3) in slot 1, "Meter" (4) and "Processing Quality" (5) in no slot. Its core writes down the content-change
    bracket and every value it is told about; its editor writes down the state it was given and the
    thread it was given on. */
namespace statetest
{
inline constexpr const char* table = R"(<?xml version="1.0" encoding="UTF-8"?>
<PluginParameters application="StateTestPlugin">
  <param index="0" name="Gain" type="float" min="-60." max="12." value="0.0" auto="true"/>
  <param index="1" name="Mix" type="float" min="0." max="100." value="50.0" auto="true"/>
  <param index="2" name="Mode" type="state" value="Off" auto="true"/>
  <param index="3" name="Room" type="float" min="1." max="100." value="10.0" auto="true"/>
  <param index="4" name="Meter" type="float" min="0." max="1." value="0.0" auto="false"/>
  <param index="5" name="Processing Quality" type="enum" enum="Draft;Normal;Best" value="Normal"/>
</PluginParameters>)";

/** Lets tests padlock single parameters. */
class LockableManager : public ParameterManager
{
public:
    LockableManager() : ParameterManager (table, (int) std::strlen (table)) {}
    bool isParameterLocked (int index) override { return locked.count (index) != 0; }
    // Holds parameter indices and starts empty, so nothing is locked until a test inserts an
    // index.
    std::set<int> locked;
};

// Events are kept in call order, so a test can compare a whole sequence such as "begin 0", "value
// 1", "end 0".
class RecordingCore : public BasePluginCore
{
public:
    using BasePluginCore::BasePluginCore;

    void beginContentChange (int slot) override { events.push_back ("begin " + std::to_string (slot)); }
    void endContentChange (int slot) override { events.push_back ("end " + std::to_string (slot)); }
    void parameterChanged (Parameter& parameter) override
    {
        // Off by default, so the list holds only the brackets unless a test asks for values too.
        if (recordValues)
            events.push_back ("value " + std::to_string (parameter.index));
    }

    // The list has no lock of its own. Plugin holds coreLock around parameterChanged(), but a test
    // reading the list directly does not, so read it while no other thread is changing parameters.
    std::vector<std::string> events;
    bool recordValues = false;
};

// The editor is its own component, and its timer, refresh and display calls do nothing. Only the
// state round trip has behaviour: createEditorState() writes the one attribute that
// restoreEditorState() reads.
class RecordingEditor : public juce::Component, public EditorShell
{
public:
    juce::Component& getComponent() override { return *this; }
    void initialize() override {}
    void setHostRefreshCallback (std::function<void()>) override {}
    void startEditorTimer (int) override {}
    void stopEditorTimer() override {}
    void readyForDisplay() override {}
    float getSystemScale() const override { return 1.0f; }
    juce::String getStateTagName() const override { return "Editor"; }

    std::unique_ptr<juce::XmlElement> createEditorState (bool) override
    {
        auto state = std::make_unique<juce::XmlElement> ("Editor");
        state->setAttribute ("systemScale", scale.load());
        return state;
    }

    void restoreEditorState (const juce::XmlElement& state) override
    {
        // A state without the attribute resets the scale to 1.0 rather than keeping the current
        // one.
        scale.store (state.getDoubleAttribute ("systemScale", 1.0));
        restoredOnMessageThread.store (juce::MessageManager::getInstance()->isThisTheMessageThread());
        // Counted last, so a thread that sees the count rise also sees the scale and thread flag
        // stored by that restore.
        restoreCount.fetch_add (1);
    }

    std::atomic<double> scale { 1.0 };
    std::atomic<bool> restoredOnMessageThread { false };
    std::atomic<int> restoreCount { 0 };
};

class Plugin : public BasePlugin
{
public:
    Plugin() : BasePlugin (new LockableManager())
    {
        juce::SparseSet<int> room;
        // The end of a JUCE range is exclusive, so { 3, 4 } holds just parameter 3, "Room".
        room.addRange ({ 3, 4 });
        definePresetSlot (room, -1, 1, "2.0");
    }

    // The editor must go here, while the core still exists: members are destroyed after this body
    // and before the base class's destructor runs.
    ~Plugin() override { deleteEditor(); }

    bool supportsPresets() override { return true; }
    int getNumPresetParameters() override { return 3; }
    int getNumPresetSlots() override { return 2; }
    juce::String getName() const override { return "StateTestPlugin"; }
    // Null until initialize() has run.
    BasePluginCore* getCore() override { return core.get(); }
    void initialize() override { core = std::make_unique<RecordingCore> (&getParameterManager()); }
    EditorShell* createEditor() override { return new RecordingEditor(); }
    // Points into builtInDefault, so the pointer holds only while that string is unchanged. The
    // size below is in bytes, without the terminating null.
    const void* getDefaultStateData() override { return builtInDefault.toRawUTF8(); }
    int getDefaultStateSize() override { return (int) builtInDefault.getNumBytesAsUTF8(); }

    void parameterChanged (Parameter& parameter) override
    {
        // A change that arrives before initialize() finds no core, but still reaches the base
        // class.
        if (core != nullptr)
        {
            // The lock covers the core's call alone and is released before the base class is told.
            const juce::ScopedLock lock (coreLock);
            core->parameterChanged (parameter);
        }
        BasePlugin::parameterChanged (parameter);
    }

    /** The start-up sequence that the host bridge runs. */
    void start()
    {
        initEnvironment();
        initialize();
        finishInit();
    }

    // The cast holds because the constructor always hands a LockableManager to the base class.
    LockableManager& manager() { return static_cast<LockableManager&> (getParameterManager()); }
    RecordingCore& recordingCore() { return *core; }
    RecordingEditor* recordingEditor() { return static_cast<RecordingEditor*> (getEditor()); }
    PresetChangeDetector* detector() { return getPresetChangeDetector (0); }
    juce::String text (int index) { return manager().getParameterText (index); }
    void set (int index, const juce::String& value) { manager().setParameterText (index, value); }

    // The values differ from the defaults elsewhere, so a test can tell that this state was
    // applied: Gain is -6 against 0 in the table, Mix 25 against 50, and the editor's scale 1.5
    // against 1.0.
    juce::String builtInDefault { R"(<?xml version="1.0" encoding="UTF-8"?>
<PluginState application="StateTestPlugin">
  <ParametersState>
    <Preset name="Start" tags="Warm|Small">
      <Parameters>
        <param name="Gain" value="-6"/>
        <param name="Mix" value="25"/>
      </Parameters>
    </Preset>
  </ParametersState>
  <Editor systemScale="1.5"/>
</PluginState>)" };

    std::unique_ptr<RecordingCore> core;
};

/** A started plug-in with its data folders in the test run's temporary folder. */
inline std::unique_ptr<Plugin> startPlugin()
{
    // Comes before the constructor, so no step of the plug-in's life runs with the folders not yet
    // redirected.
    useTemporaryDataFolders();
    auto plugin = std::make_unique<Plugin>();
    plugin->start();
    return plugin;
}
} // namespace statetest

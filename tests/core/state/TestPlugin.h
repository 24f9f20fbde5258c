/*
 * Provides a plug-in whose version details, preset count and automation policy come from a
 * settings struct. A test constructs it with its settings and then calls startUp(), which creates
 * a plain BasePluginCore; until then getCore() returns null. prepare() and process() only note
 * their arguments for the test to read.
 */
#pragma once

#include <cstring>

#include "core/parameters/ParameterManager.h"
#include "core/state/BasePlugin.h"
#include "core/state/BasePluginCore.h"
#include "tests/support/TestDataFolders.h"

/** The identity and policies a test chooses for its plug-in. */
struct TestPluginSettings
{
    juce::String branch;
    juce::String version;
    juce::String passPhrase;
    bool userAssignableMap = false;
    int presetParameters = 3;
};

/** A small plug-in over its own parameter table, with the identity and policies a test chooses.
    Start-up runs as the host bridge runs it, without a host processor. */
class TestPlugin : public BasePlugin
{
public:
    static constexpr const char* table = R"(<PluginParameters application="TestPlugin">
  <param index="0" name="Gain" min="0" max="10" value="5" auto="1"/>
  <param index="1" name="Mode" type="state" value="Off" auto="1"/>
  <param index="2" name="Hidden" value="0.25"/>
  <param index="3" name="Spare" value="0.5" auto="1" meta="1"/>
  <param index="4" name="Processing Quality" type="enum" enum="Draft;Normal;Best" value="Normal"/>
</PluginParameters>)";

    using Settings = TestPluginSettings;

    /* The settings struct stands outside the class because of this {} default argument: a nested
       struct's member initialisers could not be used before the enclosing class is complete. */
    explicit TestPlugin (Settings chosen = {})
        : BasePlugin (new ParameterManager (table, (int) std::strlen (table))), settings (chosen)
    {
        /* Runs after the base class's constructor but before startUp(), so initEnvironment()
           already finds the temporary folders. */
        useTemporaryDataFolders();
    }

    void startUp()
    {
        initEnvironment();
        core = std::make_unique<BasePluginCore> (&getParameterManager());
        finishInit();
    }

    bool supportsPresets() override { return true; }
    int getNumPresetParameters() override { return settings.presetParameters; }
    bool supportsHostAutomationMap() override { return settings.userAssignableMap; }
    juce::SparseSet<int> getHostAutomatedParameters() override
    {
        /* A user-assignable map starts with no parameters; otherwise the base class chooses them. */
        return settings.userAssignableMap ? juce::SparseSet<int>() : BasePlugin::getHostAutomatedParameters();
    }
    BasePluginCore* getCore() override { return core.get(); }
    juce::String getName() const override { return "TestPlugin"; }
    juce::String getBuildBranch() const override { return settings.branch; }
    juce::String getVersion() const override { return settings.version; }
    juce::String getBuildDate() const override { return "2026-12-16"; }
    juce::String getBuildCommit() const override { return "c0ffee42"; }
    juce::String getDeveloperPassPhrase() const override { return settings.passPhrase; }

    void prepare (bool rateOrFirstTime, bool blockSizeChanged) override
    {
        lastRateOrFirstTime = rateOrFirstTime;
        lastBlockSizeChanged = blockSizeChanged;
    }

    /* Leaves the audio untouched. The count tells a call that was not bypassed from no call at
       all, since lastBypassed is false in both cases. */
    void process (ProcessContext& context) override { lastBypassed = context.bypassed; ++processCalls; }

    /* Dereferences without a check, so the id must be in the table, 0 to 4. */
    Parameter& parameter (int id) { return *getParameterManager().getParameter (id); }

    Settings settings;
    std::unique_ptr<BasePluginCore> core;
    bool lastRateOrFirstTime = false;
    bool lastBlockSizeChanged = false;
    bool lastBypassed = false;
    int processCalls = 0;
};

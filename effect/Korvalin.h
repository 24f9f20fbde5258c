#pragma once

#include <memory>

#include "core/state/BasePlugin.h"
#include "effect/KorvalinCore.h"

/** The product: a stereo room reverb. It hands the embedded parameter table to the framework,
    answers the product's identity, accepts mono-to-stereo and stereo-to-stereo layouts and owns the
    DSP core, which it calls under the core lock. */
class Korvalin : public BasePlugin
{
public:
    Korvalin();
    ~Korvalin() override;

    /** Any thread: forwards the change to the core under the core lock, then to the framework. */
    void parameterChanged (Parameter& parameter) override;

    /** 0 until the core exists. Any thread. */
    int getLatencySamples() override { return core != nullptr ? core->getLatencySamples() : 0; }
    bool isBusesLayoutSupported (const juce::AudioProcessor::BusesLayout& layout) override;
    bool supportsPresets() override { return true; }
    int getNumPresetParameters() override { return numPresetParameters; }
    void initialize() override;
    void prepare (bool rateOrFirstTime, bool blockSizeChanged) override;
    void process (ProcessContext& context) override;
    BasePluginCore* getCore() override { return core.get(); }

    juce::String getBuildCommit() const override { return "4b56e1d0"; }
    juce::String getBuildBranch() const override { return "master"; }
    juce::String getVersion() const override { return "1.2.3"; }
    juce::String getName() const override { return "Korvalin"; }
    juce::String getShortName() const override { return "KV"; }
    juce::String getDeveloperPassPhrase() const override;

    juce::String getSubtitle() const override { return "Stereo room reverb"; }
    juce::String getWebAddress() const override { return "https://zuntgroup.example/korvalin"; }
    juce::String getFirstReleaseYear() const override { return "2026"; }
    juce::String getBuildDate() const override { return "2026-12-16"; }
    juce::String getCommitIdentifier() const override { return getBuildCommit(); }
    juce::String getBranchName() const override { return getBuildBranch(); }

    /** The mix parameters 0 to 16 travel in presets; the automatable ones among them are the host's. */
    static constexpr int numPresetParameters = 17;

private:
    std::unique_ptr<KorvalinCore> core;
};

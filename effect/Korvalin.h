#pragma once

#include "effect/KorvalinParameterIndex.h"
#include "effect/VorrandEffect.h"

class KorvalinParameterManager;

/** The product: a stereo room reverb. It hands the embedded parameter table to its own parameter
    manager, answers the product's identity, accepts mono-to-stereo and stereo-to-stereo layouts and
    supplies the DSP core. */
class Korvalin : public VorrandEffect
{
public:
    Korvalin();
    ~Korvalin() override;

    /** Host samples by which the output trails the input; 0 before the core exists. Any thread. */
    int getLatencySamples() override;
    /** How long the current room rings after the last sound; 0 before the core exists. Any thread. */
    double getTailLengthSeconds() override;
    int getNumPresetParameters() override { return numPresetParameters; }

    // Content: presets (type 0) and reverb models (type 1), the built-in default state.
    int getNumPresetSlots() override { return 2; }
    juce::String getContentTypeName (int type) override;
    int getContentTypeByName (const juce::String& name) override;
    juce::File getContentFolder (int type) override;
    juce::String getContentFileExtension (int type) override;
    juce::String getInitPresetName() override { return "- Init -"; }
    /** A preset applied to slot 0 also loads the reverb model it names into slot 1. */
    void applyPreset (Preset* preset, int slot, bool storeInit) override;
    const void* getDefaultStateData() override;
    int getDefaultStateSize() override;
    /** Creates the core, then the reverb-model folder and the factory reverb-model source. */
    void initialize() override;
    /** Slot 1: the factory reverb models (null without "ReverbModel.zuntpkg"); no user source and
        no change detector, so edits of the room never mark a model as modified. */
    ContentSource* getFactoryContent (int slot) override;
    ContentSource* getUserContent (int slot) override;
    PresetChangeDetector* getPresetChangeDetector (int slot) override;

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

    bool supportsMonoToMono() override { return false; }
    VorrandEffectCore* createCore() override;
    /** Message thread. The product's editor (defined beside it in the editor layer). */
    EditorShell* createEditor() override;

    /** The product's manager (owned by the framework). */
    KorvalinParameterManager& getProductParameterManager() const noexcept { return *productParameterManager; }

    /** The mix parameters 0 to 16 travel in presets; the automatable ones among them are the host's. */
    static constexpr int numPresetParameters = KorvalinParameterIndex::numPresetParameters;
    static constexpr int reverbModelSlot = 1;
    static constexpr int reverbModelNameId = KorvalinParameterIndex::reverbModel;

private:
    void defineReverbModelSlot();
    void registerReverbModelFolder();
    void createFactoryReverbModels();

    Korvalin (KorvalinParameterManager* manager);

    KorvalinParameterManager* productParameterManager;
    std::unique_ptr<ContentSource> factoryReverbModels; // over "ReverbModel.zuntpkg"; may be null
};

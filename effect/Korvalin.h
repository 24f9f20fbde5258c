#pragma once

#include "core/content/Preset.h"
#include "effect/KorvalinParameterIndex.h"
#include "effect/VorrandEffect.h"

class ComparingChangeDetector;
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
    /** A preset applied to slot 0 also loads the reverb model it names into slot 1, then lays the
        room the user left over it (Preset::nestedEdit) when the preset keeps one for that model. */
    void applyPreset (Preset* preset, int slot, bool storeInit) override;
    /** Slot 0 names the reverb model without the modified marker (so that any build finds it) and
        keeps the room's values in Preset::nestedEdit while they differ from the model's. */
    void capturePreset (Preset* preset, int slot) override;
    using VorrandEffect::capturePreset;
    /** A model load (slot 1, with the init flag) remembers the model as loaded: edits of the room
        are told by it. A missing model's message kept for the editor no longer holds then. */
    void endContentChange (Preset* preset, int slot, bool storeInit) override;
    const void* getDefaultStateData() override;
    int getDefaultStateSize() override;
    /** Creates the core, then the reverb-model folder and the factory reverb-model source. */
    void initialize() override;
    /** Slot 1: the factory reverb models (null without "ReverbModel.zuntpkg"), no user source, and
        a detector that marks the model's name while the room differs from the model as loaded. */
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

    //==============================================================================================
    // The room the user shaped over the loaded reverb model.
    /** True while the room's values differ from the reverb model as it was loaded. Any thread. */
    bool isReverbModelEdited();

    /** The model as it was loaded and the room as the user left it. */
    struct ReverbModelSnapshot
    {
        Preset loaded, current;
    };
    /** Message thread. */
    ReverbModelSnapshot captureReverbModel();
    /** Loads the snapshot's model as it was loaded, then lays the room it kept over it. Message
        thread. */
    void restoreReverbModel (const ReverbModelSnapshot& snapshot);

    /** The product's manager (owned by the framework). */
    KorvalinParameterManager& getProductParameterManager() const noexcept { return *productParameterManager; }

    /** The mix parameters 0 to 16 travel in presets; the automatable ones among them are the host's. */
    static constexpr int numPresetParameters = KorvalinParameterIndex::numPresetParameters;
    static constexpr int reverbModelSlot = 1;
    static constexpr int reverbModelNameId = KorvalinParameterIndex::reverbModel;

private:
    void defineReverbModelSlot();
    void createReverbModelChangeDetector();
    void registerReverbModelFolder();
    void createFactoryReverbModels();
    /** Applies the room's values over the loaded model as a content change of its slot, then
        shows whether they differ from it. */
    void applyReverbModelEdit (const Preset& edit);
    /** A preset names a model no source holds, or an empty name: a room that does not depend on
        what played before loads under that name, and the log and the editor say so. */
    void playInPlaceOfMissingModel (const juce::String& missing);
    juce::String getBuiltInDefaultModelName();

    Korvalin (KorvalinParameterManager* manager);

    KorvalinParameterManager* productParameterManager;
    std::unique_ptr<ContentSource> factoryReverbModels; // over "ReverbModel.zuntpkg"; may be null
    std::unique_ptr<ComparingChangeDetector> reverbModelChangeDetector;
    // A host may restore its state on its own thread while the message thread compares.
    juce::CriticalSection loadedReverbModelLock;
    Preset loadedReverbModel; // no values before the first model load
    Preset tableRoom;         // the room parameters as the parameter table makes them
};

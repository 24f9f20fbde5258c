#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/content/AsyncNotification.h"
#include "core/content/ContentHost.h"
#include "core/content/Preset.h"
#include "core/content/PresetInfo.h"
#include "core/content/PresetSlot.h"
#include "core/parameters/Parameter.h"
#include "core/state/HostSlotTable.h"
#include "core/state/HostValueTeller.h"
#include "core/state/InstanceTemporaryFolder.h"
#include "core/state/MidiControlMap.h"
#include "core/state/PendingEditorMessages.h"
#include "core/state/ProcessContext.h"
#include "core/state/SoftwareDesignation.h"

class BasePluginCore;
class ContentItem;
class ContentSource;
class EditorShell;
class ParameterManager;
class EnumParameter;
class PresetChangeDetector;

/** The framework's host-independent plug-in object. It owns the parameter manager, listens
    synchronously to every parameter, holds the named folders, the developer-mode log, the host
    slots, the state document, the core lock and the one persistent editor component.

    The host bridge creates exactly one per processor: construction, initEnvironment, initialize,
    finishInit and pluginReady run in this order on the constructing thread. */
class BasePlugin : public Parameter::Listener,
                   public SoftwareDesignation,
                   public ContentHost
{
public:
    static constexpr int numHostSlots = HostSlotTable::capacity;
    static constexpr int realtimeQualityId = 100009;
    static constexpr int offlineQualityId = 100010;
    static constexpr int numPresetSlots = 32;
    /** The preset slot of the parameters that presets do not carry ("NotPresetableParams"). */
    static constexpr int notPresetableSlot = 29;

    /** Takes ownership of the manager that the product class built and reads its parameter table. */
    explicit BasePlugin (ParameterManager* manager);
    ~BasePlugin() override;

    //==============================================================================================
    // Parameter::Listener: runs on whichever thread changed the parameter.
    void parameterChanged (Parameter& parameter) override;
    void parameterGestureBegin (Parameter& parameter) override;
    void parameterGestureEnd (Parameter& parameter) override;

    //==============================================================================================
    // Framework hooks with defaults; products override what they need.
    virtual bool producesMidi() { return false; }
    /** Any thread. */
    virtual int getLatencySamples() { return 0; }
    /** How long the output can still ring after the input falls silent. Any thread. */
    virtual double getTailLengthSeconds() { return 0.0; }
    virtual juce::SparseSet<int> getHostAutomatedParameters();
    virtual bool supportsHostAutomationMap() { return false; }
    virtual bool isBusesLayoutSupported (const juce::AudioProcessor::BusesLayout&) { return true; }
    /** Whether a bus may be added or removed; no answer leaves it to the JUCE processor. */
    virtual std::optional<bool> canApplyBusCountChange (bool /*isInput*/, bool /*isAdding*/) { return {}; }
    virtual juce::String getPresetsName() { return "Presets"; }
    virtual bool supportsPresets() = 0;
    virtual int getNumPresetParameters() { return 0; }
    virtual juce::String getPresetVersion() { return {}; }
    virtual int getNumPresetSlots() { return supportsPresets() ? 1 : 0; }
    virtual juce::String getContentTypeName (int /*type*/) { return getPresetsName(); }
    virtual int getContentTypeByName (const juce::String& name) { return name == getPresetsName() ? 0 : -1; }
    virtual juce::String getInitPresetName() { return {}; }

    //==============================================================================================
    // Preset slots and content changes. Message thread, except where a host state call runs them
    // on its own thread (capture, apply, the content-change bracket).
    /** The user folder of a content type: "UserPresets" for type 0 with presets, else none. */
    virtual juce::File getContentFolder (int type);
    /** The content folder's "settings" child; an empty File when the type has no folder. */
    juce::File getContentSettingsFolder (int type) override;
    /** Replaces the preset's values, name, version and info with the slot's current ones. */
    virtual void capturePreset (Preset* preset, int slot);
    /** Sets the preset's values that belong to the slot (padlocked ones excepted), then the name. */
    virtual void applyPreset (Preset* preset, int slot, bool storeInit);
    virtual void setPresetName (const juce::String& text, int slot);
    /** Opens a content change: tells the core (tellCoreOfContentChange), suspends the change detector. */
    virtual void beginContentChange (int slot);
    /** Closes it: tells the core, stores the init preset when asked, takes over the preset's info,
        cleans the change detector and raises the slot's change notice. */
    virtual void endContentChange (Preset* preset, int slot, bool storeInit);
    /** Opens (opens true) or closes the core's bracket of a content change, under the core lock. A
        product line whose core takes the locks its brackets need overrides it, so that a load
        holds the lock the audio thread waits on no longer than the core chooses. */
    virtual void tellCoreOfContentChange (int slot, bool opens);
    virtual juce::String getPresetSlotName (int slot);
    /** The values a slot returns to on "init"; null for slots without one. */
    virtual Preset* getInitPreset (int slot);
    virtual void storeInitPreset (int slot);
    virtual void loadInitPreset (int slot);
    /** The preset slot whose init preset holds the parameter's reset value; -1 when none. */
    virtual int getPresetSlotOfParameter (int index);
    virtual PresetChangeDetector* getPresetChangeDetector (int slot);
    /** The slot's read-only factory source ("Factory"); null when the slot has none. */
    virtual ContentSource* getFactoryContent (int slot);
    /** The slot's source over the user's folder ("User"); null when the slot has none. */
    virtual ContentSource* getUserContent (int slot);
    /** Where an item of that name loads from: the user source when it holds the name, otherwise
        the factory source (not asked whether it holds it); null when the slot has neither. */
    virtual ContentSource* findContentSource (const juce::String& name, int slot);
    /** The named item of findContentSource's source, or null. Message thread: the pointer
        points into the source's list and dies with its next change (a worker's delete among
        them); other threads use findContentSource and the source's copies. */
    virtual ContentItem* findContentItem (const juce::String& name, int slot);
    /** The name of the item loaded in the slot: the slot's name without the modified mark that an
        edit of its sound puts in front. Message thread, or a content source's writer. */
    juce::String getLoadedItemName (int slot);
    /** Whether the item of that name in the named source is the one loaded in the slot: its name
        is the loaded item's (ignoring case) and the slot's path, when set, is the item's. */
    bool isLoadedItem (const juce::String& sourceName, const juce::String& itemName, int slot) override;
    /** Loads the named item of the slot's content sources and says whether it loaded; a name no
        source holds changes nothing. Message thread, or a host thread restoring the state. */
    virtual bool loadPresetByName (const juce::String& name, int slot);
    /** Called before every host slot assignment; the answer does not change the assignment. */
    virtual bool hostSlotAssigning (int slot, Parameter* parameter, bool notify);
    /** The "Preset" element of the parameters that presets carry (preset slot 0). */
    virtual std::unique_ptr<juce::XmlElement> createParametersStateXml();
    virtual void loadParametersStateXml (const juce::XmlElement* presetElement);
    /** Product start-up step: creates the DSP core. */
    virtual void initialize() {}
    virtual void pluginReady() {}
    /** Host preparation, forwarded with what changed since the last call. */
    virtual void prepare (bool /*rateOrFirstTime*/, bool /*blockSizeChanged*/) {}
    virtual void release() {}
    /** Audio thread: renders one block. */
    virtual void process (ProcessContext&) {}
    virtual bool isStateDumpEnabled() { return false; }
    virtual juce::String getBuildCommit() const { return {}; }
    virtual juce::String getBuildBranch() const { return {}; }
    virtual juce::String getVersion() const { return {}; }
    virtual juce::String getArchitecture() const { return "64bit"; }
    /** A new editor shell for this plug-in; message thread. The framework default lives with the
        editor layer. */
    virtual EditorShell* createEditor();
    virtual juce::String getName() const { return "BasePlugin"; }
    virtual juce::String getShortName() const { return "XX"; }
    virtual bool isValidStateXml (const juce::XmlElement& xml);
    virtual void setStateXml (const juce::XmlElement& xml);
    virtual std::unique_ptr<juce::XmlElement> createStateXml (bool forDefaultState);
    /** The exact positions of the host's float parameters, and their restore after the values. */
    std::unique_ptr<juce::XmlElement> createHostPositionsXml() const;
    void restoreHostPositions (const juce::XmlElement& positions);
    virtual juce::File getDefaultStateFile();
    virtual const void* getDefaultStateData() { return nullptr; }
    virtual int getDefaultStateSize() { return 0; }
    virtual void defaultStateLoaded() {}
    virtual void userDefaultStateLoaded() {}
    /** The name the host shows for a parameter id; empty when there is none. Any thread. */
    virtual juce::String getParameterHostName (int id);
    virtual bool showCredits() { return false; }
    virtual juce::String getCreditsText() { return {}; }
    virtual juce::String getContentFileExtension (int /*type*/) { return {}; }
    virtual BasePluginCore* getCore() = 0;
    /** The pass phrase whose MD5 digest the "superpowers" file must hold; empty keeps developer
        mode off. A build setting of the product. */
    virtual juce::String getDeveloperPassPhrase() const { return {}; }

    //==============================================================================================
    // SoftwareDesignation: the framework's part of the identity.
    juce::String getDesignationName() const override { return getName(); }
    juce::String getSubtitle() const override { return {}; }
    juce::String getDesignationVersion() const override { return getVersion(); }
    juce::String getWebAddress() const override { return {}; }
    juce::String getFirstReleaseYear() const override { return {}; }
    juce::String getBuildDate() const override { return {}; }
    juce::String getPluginFilePath() const override { return pluginFile.getFullPathName(); }
    juce::String getArchitectureName() const override { return "64bit"; }
    juce::String getExtraText() const override { return {}; }
    juce::String getCommitIdentifier() const override { return {}; }
    juce::String getBranchName() const override { return {}; }
    juce::String getFinalVersion() const override { return {}; }

    //==============================================================================================
    // Start-up and life (message thread).
    void initEnvironment();
    void finishInit();
    void internalCreateBasePluginEditor();
    void deleteEditor();
    /** A host is about to ask for the editor: it starts making its skin ready, or does so as soon
        as it exists. Any thread. */
    void editorExpected();
    /** A host window is about to be built around the editor: an editor state that a host thread
        handed over and the message thread has not applied yet is applied now, so the editor's
        first build is of the skin that state names, and the window's first size is that skin's.
        Message thread, or a thread holding the message-manager lock. */
    void applyPendingEditorState() { applyEditorStateOnMessageThread(); }
    /** The persistent editor, null before finishInit created it and after deleteEditor. */
    EditorShell* getEditor() const noexcept { return editor.get(); }
    /** A message the user must read (input refused as a whole, something a load could not find),
        shown in the editor: at once when the editor is on screen, else kept until it opens. Each
        message is shown once. Any thread. */
    void showMessageInEditor (const juce::String& title, const juce::String& text);
    /** What the messages of this title say no longer holds: those not shown yet are not shown
        (one already on screen stays, as it was true when it came). Any thread. */
    void withdrawMessageInEditor (const juce::String& title);
    /** Shows the kept messages when the editor can show them (EditorShell::canShowMessages). The
        editor calls it when it has come on screen; message thread. */
    void showPendingEditorMessages();

    void setHostProcessor (juce::AudioProcessor* processor) noexcept { hostProcessor = processor; }
    juce::AudioProcessor* getHostProcessor() const noexcept { return hostProcessor; }
    ParameterManager& getParameterManager() const noexcept override { return *parameterManager; }
    /** The map from MIDI controllers to parameters; its threads are the map's own. */
    MidiControlMap& getMidiControlMap() noexcept { return midiControlMap; }

    //==============================================================================================
    // Named folders.
    /** Names a folder; with create, makes it when missing. A folder without a base (empty: the
        environment was never set up) is never made, since it would land at the filesystem's
        root: the refusal is reported and the name stays empty. */
    bool registerFolder (const juce::String& name, const juce::File& folder, bool create);
    juce::File getFolder (const juce::String& name) const;
    /** The named file or folder in a folder; empty when the folder is empty, never one at the root. */
    static juce::File getChildInFolder (const juce::File& base, const juce::String& name);
    /** Writes a line to the developer log when it is open, else to the toolkit's log: the
        standard error, where a line already written by this process is not written again. */
    void reportProblem (const juce::String& text) const;
    /** Reports a factory source made over this package file that offers nothing because the
        package was refused, with the reason; nothing for a usable one. */
    void reportRefusedFactoryContent (const ContentSource* source, const juce::File& package) const;
    /** Per-user and machine-wide data folders of a product; the environment variables
        KORVALIN_USERDATA_DIR and KORVALIN_APPDATA_DIR, when set, replace them whole. Any thread. */
    static juce::File getUserDataFolderFor (const juce::String& name);
    static juce::File getCommonDataFolderFor (const juce::String& name);
    juce::File getTempFolder() const { return tempFolder != nullptr ? tempFolder->getFolder() : juce::File(); }

    //==============================================================================================
    // Developer mode and texts for the About window.
    bool isDeveloperModeEnabled() const;
    /** The log file's suffix: branch, "." and version when there is one, ".txt"; "/" becomes "-". */
    static juce::String makeLogFileSuffix (const juce::String& branch, const juce::String& version);
    bool hasLogger() const noexcept { return logger != nullptr; }
    juce::String getWrapperTypeName() const;
    juce::String getPlatformName() const { return "Linux"; }
    juce::String getProcessorName() const { return "x86-64"; }
    juce::String getVersionString() const;
    /** Tells the host that latency, parameter information and the program changed. */
    void updateHostDisplay();
    /** When the tail length differs from the one last reported, remembers it and tells the host
        on the message thread, through the refresh call that makes it read latency and tail
        again. Any thread (an audio thread only records it, for the parameter manager's drain);
        called after everything that can change the tail. */
    void reportTailLengthIfChanged();
    /** Sets the host processor's latency to getLatencySamples, which tells the host when it moved.
        The latency and the tail notice's host refresh take the same lock: the host's refresh reads
        what the setter writes. Any thread outside processing. */
    void tellHostTheLatency();

    //==============================================================================================
    // Audio (called by the host bridge).
    /** Outside processing. Absurd rates and block sizes are clamped to what the engine can run. */
    void prepareToPlay (int blockSize, double sampleRate);
    /** Audio thread; allocates nothing. exportBegins: the host begins an export with this block,
        and the render is to owe nothing to what played before it. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool bypassed,
                       bool exportBegins = false);
    double getHostSampleRate() const noexcept { return hostSampleRate; }
    int getBlockSize() const noexcept { return blockSize; }
    bool isPrepared() const noexcept { return prepared.load() != 0; }
    void setPrepared (bool isNowPrepared) noexcept { prepared.exchange (isNowPrepared ? 1 : 0); }
    /** The host's non-realtime flag as it stands for the block being processed (a host may change
        it with each process call, bypassed ones too), or for the last prepare. Any thread. */
    bool isOffline() const noexcept { return offline.load() != 0; }
    juce::CriticalSection& getCoreLock() noexcept { return coreLock; }

    static constexpr double minimumSampleRate = 8000.0;
    static constexpr double maximumSampleRate = 768000.0;
    static constexpr int maximumBlockSize = 65536;

    //==============================================================================================
    // Host slots (any thread unless stated).
    /** Start-up assignment of the automatable parameters in the set, in id order. Message thread. */
    void assignHostSlotsForParameters (const juce::SparseSet<int>& ids);
    void assignHostSlot (int slot, Parameter* parameter, bool notify);
    void assignFirstFreeHostSlot (Parameter* parameter, bool notify);
    void removeParameterFromHostSlots (Parameter* parameter);
    void clearHostSlot (int slot, bool notify);
    void clearHostAutomationMap();
    bool isParameterHostMapped (Parameter* parameter) const;
    bool isParameterIdHostMapped (int id) const;
    int getHostSlotOfParameter (Parameter* parameter) const;
    int getHostSlotOfId (int id) const;
    int getHostSlotCount() const noexcept { return hostSlots.getCount(); }

    void loadHostAutomationMap (const juce::ValueTree& tree);
    juce::ValueTree createHostAutomationMapTree() const;
    bool loadHostAutomationTemplate (const juce::File& file);
    bool saveHostAutomationTemplate (const juce::File& file) const;
    juce::ChangeBroadcaster& getHostMapBroadcaster() noexcept { return hostMapBroadcaster; }

    Parameter* getHostSlotParameter (int slot) const;
    juce::String getHostSlotName (int slot);
    juce::String getHostSlotText (int slot) const;
    /** Any thread but an audio thread (it makes a copy of the parameter): the text the slot's
        parameter would show holding `value` (normalised), leaving its own value alone. */
    juce::String getHostSlotTextOf (int slot, float value) const;
    float getHostSlotValue (int slot) const;
    float getHostSlotDefaultValue (int slot) const;
    bool isHostSlotMetaParameter (int slot) const;
    /** How many values the slot's parameter can hold, so a host writes only those: 2 for an on/off
        parameter, the item or integer count for an enumeration or integer, 0 for a continuous
        parameter, an empty slot or a range too wide to step through. */
    int getHostSlotNumSteps (int slot) const;
    /** Whether the slot holds an on/off parameter. */
    bool isHostSlotBoolean (int slot) const;
    /** Host automation: applies the value with the slot's echo guard held. Any host thread. */
    void setHostSlotValue (int slot, float value);
    /** Tells the host the value each parameter holds where the host wrote one between its steps,
        through the installed teller, on a thread it accepts (never an audio thread). Anywhere
        else it tells nothing and the values wait for the message thread. */
    void tellHostTheValuesItCouldNotSet();
    /** The host bridge's one way to tell the host those values; without one nothing is told.
        The teller must outlive its installation; any thread may install or remove it. */
    void setHostValueTeller (HostValueTeller* teller) noexcept { hostValueTeller.store (teller); }

    //==============================================================================================
    // State (any host thread).
    void getStateInformation (juce::MemoryBlock& destination);
    void setStateInformation (const void* data, int sizeInBytes);
    static bool isValidRootXml (const juce::XmlElement* element, const juce::String& tag,
                                const juce::String& application);
    /** A new "Preset" element with the name and the slot's current values. */
    std::unique_ptr<juce::XmlElement> createPresetXml (int slot);
    /** Loads a "Preset" element into the slot as a content change; null does nothing. */
    void loadPresetSlotXml (const juce::XmlElement* presetElement, int slot);
    void loadBuiltInDefaultState();
    void loadUserDefaultState();
    /** Writes the current state as the user's default state file; failed, saying why, when it
        could not (the previous file stays). Message thread. */
    juce::Result saveDefaultState();
    /** Deletes the user's default state file and applies the built-in default state again. */
    void restoreDefaultState();
    int getSetStateCount() const noexcept { return setStateCount.load(); }

    // The diagnostic dump ("<name>.dump" in UserData), read and written when a product enables it
    // or the host application is "host.exe".
    bool isDebugHost() const;
    virtual juce::File getHostApplicationFile() const;
    juce::File getStateDumpFile() const;
    void loadStateDump();
    juce::Result saveStateDump();
    void saveStateDumpIfEnabled();

    //==============================================================================================
    // Preset slot records (any thread once start-up is over).
    /** Start-up only: the slot's parameter ids, its preset-name parameter and its preset version. */
    void definePresetSlot (const juce::SparseSet<int>& parameters, int presetNameParameterId, int slot,
                           const juce::String& version);
    /** The slot's parameter ids; empty for undefined or out-of-range slots. */
    juce::SparseSet<int> getPresetSlotParameters (int slot) const;
    /** The version written into presets captured from the slot; may be empty. */
    juce::String getPresetSlotVersion (int slot) const override;
    PresetInfo getPresetSlotInfo (int slot) const;
    void setPresetSlotInfo (const PresetInfo& info, int slot) override;

    // ContentHost: how the content sources load items into the slots and read them back.
    /** The slot's current values, as capturePreset (Preset*, int) gives them. */
    void capturePreset (Preset& preset, int slot) override;
    /** A content load with the init preset stored; skipped when the unmodified slot holds it. */
    void loadPreset (const Preset& preset, int slot) override;
    /** A content load with the init preset stored and no skipping. */
    void restorePreset (const Preset& preset, int slot) override;
    /** The one entry for loading a content item into a slot. With skipIfLoaded, an unmodified slot
        that already holds an item of the same name and path is left as it is. */
    void loadPreset (Preset* preset, int slot, bool storeInit, bool skipIfLoaded);
    /** Returns a parameter to its slot's init value, unless it is padlocked. */
    void resetParameterToInit (int index);
    void applyInitValue (int index, Preset* preset);

    /** Delivers finished content changes to contentChangedCallback on the message thread: one flag
        per preset slot, raised from any thread, several raises of a slot arriving as one call. */
    class ContentChangeNotificator : private juce::AsyncUpdater
    {
    public:
        explicit ContentChangeNotificator (BasePlugin& owner);
        ~ContentChangeNotificator() override;

        /** Any thread. Slots outside 0..31 are ignored. */
        void notifySlotChanged (int slot);
        /** Any thread: whether a notice of the slot waits for delivery. */
        bool isPending (int slot) const;

    private:
        void handleAsyncUpdate() override;

        BasePlugin& plugin;
        std::array<std::atomic<int>, numPresetSlots> changed {};
    };

    //==============================================================================================
    /** Optional receiver of content-change notices (slot number); message thread. */
    std::function<void (int)> contentChangedCallback;

private:
    std::atomic<int> setStateCount { 0 };
    std::atomic<int> offline { 0 };
    std::unique_ptr<EditorShell> editor;
    juce::File pluginFile;
    juce::File userDataFolder;
    juce::File appDataFolder;
    std::unique_ptr<InstanceTemporaryFolder> tempFolder;
    juce::HashMap<juce::String, juce::File> namedFolders { 101 };
    std::unique_ptr<ParameterManager> parameterManager;
    HostSlotTable hostSlots;
    juce::ChangeBroadcaster hostMapBroadcaster;

protected:
    // The two members the product line works with directly. The access sections follow the
    // declaration order, which fixes the order of construction and destruction.
    MidiControlMap midiControlMap; // the product line hands it MIDI on the audio thread

private:
    std::atomic<int> prepared { 0 };
    EnumParameter* qualityParameter = nullptr;
    Parameter* realtimeQuality = nullptr;
    Parameter* offlineQuality = nullptr;
    double hostSampleRate = 44100.0;
    int blockSize = 0;
    bool preparedOnce = false;

protected:
    juce::CriticalSection coreLock; // between the audio thread and every other caller of the core

private:
    ProcessContext processContext;
    juce::AudioProcessor* hostProcessor = nullptr;
    std::unique_ptr<juce::FileLogger> logger;

    std::array<PresetSlot, numPresetSlots> presetSlots;
    mutable juce::CriticalSection presetInfosLock; // infos change on load, from any state-calling thread
    std::array<PresetInfo, numPresetSlots> presetInfos;
    ContentChangeNotificator contentChangeNotificator { *this };
    juce::CriticalSection initPresetLock; // init presets are replaced and read whole under it
    Preset initPreset;
    std::unique_ptr<PresetChangeDetector> presetChangeDetector;
    std::atomic<double> reportedTailSeconds { 0.0 };
    // What an audio thread changed and the message thread tells (tellWhatTheAudioThreadChanged).
    std::atomic<int> tailToTell { 0 };
    std::atomic<int> latencyToTell { 0 };
    std::atomic<int> readBackToTell { 0 };
    /** Any thread, lock-free: raises the flag and the drain that finds it. */
    void tellFromTheMessageThread (std::atomic<int>& flag) noexcept;
    /** Message thread, from the parameter manager's drain: the tail, the latency, the values an
        audio thread set without the host (the host's parameter listeners hear them) and the steps
        of values the host wrote on an audio thread. */
    void tellWhatTheAudioThreadChanged();
    juce::CriticalSection hostLatencyLock;
    AsyncNotification tailLengthNotice;
    AsyncNotification hostReadBackNotice; // host values between a parameter's steps; see setHostSlotValue
    std::atomic<HostValueTeller*> hostValueTeller { nullptr };
    void tellHostOnItsThread (bool marked);
    std::unique_ptr<ContentSource> userPresets;    // "User": the "UserPresets" folder of slot 0
    std::unique_ptr<ContentSource> factoryPresets; // "Factory": the factory package of slot 0; may be null

    // Guards the editor pointer against state calls from host threads while the message thread
    // builds or deletes the editor. An editor state set before the editor exists waits here.
    juce::CriticalSection editorLock;
    std::unique_ptr<juce::XmlElement> pendingEditorState;
    bool editorExpectedBeforeItExisted = false; // under editorLock

    static bool isValidSlot (int slot) noexcept { return slot >= 0 && slot < numPresetSlots; }
    void applyEditorStateOnMessageThread();
    /** Any thread: a host state refused whole (its document is larger than the reader takes, the
        reader refused it, or it is not this plug-in's) is reported in the log and in the editor. */
    void reportRefusedState (const juce::String& logReason, const juce::String& editorReason);
    PendingEditorMessages pendingEditorMessages;
    /** The state's document after the texts that make it larger than the reader takes were left
        out (and the user told which); empty when even that does not make it fit. */
    juce::String shrinkStateToFit (juce::XmlElement& state);
    void tellStateShrunk (const juce::String& how);
    juce::CriticalSection shrunkStateLock;
    juce::String lastShrunkState; // under shrunkStateLock
    /** Any thread: runs the work at once on the message thread (or a thread holding its lock),
        else posts it there; it does not run once the plug-in object is gone. */
    void onMessageThread (std::function<void()> work);
    void copyQualityFromCurrentMode();
    void openDeveloperLog();
    void notifyHostParameterInfoChanged();
    void createPresetSources();
    juce::File findFactoryPresetsPackage();
    std::shared_ptr<std::atomic<bool>> aliveFlag = std::make_shared<std::atomic<bool>> (true);

    JUCE_DECLARE_NON_COPYABLE (BasePlugin)
};

/** Creates the product's plug-in object; defined by the product, called once by the host bridge. */
BasePlugin* createPlugin();

/*
 * Connects the plug-in's parameters, DSP core and editor to the host, and sorts out which thread
 * may tell the host what. Parameter changes arrive in parameterChanged on the changing thread; off
 * the audio thread the host hears of them directly or through a posted notice, while on it they
 * only leave atomic flags or slot marks and raise the manager's drain, whose step later does the
 * telling on the message thread. Start-up builds the editor and loads the default states before
 * defaults and init presets are taken. Each block refreshes the offline flag and the quality that
 * goes with it before the product's process runs.
 */
#include "core/state/BasePlugin.h"

#include "core/content/ContentSource.h"
#include "core/content/PresetChangeDetector.h"
#include "core/parameters/AudioThread.h"
#include "core/parameters/EnumParameter.h"
#include "core/parameters/ParameterManager.h"
#include "core/state/BasePluginCore.h"
#include "core/state/EditorShell.h"

#include <utility>

BasePlugin::BasePlugin (ParameterManager* manager)
    : pluginFile (juce::File::getSpecialLocation (juce::File::currentApplicationFile)),
      parameterManager (manager),
      midiControlMap (manager)
{
    parameterManager->load();

    // Without an enumeration parameter of this name the three quality pointers stay null, and
    // copyQualityFromCurrentMode then does nothing.
    if (auto* quality = dynamic_cast<EnumParameter*> (parameterManager->findByName ("Processing Quality")))
    {
        qualityParameter = quality;

        std::unique_ptr<Parameter> realtime (quality->clone (realtimeQualityId, "Real-time Processing Quality"));
        // Both branches release the clone, since the manager owns it or has already deleted it;
        // leaving it in the unique_ptr would delete it twice.
        if (parameterManager->addParameter (realtime.get()))
            realtimeQuality = realtime.release();
        else
            realtime.release(); // a refused parameter is deleted by the manager

        std::unique_ptr<Parameter> offlineClone (quality->clone (offlineQualityId, "Offline Processing Quality"));
        if (parameterManager->addParameter (offlineClone.get()))
            offlineQuality = offlineClone.release();
        else
            offlineClone.release();
    }

    tailLengthNotice.callback = [this]
    {
        // The host's refresh reads the latency fields, which prepareToPlay writes on the host's
        // thread: both happen under the one lock.
        const juce::ScopedLock latencyLock (hostLatencyLock);
        if (hostProcessor != nullptr)
            hostProcessor->updateHostDisplay (juce::AudioProcessor::ChangeDetails().withLatencyChanged (true));
    };
    hostReadBackNotice.callback = [this] { tellHostTheValuesItCouldNotSet(); };
    parameterManager->getMessageThreadDrain().addStep ([this] { tellWhatTheAudioThreadChanged(); });
}

BasePlugin::~BasePlugin()
{
    // Cleared first, so an editor build still waiting in the message queue finds the flag false
    // during destruction, or gone afterwards. The drain is stopped next because its step calls
    // into this object.
    aliveFlag->store (false);
    parameterManager->getMessageThreadDrain().stop();

    tempFolder.reset();

    // The editor's browsers list the content sources and hear their changes, so it goes first.
    deleteEditor();
    logger.reset();
    factoryPresets.reset();
    presetChangeDetector.reset();
    userPresets.reset();

    if (parameterManager != nullptr)
        parameterManager->removeListenerFromAll (this);
}

//==================================================================================================
juce::SparseSet<int> BasePlugin::getHostAutomatedParameters()
{
    // Until preset slots exist, preset slot 0 is the leading block of preset parameters.
    juce::SparseSet<int> ids;
    // The range's end is exclusive: 5 preset parameters give ids 0 to 4.
    if (supportsPresets() && getNumPresetParameters() > 0)
        ids.addRange ({ 0, getNumPresetParameters() });
    return ids;
}

bool BasePlugin::hostSlotAssigning (int, Parameter*, bool) { return false; }

juce::String BasePlugin::getParameterHostName (int id)
{
    return parameterManager->getParameterName (id);
}

//==================================================================================================
void BasePlugin::finishInit()
{
    if (auto* core = getCore())
        core->syncWithParameters();

    internalCreateBasePluginEditor();

    // The user's state loads second, so its values win over the built-in ones. Defaults and init
    // presets are taken only after both, and the diagnostic dump comes last so that its values do
    // not enter them.
    loadBuiltInDefaultState();
    loadUserDefaultState();

    parameterManager->storeDefaults();

    for (int slot = 0; slot < getNumPresetSlots(); ++slot)
        storeInitPreset (slot);

    if (isStateDumpEnabled() || isDebugHost())
        loadStateDump();
}

void BasePlugin::internalCreateBasePluginEditor()
{
    if (editor != nullptr)
        return;

    // Components belong to the message thread. In a plug-in on Linux the host may construct us on
    // another thread, so the editor is then built as soon as the message thread gets to it.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || ! messageManager->currentThreadHasLockedMessageManager())
    {
        // The weak pointer lets the posted call notice that the plug-in has gone before it touches
        // this. If an editor was built in the meantime, the repeated call returns at the first
        // check.
        std::weak_ptr<std::atomic<bool>> alive = aliveFlag;
        juce::MessageManager::callAsync ([this, alive]
        {
            if (auto flag = alive.lock(); flag != nullptr && flag->load())
                internalCreateBasePluginEditor();
        });
        return;
    }

    std::unique_ptr<EditorShell> created (createEditor());
    if (created == nullptr)
        return;

    created->setHostRefreshCallback ([this] { updateHostDisplay(); });
    created->initialize();
    created->getComponent().sendLookAndFeelChange();
    created->startEditorTimer (25);

    // The shell is set up completely before other threads can see it. The lock covers the pointer
    // together with what was left waiting for it, so a call to editorExpected on another thread
    // either finds the editor or leaves its flag for the code below.
    const juce::ScopedLock lock (editorLock);
    editor = std::move (created);
    if (pendingEditorState != nullptr)
    {
        editor->restoreEditorState (*pendingEditorState);
        pendingEditorState.reset();
    }
    if (std::exchange (editorExpectedBeforeItExisted, false))
        editor->displayExpected();
}

void BasePlugin::editorExpected()
{
    const juce::ScopedLock lock (editorLock);
    if (editor != nullptr)
        editor->displayExpected();
    else
        editorExpectedBeforeItExisted = true;
}

void BasePlugin::deleteEditor()
{
    if (editor == nullptr)
        return;

    auto destroy = [this]
    {
        editor->stopEditorTimer();
        // Declared outside the inner block so that the shell is destroyed after editorLock is
        // released. Other threads see a null editor by then, and the shell's destructor cannot
        // hold them up or deadlock on that lock.
        std::unique_ptr<EditorShell> doomed;
        {
            const juce::ScopedLock lock (editorLock);
            doomed = std::move (editor);
        }
    };

    // With no message manager there is no lock to take, so the editor is destroyed directly. Any
    // other thread without the lock waits here until the message thread grants it.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->currentThreadHasLockedMessageManager())
    {
        destroy();
    }
    else
    {
        const juce::MessageManagerLock lock;
        destroy();
    }
}

void BasePlugin::updateHostDisplay()
{
    if (hostProcessor != nullptr)
        hostProcessor->updateHostDisplay (juce::AudioProcessor::ChangeDetails()
                                              .withLatencyChanged (true)
                                              .withParameterInfoChanged (true)
                                              .withProgramChanged (true));
}

void BasePlugin::reportTailLengthIfChanged()
{
    const auto tail = getTailLengthSeconds();
    // The exchange stores and compares in one step, so of several threads reporting the same new
    // tail only one goes on. Starting from 0.0, a tail of 2.5 swaps out 0.0 and is told; the next
    // call swaps out 2.5 and stops.
    if (reportedTailSeconds.exchange (tail) == tail)
        return;
    if (AudioThread::isCurrent())
        tellFromTheMessageThread (tailToTell);
    else
        tailLengthNotice.post();
}

void BasePlugin::tellFromTheMessageThread (std::atomic<int>& flag) noexcept
{
    // The flag is set before the drain is raised, so the run that this raise causes finds it.
    flag.store (1);
    parameterManager->getMessageThreadDrain().raise();
}

void BasePlugin::tellWhatTheAudioThreadChanged()
{
    // Each flag is cleared before its work is done: a change arriving during the call sets it
    // again and is told by a later run instead of being lost.
    if (tailToTell.exchange (0) != 0 && tailLengthNotice.callback)
        tailLengthNotice.callback();
    if (latencyToTell.exchange (0) != 0)
        tellHostTheLatency();

    // The host is tested first, so without one the marks are left in place. The value is read here
    // and not when the slot was marked, so several audio-thread changes of one slot reach the host
    // as a single message with the latest value.
    if (hostProcessor != nullptr && hostSlots.takeAnyEchoMark())
    {
        const auto& hostParameters = hostProcessor->getParameters();
        for (int slot = 0; slot < hostSlots.getCount(); ++slot)
            if (hostSlots.takeEchoMark (slot))
                if (auto* parameter = getHostSlotParameter (slot); parameter != nullptr && slot < hostParameters.size())
                    hostParameters.getUnchecked (slot)->sendValueChangedMessageToListeners (parameter->getNormalisedValue());
    }

    if (readBackToTell.exchange (0) != 0)
        tellHostTheValuesItCouldNotSet();
}

//==================================================================================================
void BasePlugin::parameterChanged (Parameter& parameter)
{
    reportTailLengthIfChanged();

    if (&parameter == qualityParameter || parameter.affectsLatency)
    {
        // The host's latency setter tells the host's listeners, under locks: not on the audio thread.
        if (AudioThread::isCurrent())
            tellFromTheMessageThread (latencyToTell);
        else
            tellHostTheLatency();
    }
    else if (parameter.index == realtimeQualityId && qualityParameter != nullptr)
    {
        // While offline this copies the offline quality again, so a real-time setting edited
        // during an export does not disturb it. Otherwise the copy notifies, and the quality
        // parameter's own change then passes through the branch above, which tells the latency.
        copyQualityFromCurrentMode();
    }

    // A value the host is writing at this moment is not sent back to it, which would echo its own
    // automation.
    const int slot = getHostSlotOfId (parameter.index);
    if (slot < 0 || hostProcessor == nullptr || hostSlots.isBeingSetByHost (slot))
        return;

    // The host parameter's listeners are told under the toolkit's locks, and its VST3 layer then
    // asks whether this is the message thread, under another: from the audio thread (a MIDI
    // controller, the processing quality's switch) the message thread tells them.
    if (AudioThread::isCurrent())
    {
        hostSlots.markForEcho (slot);
        parameterManager->getMessageThreadDrain().raise();
        return;
    }

    const float value = parameter.getNormalisedValue();
    const auto& hostParameters = hostProcessor->getParameters();
    if (slot < hostParameters.size())
        hostParameters.getUnchecked (slot)->sendValueChangedMessageToListeners (value);
}

void BasePlugin::parameterGestureBegin (Parameter& parameter)
{
    const int slot = getHostSlotOfId (parameter.index);
    if (slot >= 0 && hostProcessor != nullptr && slot < hostProcessor->getParameters().size())
        hostProcessor->getParameters().getUnchecked (slot)->beginChangeGesture();
}

void BasePlugin::parameterGestureEnd (Parameter& parameter)
{
    const int slot = getHostSlotOfId (parameter.index);
    if (slot >= 0 && hostProcessor != nullptr && slot < hostProcessor->getParameters().size())
        hostProcessor->getParameters().getUnchecked (slot)->endChangeGesture();
}

void BasePlugin::copyQualityFromCurrentMode()
{
    if (qualityParameter == nullptr)
        return;

    // The source is null when the manager refused that clone; the processing quality then keeps
    // its value.
    if (auto* source = offline.load() != 0 ? offlineQuality : realtimeQuality)
        qualityParameter->copyValueFrom (*source, true);
}

//==================================================================================================
void BasePlugin::prepareToPlay (int newBlockSize, double sampleRate)
{
    // Comes before the quality copy and the tail report, which choose their route to the host by
    // AudioThread::isCurrent.
    AudioThread::forgetCurrent();

    // A host may hand over nonsense; the engine runs only within sane bounds.
    if (! std::isfinite (sampleRate) || sampleRate <= 0.0)
        sampleRate = hostSampleRate;
    // The finite check has to come before this clamp, because NaN fails every comparison and would
    // pass through it. A rate of 4000 becomes 8000, while NaN, infinity or zero falls back to the
    // last rate, 44100 at first. A block size of 0 becomes 1.
    sampleRate = juce::jlimit (minimumSampleRate, maximumSampleRate, sampleRate);
    newBlockSize = juce::jlimit (1, maximumBlockSize, newBlockSize);

    const bool blockSizeChanged = newBlockSize != blockSize;
    blockSize = newBlockSize;

    // Compared before the stored rate is overwritten. preparedOnce makes the first call count even
    // when the host runs at the initial 44100; the block size needs no such flag, as it starts at
    // 0 and the clamped size is at least 1.
    const bool rateOrFirstTime = sampleRate != hostSampleRate || ! preparedOnce;
    hostSampleRate = sampleRate;
    preparedOnce = true;

    // Set before the quality copy, which picks its source by this flag.
    offline.exchange (hostProcessor != nullptr && hostProcessor->isNonRealtime() ? 1 : 0);
    prepared.exchange (1);

    copyQualityFromCurrentMode();
    prepare (rateOrFirstTime, blockSizeChanged);

    // Latency and tail are asked for after prepare, since the product may change both there.
    tellHostTheLatency();
    reportTailLengthIfChanged();
}

void BasePlugin::tellHostTheLatency()
{
    const juce::ScopedLock latencyLock (hostLatencyLock);
    if (hostProcessor != nullptr)
        hostProcessor->setLatencySamples (getLatencySamples());
}

void BasePlugin::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool bypassed,
                               bool exportBegins)
{
    const AudioThread::ProcessCall processCall;

    if (hostProcessor != nullptr)
    {
        const int nowOffline = hostProcessor->isNonRealtime() ? 1 : 0;
        // The exchange returns the previous mode, so the quality is copied only in the block where
        // the host switches between real-time and offline.
        if (offline.exchange (nowOffline) != nowOffline)
            copyQualityFromCurrentMode();
    }

    // The context is a member reused for each block. Its buffer and MIDI pointers refer to the
    // caller's objects and must not be used after this call returns.
    processContext.buffer = &buffer;
    processContext.midi = &midi;
    processContext.numInputChannels = hostProcessor != nullptr ? hostProcessor->getTotalNumInputChannels() : 0;
    processContext.numOutputChannels = hostProcessor != nullptr ? hostProcessor->getTotalNumOutputChannels() : 0;
    processContext.playHead = hostProcessor != nullptr ? hostProcessor->getPlayHead() : nullptr;
    processContext.bypassed = bypassed;
    processContext.exportBegins = exportBegins;

    const juce::ScopedNoDenormals noDenormals;
    process (processContext);
}

//==================================================================================================
juce::String BasePlugin::getWrapperTypeName() const
{
    if (hostProcessor == nullptr)
        return juce::AudioProcessor::getWrapperTypeDescription (juce::AudioProcessor::wrapperType_Undefined);
    return juce::AudioProcessor::getWrapperTypeDescription (hostProcessor->wrapperType);
}

juce::String BasePlugin::getVersionString() const
{
    const auto branch = getBuildBranch();
    const auto version = getVersion();
    // A branch "release/2" with version "2.1" shows "2.1"; "develop" shows the branch name. Empty
    // texts are not removed from the joined line, so a product without a build date leaves a blank
    // field between two bars.
    const bool showVersion = branch.contains ("release") && version.isNotEmpty();

    return juce::StringArray { getWrapperTypeName(), getArchitecture(), showVersion ? version : branch,
                               getBuildDate(), getBuildCommit() }
        .joinIntoString (" | ");
}

#pragma once

#include "core/state/BasePlugin.h"
#include "effect/MidiEventQueue.h"
#include "effect/VorrandEffectCore.h"

#include <array>
#include <atomic>
#include <memory>

/**
    The base of the line's stereo effects, between the framework's plug-in object and a product.

    It fixes what the effects share: one stereo input (mono accepted) and one stereo output, one
    DSP core made by createCore, audio handed to that core under the core lock (parameter changes
    and loads under the locks the core chooses), and blocks split at the positions of incoming
    MIDI events so that a controller mapped to a parameter takes effect at its exact sample.
*/
class VorrandEffect : public BasePlugin
{
public:
    /** Message thread. Takes ownership of the manager (see BasePlugin); no core until initialize. */
    explicit VorrandEffect (ParameterManager* manager);
    ~VorrandEffect() override;

    //==============================================================================================
    /** Any thread: the core takes the change (applyParameterChange, under the locks it chooses),
        finishes it without the lock, then the framework hears of it. An audio thread in real time
        only tries the locks (tryApplyParameterChange): a change they refuse, and the finishing,
        are done by the parameter manager's drain on the message thread. */
    void parameterChanged (Parameter& parameter) override;
    /** The core's brackets take the locks they need (applyContentChange). */
    void tellCoreOfContentChange (int slot, bool opens) override;
    /** After the framework's end of a load, the core finishes the load's changes without the lock. */
    void endContentChange (Preset* preset, int slot, bool storeInit) override;
    /** Any thread. Mono or stereo in with stereo out; mono to mono only when the product says so. */
    bool isBusesLayoutSupported (const juce::AudioProcessor::BusesLayout& layout) override;
    bool supportsPresets() override { return true; }
    /** Message thread, start-up. Replaces any earlier core with a new one from createCore. */
    void initialize() override;
    /** Outside processing. Prepares the core (without the core lock) and drops carried MIDI. */
    void prepare (bool rateOrFirstTime, bool blockSizeChanged) override;
    /** Audio thread. */
    void process (ProcessContext& context) override;
    BasePluginCore* getCore() override { return core.get(); }
    /** Message thread. The product line's editor (defined beside it in the editor layer). */
    EditorShell* createEditor() override;

    /** The core as the line's type; null before initialize. */
    VorrandEffectCore* getEffectCore() const noexcept { return core.get(); }

    //==============================================================================================
    // Product hooks.
    virtual bool supportsMonoToMono() { return true; }
    /** Message thread. A new core for this plug-in, owned by the caller. */
    virtual VorrandEffectCore* createCore();
    /** Whether the host's tempo and position are read for every block. */
    virtual bool needsHostPosition() { return false; }
    /** Audio thread, when the host tempo read for a block differs from the previous one. */
    virtual void hostTempoChanged (float /*newTempo*/, float /*oldTempo*/) {}

    /** Audio thread. Renders the samples gathered since the last render and moves past them. */
    void renderPendingSamples (bool bypass);

    /** Any thread. The last tempo read from the host; 120 until one was read. */
    float getHostTempo() const noexcept { return hostTempo.load(); }

private:
    void readHostPosition (juce::AudioPlayHead* playHead);
    /** Audio thread, in real time: see parameterChanged. */
    void takeChangeOnAudioThread (Parameter& parameter) noexcept;
    /** Message thread, from the drain: the changes the audio thread left to it. */
    void finishAudioThreadChanges();

    // Changes the audio thread could not apply, by parameter id (ids past the table: all again).
    static constexpr int retryIds = 1024;
    std::array<std::atomic<int>, retryIds> changesToRetry {};
    std::atomic<int> anyToRetry { 0 };
    std::atomic<int> retryAll { 0 };
    std::atomic<int> changesToFinish { 0 };
    void handleMidiEvent (const juce::MidiMessage& message);

    int pendingSamples = 0;
    float* channelPointers[2] {};
    bool stereoInput = false;
    bool stereoOutput = false;
    MidiEventQueue midiEventQueue;
    std::unique_ptr<VorrandEffectCore> core;
    std::atomic<float> hostTempo { 120.0f };

    JUCE_DECLARE_NON_COPYABLE (VorrandEffect)
};

/*
 * Connects the host's audio, MIDI and transport to a DSP core that can be replaced. Each block is
 * cut at its controller events: the samples gathered so far are rendered under the core lock, the
 * event is applied, and rendering goes on from there. A parameter change goes straight to the
 * core, except on a real-time audio thread, which tries once and leaves refused changes and the
 * slow finishing to flags that a drain step picks up. The core is null until initialize has run,
 * so calls into it are guarded.
 */
#include "effect/VorrandEffect.h"

#include "core/parameters/AudioThread.h"
#include "core/parameters/ParameterManager.h"
#include "effect/ShortHoldLock.h"

#include <cmath>

VorrandEffect::VorrandEffect (ParameterManager* manager)
    : BasePlugin (manager)
{
    for (auto& flag : changesToRetry)
        flag.store (0);
    getParameterManager().getMessageThreadDrain().addStep ([this] { finishAudioThreadChanges(); });
}

VorrandEffect::~VorrandEffect()
{
    // The drain's step captures this and uses the core, so the drain is stopped before the core is
    // destroyed.
    getParameterManager().getMessageThreadDrain().stop();
    const juce::ScopedLock lock (coreLock);
    core.reset();
}

//==================================================================================================
void VorrandEffect::parameterChanged (Parameter& parameter)
{
    if (core != nullptr)
    {
        auto* host = getHostProcessor();
        // With no host processor to ask, an audio thread counts as real time and only tries the
        // locks.
        if (AudioThread::isCurrent() && (host == nullptr || ! host->isNonRealtime()))
        {
            takeChangeOnAudioThread (parameter);
        }
        else
        {
            // A render that is not in real time may wait: it must not depend on other threads' timing.
            core->applyParameterChange (parameter);
            core->finishChanges();
        }
    }
    BasePlugin::parameterChanged (parameter);
}

void VorrandEffect::takeChangeOnAudioThread (Parameter& parameter) noexcept
{
    if (! core->tryApplyParameterChange (parameter))
    {
        // Id 1023 has its own flag; id 1024 or a negative one makes the drain apply every
        // parameter again.
        if (parameter.index >= 0 && parameter.index < retryIds)
            changesToRetry[(size_t) parameter.index].store (1);
        else
            retryAll.store (1);
        // Raised after the parameter's own flag, because the drain clears this one first and then
        // scans the others. The other way round, the drain could find no flag yet and leave the
        // change waiting until another refusal.
        anyToRetry.store (1);
    }
    // A room the change asks for is built off the audio thread, which takes it in when it is ready.
    changesToFinish.store (1);
    getParameterManager().getMessageThreadDrain().raise();
}

void VorrandEffect::finishAudioThreadChanges()
{
    if (core == nullptr)
        return;

    auto& manager = getParameterManager();
    if (anyToRetry.exchange (0) != 0)
    {
        if (retryAll.exchange (0) != 0)
        {
            for (int position = 0; position < manager.getNumParameters(); ++position)
                if (auto* parameter = manager.getParameterAt (position))
                    core->applyParameterChange (*parameter);
        }
        // A flag records only that a parameter changed, so several refusals of one parameter
        // between two drains lead to one call.
        for (int id = 0; id < retryIds; ++id)
            if (changesToRetry[(size_t) id].exchange (0) != 0)
                if (auto* parameter = manager.getParameter (id))
                    core->applyParameterChange (*parameter);
    }

    if (changesToFinish.exchange (0) != 0)
    {
        core->finishChanges();
        // The room the changes asked for is in place only now.
        reportTailLengthIfChanged();
    }
}

void VorrandEffect::tellCoreOfContentChange (int slot, bool opens)
{
    if (core != nullptr)
        core->applyContentChange (slot, opens);
}

void VorrandEffect::endContentChange (Preset* preset, int slot, bool storeInit)
{
    BasePlugin::endContentChange (preset, slot, storeInit);
    if (core != nullptr)
    {
        core->finishChanges();
        // The room the load asked for is in place only now.
        reportTailLengthIfChanged();
    }
}

bool VorrandEffect::isBusesLayoutSupported (const juce::AudioProcessor::BusesLayout& layout)
{
    // The channel sets themselves, not their sizes: a centre + LFE pair has two channels but is no
    // left/right pair the room could place its speakers and microphones on.
    using Set = juce::AudioChannelSet;
    const auto input = layout.getMainInputChannelSet();
    const auto output = layout.getMainOutputChannelSet();
    const bool monoIn = input == Set::mono();

    if (output == Set::stereo())
        return monoIn || input == Set::stereo();
    return supportsMonoToMono() && monoIn && output == Set::mono();
}

void VorrandEffect::initialize()
{
    // Built before the lock is taken, so that the lock covers only the swap and the old core's
    // destruction.
    std::unique_ptr<VorrandEffectCore> newCore (createCore());
    const juce::ScopedLock lock (coreLock);
    core = std::move (newCore);
}

VorrandEffectCore* VorrandEffect::createCore()
{
    return new VorrandEffectCore (*this);
}

void VorrandEffect::prepare (bool rateOrFirstTime, bool blockSizeChanged)
{
    if (core != nullptr)
        core->prepare (rateOrFirstTime, blockSizeChanged);
    midiEventQueue.clear();
}

//==================================================================================================
void VorrandEffect::process (ProcessContext& context)
{
    if (context.buffer == nullptr)
        return;

    auto& buffer = *context.buffer;
    const int numSamples = buffer.getNumSamples();
    const int bufferChannels = buffer.getNumChannels();

    if (context.exportBegins)
    {
        const ShortHoldLock lock (coreLock);
        if (core != nullptr)
            core->exportBegins();
    }

    if (needsHostPosition() && context.playHead != nullptr)
        readHostPosition (context.playHead);

    // The buffer may hold fewer channels than the bus counts claim; never reach past it.
    stereoInput = context.numInputChannels == 2 && bufferChannels >= 2;
    stereoOutput = context.numOutputChannels == 2 && bufferChannels >= 2;

    // Outputs without a matching input may hold leftovers: with one input and two outputs, channel
    // 1 is cleared.
    if (! buffer.hasBeenCleared())
        for (int channel = juce::jmax (0, context.numInputChannels);
             channel < juce::jmin (context.numOutputChannels, bufferChannels); ++channel)
            buffer.clear (channel, 0, numSamples);

    channelPointers[0] = bufferChannels > 0 ? buffer.getWritePointer (0) : nullptr;
    channelPointers[1] = (stereoInput || stereoOutput) ? buffer.getWritePointer (1) : nullptr;

    // A block without MIDI still goes through addEvents, which restarts reading so that events
    // carried from the block before are handed out.
    static const juce::MidiBuffer noMidi;
    midiEventQueue.addEvents (context.midi != nullptr ? *context.midi : noMidi);
    pendingSamples = 0;

    juce::MidiMessage message;
    // With 64 samples and controllers at 10, 10 and 40, this renders 10 samples, applies both
    // events, renders 30, applies the third, and at position 41 finds the queue drained: the 23
    // samples left join the one pending, and the last render takes 24.
    for (int position = 0; position < numSamples; ++position)
    {
        if (midiEventQueue.isDrained())
        {
            pendingSamples += numSamples - position;
            break;
        }

        if (midiEventQueue.getNextEvent (message, position))
        {
            // Samples before the event are rendered with the values they had.
            renderPendingSamples (context.bypassed);

            do
                handleMidiEvent (message);
            while (midiEventQueue.getNextEvent (message, position));
        }
        ++pendingSamples;
    }

    renderPendingSamples (context.bypassed);

    midiEventQueue.endBlock (numSamples);
}

void VorrandEffect::renderPendingSamples (bool bypass)
{
    const int count = pendingSamples;
    pendingSamples = 0;
    if (count <= 0 || channelPointers[0] == nullptr)
        return;

    if (core != nullptr)
        core->settleBeforeStretch();
    {
        // Held for one stretch rather than the whole block, so other threads can take the lock
        // while events are handled between stretches.
        const ShortHoldLock lock (coreLock);
        if (core != nullptr)
            core->process (channelPointers, count, stereoInput, stereoOutput, bypass);
    }

    channelPointers[0] += count;
    if (stereoInput || stereoOutput)
        channelPointers[1] += count;
}

void VorrandEffect::handleMidiEvent (const juce::MidiMessage& message)
{
    // Only controllers drive parameters; notes and everything else are ignored.
    if (message.isController())
        midiControlMap.handleMidiMessage (message);
}

void VorrandEffect::readHostPosition (juce::AudioPlayHead* playHead)
{
    const auto position = playHead->getPosition();
    if (! position.hasValue())
        return;

    // A position without a tempo counts as 120, not as the last tempo read; with no position at
    // all the last tempo stays.
    const float newTempo = (float) position->getBpm().orFallback (120.0);
    const float oldTempo = hostTempo.exchange (newTempo);
    if (newTempo != oldTempo || std::isnan (newTempo) || std::isnan (oldTempo))
        hostTempoChanged (newTempo, oldTempo);

    const ShortHoldLock lock (coreLock);
    if (core != nullptr)
    {
        core->setHostTempo ((double) newTempo);
        // While the transport is stopped the core still gets the tempo, but no position.
        if (position->getIsPlaying())
            core->setHostPosition (position->getPpqPosition().orFallback (0.0));
    }
}

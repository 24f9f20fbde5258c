#include "effect/KorvalinCore.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "core/parameters/Parameter.h"
#include "effect/ShortHoldLock.h"
#include "effect/VorrandEffect.h"

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr float internalRate = (float) korvalin::room::internalSampleRate;

float decibelsToGain (float decibels) { return std::pow (10.0f, decibels / 20.0f); }
} // namespace

KorvalinCore::KorvalinCore (VorrandEffect& owner)
    : VorrandEffectCore (owner),
      inputs (korvalin::RoomInputs::of (engine.getRenderer().getGeometry()))
{
}

//==================================================================================================
void KorvalinCore::prepare (bool rateChanged, bool)
{
    // Both reset the same delay lines: a model's memory being cleared finishes first (the
    // builder needs the change lock to say so, so neither lock is held while this waits).
    for (;;)
    {
        {
            const ShortHoldLock changing (changeLock);
            const ShortHoldLock lock (getPlugin().getCoreLock(), ShortHoldLock::pollLock);
            if (! clearingMemory)
            {
                engine.prepare (getPlugin().getHostSampleRate(), rateChanged);
                latency.store (engine.getLatencySamples());
                tailSeconds.store (engine.getTailSeconds());
                return;
            }
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
}

//==================================================================================================
void KorvalinCore::finishChanges()
{
    bool idle = false;
    if (! building.compare_exchange_strong (idle, true))
        return; // the thread building now looks for changes before it stops

    bool clearMemory = false;
    while (stageNextRoom (clearMemory))
    {
        if (clearMemory)
            clearRoomMemory();

        // The slow part, while the audio thread renders the room it has.
        engine.getBuilderRoom().compute();
        engine.publishRoom();
        waitUntilRoomTakenIn();
    }
}

bool KorvalinCore::stageNextRoom (bool& clearMemory) noexcept
{
    // When there is nothing to build, the build ends here, under the lock that changes take: a
    // change that comes later finds no builder and builds itself.
    const std::lock_guard<std::mutex> locked (settingsLock);
    if (! roomPending || loading)
    {
        building = false;
        return false;
    }

    auto& room = engine.getBuilderRoom();
    room.takeInputs (inputs);
    room.serial = ++stagedSerial;
    roomPending = false;
    clearMemory = memoryToClear;
    memoryToClear = false;
    return true;
}

void KorvalinCore::clearRoomMemory()
{
    // Megabytes of histories and delay lines: cleared without the core lock, while the output
    // stays dry until the load's room is in place (this thread computes it next), so the audio
    // thread does not wait for the clear. Only the predelays are also set from other threads;
    // their changes wait until the clear is done.
    auto& lock = getPlugin().getCoreLock();
    {
        const ShortHoldLock changing (changeLock);
        const ShortHoldLock locked (lock, ShortHoldLock::pollLock);
        clearingMemory = true;
    }

    engine.getRenderer().beginModelChange();

    const ShortHoldLock changing (changeLock);
    const ShortHoldLock locked (lock, ShortHoldLock::pollLock);
    clearingMemory = false;
    engine.getRenderer().setEarlyPredelay (earlyPredelaySamples);
    engine.getRenderer().setLatePredelay (latePredelaySamples);
}

void KorvalinCore::waitUntilRoomTakenIn()
{
    const auto idleTicks = juce::Time::secondsToHighResolutionTicks (audioIdleSeconds);

    // A host that automates a room parameter may change it on the audio thread itself, which
    // then has built the room already and takes it in at once.
    const bool onAudioThread = juce::Thread::getCurrentThreadId() == audioThread.load();

    while (engine.hasPublishedRoom())
    {
        // No stretch for a while: no audio runs (or its blocks are long), so the lock is free or
        // soon will be, and this thread takes the room in itself.
        if (onAudioThread || juce::Time::getHighResolutionTicks() - lastStretchTicks.load() > idleTicks)
        {
            // A load may be open, its thread changing the room without the core lock.
            const ShortHoldLock changing (changeLock);
            const ShortHoldLock locked (getPlugin().getCoreLock(), ShortHoldLock::pollLock);
            if (engine.installPublishedRoom())
                roomTakenIn();
            return;
        }
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
}

void KorvalinCore::reset()
{
    VorrandEffectCore::reset();
    finishChanges();
}

template <typename Change>
void KorvalinCore::changeRoom (Change&& change)
{
    const std::lock_guard<std::mutex> locked (settingsLock);
    change (inputs);
    inputs.applyTo (engine.getRenderer().getGeometry());
    roomPending = true;
}

void KorvalinCore::parameterChanged (Parameter& parameter)
{
    auto& renderer = engine.getRenderer();
    const auto v = parameter.getValue();
    const auto n = parameter.getNormalisedValue();

    // A microphone's internal angle faces angle + pi: 0 degrees faces along the room's length.
    const auto microphoneAngle = pi / 2.0 - 2.0 * pi * n;
    const auto speakerAngle = -2.0 * pi * n + pi + pi / 2.0;

    const auto setRoom = [&] (double korvalin::RoomSettings::*field, double value)
    {
        changeRoom ([&] (korvalin::RoomInputs& room) { room.room.*field = value; });
    };
    const auto setMicrophone = [&] (int microphone, auto&& change)
    {
        changeRoom ([&] (korvalin::RoomInputs& room) { change (room.microphones[(size_t) microphone]); });
    };
    const auto setSpeaker = [&] (int speaker, auto&& change)
    {
        changeRoom ([&] (korvalin::RoomInputs& room) { change (room.speakers[(size_t) speaker]); });
    };

    switch (parameter.index)
    {
        case predelayEarly:
            earlyPredelaySamples = v * internalRate;
            if (! clearingMemory)
                renderer.setEarlyPredelay (earlyPredelaySamples);
            break;
        case predelayLate:
            latePredelaySamples = v * internalRate;
            if (! clearingMemory)
                renderer.setLatePredelay (latePredelaySamples);
            break;
        case directBalance:   renderer.setBalance (korvalin::RoomRenderer::directComponent, 2.0f * n); break;
        case earlyBalance:    renderer.setBalance (korvalin::RoomRenderer::earlyComponent, 2.0f * n); break;
        case lateBalance:     renderer.setBalance (korvalin::RoomRenderer::lateComponent, 2.0f * n); break;
        case directVolume:    renderer.setVolume (korvalin::RoomRenderer::directVolume, decibelsToGain (v)); break;
        case earlyVolume:     renderer.setVolume (korvalin::RoomRenderer::earlyVolume, decibelsToGain (v)); break;
        case lateVolume:      renderer.setVolume (korvalin::RoomRenderer::lateVolume, decibelsToGain (v)); break;
        case directSound:     renderer.setVolume (korvalin::RoomRenderer::directSoundGain, decibelsToGain (v)); break;
        case earlyAmpComp:    renderer.setVolume (korvalin::RoomRenderer::earlyCompensation, decibelsToGain (v)); break;
        case lateAmpComp:     renderer.setVolume (korvalin::RoomRenderer::lateCompensation, decibelsToGain (v)); break;
        case tiltActive:      renderer.setTiltActive (parameter.getBoolValue()); break;
        case tiltFrequency:   renderer.setTiltFrequency (v); break;
        case tiltSlope:       renderer.setTiltSlope (24.0f * n - 12.0f); break;
        case lowCutMid:       renderer.setLowCutMid (parameter.getBoolValue()); break;
        case lowCutSide:      renderer.setLowCutSide (parameter.getBoolValue()); break;
        case lowCutFrequency: renderer.setLowCutFrequency (v); break;
        case fx:              renderer.setDryWet (n); break;
        case outputVolume:    renderer.setOutputGain (4.0f * n * n); break;
        case msMode:          renderer.setMidSide (parameter.getBoolValue()); break;
        case mic1Volume:      renderer.setMicrophoneVolume (0, n); break;
        case mic2Volume:      renderer.setMicrophoneVolume (1, n); break;

        case roomWidth:       setRoom (&korvalin::RoomSettings::width, v); break;
        case roomLength:      setRoom (&korvalin::RoomSettings::length, v); break;
        case frontWallDamp:   setRoom (&korvalin::RoomSettings::frontCoefficient, 1.0 - n); break;
        case backWallDamp:    setRoom (&korvalin::RoomSettings::backCoefficient, 1.0 - n); break;
        case leftWallDamp:    setRoom (&korvalin::RoomSettings::leftCoefficient, 1.0 - n); break;
        case rightWallDamp:   setRoom (&korvalin::RoomSettings::rightCoefficient, 1.0 - n); break;
        case wallsImpedance:  setRoom (&korvalin::RoomSettings::impedance, n); break;
        case wallsScattering: setRoom (&korvalin::RoomSettings::scattering, n); break;

        case mic1Type:        setMicrophone (0, [&] (korvalin::Microphone& m) { m.type = parameter.getIntValue(); }); break;
        case mic1X:           setMicrophone (0, [&] (korvalin::Microphone& m) { m.placement.x = v; }); break;
        case mic1Y:           setMicrophone (0, [&] (korvalin::Microphone& m) { m.placement.y = v; }); break;
        case mic1Angle:       setMicrophone (0, [&] (korvalin::Microphone& m) { m.placement.angle = microphoneAngle; }); break;
        case mic2Type:        setMicrophone (1, [&] (korvalin::Microphone& m) { m.type = parameter.getIntValue(); }); break;
        case mic2X:           setMicrophone (1, [&] (korvalin::Microphone& m) { m.placement.x = v; }); break;
        case mic2Y:           setMicrophone (1, [&] (korvalin::Microphone& m) { m.placement.y = v; }); break;
        case mic2Angle:       setMicrophone (1, [&] (korvalin::Microphone& m) { m.placement.angle = microphoneAngle; }); break;

        case speaker1X:       setSpeaker (0, [&] (korvalin::Placement& p) { p.x = v; }); break;
        case speaker1Y:       setSpeaker (0, [&] (korvalin::Placement& p) { p.y = v; }); break;
        case speaker1Angle:   setSpeaker (0, [&] (korvalin::Placement& p) { p.angle = speakerAngle; }); break;
        case speaker2X:       setSpeaker (1, [&] (korvalin::Placement& p) { p.x = v; }); break;
        case speaker2Y:       setSpeaker (1, [&] (korvalin::Placement& p) { p.y = v; }); break;
        case speaker2Angle:   setSpeaker (1, [&] (korvalin::Placement& p) { p.angle = speakerAngle; }); break;

        case earlyLength:     changeRoom ([&] (korvalin::RoomInputs& room) { room.earlyLength = n; }); break;
        case lateLength:      changeRoom ([&] (korvalin::RoomInputs& room) { room.lateLength = (int) v; }); break;

        default: break; // the model's name and the parameters past the room are not the core's
    }

    tailSeconds.store (engine.getTailSeconds());
}

//==================================================================================================
void KorvalinCore::applyParameterChange (Parameter& parameter)
{
    const ShortHoldLock changing (changeLock);
    if (isLoadOpen())
    {
        // The audio thread leaves the room alone until the load ends: no need to hold it up.
        parameterChanged (parameter);
        return;
    }
    const ShortHoldLock locked (getPlugin().getCoreLock(), ShortHoldLock::pollLock);
    parameterChanged (parameter);
}

void KorvalinCore::applyContentChange (int type, bool opens)
{
    if (opens)
        beginContentChange (type);
    else
        endContentChange (type);
}

void KorvalinCore::beginContentChange (int type)
{
    if (type != presetContent && type != reverbModelContent)
        return;

    const ShortHoldLock changing (changeLock);
    bool memoryUsed = false;
    {
        // The load's one hold of the core lock at its opening: from the next stretch on, the
        // audio thread renders the dry input and leaves the room to this thread.
        const ShortHoldLock locked (getPlugin().getCoreLock(), ShortHoldLock::pollLock);
        if (type == presetContent)
            muted = true;
        else
            modelLoading = true;
        memoryUsed = roomMemoryUsed;
        if (type == reverbModelContent)
            roomMemoryUsed = false;
    }

    if (type == presetContent)
    {
        engine.getRenderer().beginPresetChange();
        engine.clearOutputFifos();
    }

    const std::lock_guard<std::mutex> locked (settingsLock);
    // The new room starts from silence. The builder clears the room's memory before it builds
    // the load's room; memory nothing has rendered into since it was last cleared (a new
    // instance's, as it loads its default state) is left as it is.
    if (type == reverbModelContent)
        memoryToClear = memoryToClear || memoryUsed;
    loading = true;
}

void KorvalinCore::endContentChange (int type)
{
    if (type != presetContent && type != reverbModelContent)
        return;

    // The room a load asks for is built by finishChanges() once the outermost load has ended; the
    // output stays dry until it is in place, rather than play the old room from cleared memory.
    const ShortHoldLock changing (changeLock);

    // The glides settle while the audio thread still leaves the room alone.
    if (type == presetContent)
        engine.getRenderer().endPresetChange();
    else
        engine.getRenderer().endModelChange();

    {
        const std::lock_guard<std::mutex> locked (settingsLock);
        loading = type == presetContent ? modelLoading : muted; // the other load, still open
        if (type == reverbModelContent)
            roomPending = true;
        if (roomPending)
            awaitedSerial = stagedSerial + 1;
    }

    // The load's one hold of the core lock at its end: the audio thread sees the load's changes
    // from its next stretch on (dry until the load's room is in place).
    const ShortHoldLock locked (getPlugin().getCoreLock(), ShortHoldLock::pollLock);
    if (type == presetContent)
        muted = false;
    else
        modelLoading = false;
}

//==================================================================================================
void KorvalinCore::processStereo (float* inL, float* inR, float* outL, float* outR, int numSamples, bool bypass)
{
    // The room's recursive filters decay into denormals after every sound.
    const juce::ScopedNoDenormals noDenormals;

    lastStretchTicks.store (juce::Time::getHighResolutionTicks());
    audioThread.store (juce::Thread::getCurrentThreadId());

    // A room built since the last stretch goes in here, at a block boundary: a pointer swap and a
    // few dozen resets by the audio thread itself, so a rebuild never holds a lock it waits on.
    // Not while a load is open: its thread changes the room without the core lock.
    const bool loadOpen = isLoadOpen();
    if (! loadOpen && engine.installPublishedRoom())
        roomTakenIn();

    const bool passThrough = bypass || loadOpen || isSuspended();
    roomMemoryUsed = roomMemoryUsed || ! passThrough;
    engine.process (inL, inR, outL, outR, numSamples, passThrough);
    updateMeters (outL, outR, numSamples, ! passThrough);
}

void KorvalinCore::updateMeters (const float* outL, const float* outR, int numSamples, bool rendered) noexcept
{
    const auto hostRate = engine.getHostRate();
    const auto decay = 1.0 - 1.0e-4 * (hostRate > 0.0 ? korvalin::room::internalSampleRate / hostRate : 1.0);

    // Both channels in one loop: each peak is a chain of dependent steps, and two chains side by
    // side take the time of one.
    auto peakLeft = peaks[0], peakRight = peaks[1];

    // Samples below 0.01 in size (and NaN) read the meter curve's zero, so a block of them, like
    // one not rendered, only lets the peaks fall; a fallen peak stays at zero.
    int audible = 0;
    if (rendered)
        for (int i = 0; i < numSamples; ++i)
            audible += (std::abs (outL[i]) >= 0.01f) | (std::abs (outR[i]) >= 0.01f);

    if (audible > 0)
        for (int i = 0; i < numSamples; ++i)
        {
            peakLeft = std::max ((double) (float) meterScale (outL[i]), peakLeft) * decay;
            peakRight = std::max ((double) (float) meterScale (outR[i]), peakRight) * decay;
        }
    else if (peakLeft > 0.0 || peakRight > 0.0)
        for (int i = 0; i < numSamples; ++i)
        {
            peakLeft = std::max (0.0, peakLeft) * decay;
            peakRight = std::max (0.0, peakRight) * decay;
        }
    peaks[0] = peakLeft;
    peaks[1] = peakRight;
    setMeterLevels ((float) peakLeft, (float) peakRight);
}

#include "effect/KorvalinCore.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "core/parameters/Parameter.h"
#include "core/parameters/ParameterManager.h"
#include "effect/ShortHoldLock.h"
#include "effect/VorrandEffect.h"
#include "effect/dsp/VectorClones.h"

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
                // A render that is not in real time starts from silence every time: the room's
                // memory still holds the end of the previous render, which its late taps would
                // read back seconds into the next one. A host that prepares in real time and
                // marks only its process calls offline gets the same where its export begins.
                startAfresh = false;
                if (getPlugin().isOffline())
                {
                    engine.startFromSilence();
                    roomMemoryUsed = false;
                }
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

void KorvalinCore::exportBegins()
{
    // A mix change the audio thread could not take while it played in real time reaches the core
    // from the message thread a little later: an export must not depend on when. It starts from
    // the mix as the parameters hold it now (a render that is not in real time may wait here).
    auto& parameters = getPlugin().getParameterManager();
    for (int id = predelayEarly; id <= outputVolume; ++id)
        if (auto* parameter = parameters.getParameter (id))
            parameterChanged (*parameter);
    startAfresh = true;
}

bool KorvalinCore::startOfflineRender() noexcept
{
    // Not while another thread changes the room without the core lock (a load is open) or clears
    // its memory: the output is the dry input then anyway, and the next stretch tries again.
    if (isLoadOpen() || clearingMemory)
        return false;

    // As a prepare for an offline render does, at the same rate: glides and fades at their
    // targets (the stretch's own changes included), rate conversion, delays and room memory
    // cleared, so that the render owes nothing to what played before it.
    engine.prepare (engine.getHostRate(), false);
    engine.startFromSilence();
    roomMemoryUsed = false;
    return true;
}

void KorvalinCore::settleBeforeStretch()
{
    if (! getPlugin().isOffline())
        return;

    for (;;)
    {
        bool pending = false;
        {
            const std::lock_guard<std::mutex> locked (settingsLock);
            pending = roomPending && ! loading;
        }
        if (building.load())
        {
            // Another thread builds; its room is taken in at the start of the stretch.
            if (engine.hasPublishedRoom())
                return;
            std::this_thread::yield();
            continue;
        }
        if (! pending)
            return;
        finishChanges(); // builds here and takes the room in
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
    std::unique_lock<std::mutex> locked (settingsLock, std::defer_lock);
    if (! onlyTrying)
        locked.lock();
    else if (! locked.try_lock())
    {
        roomChangeRefused = true;
        return;
    }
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

bool KorvalinCore::tryApplyParameterChange (Parameter& parameter)
{
    // Every other holder of these locks may be preempted while it holds one, or (the change lock)
    // hold it through a load's bracket: the audio thread leaves the change to the message thread
    // rather than wait.
    const juce::ScopedTryLock changing (changeLock);
    if (! changing.isLocked())
        return false;

    const juce::ScopedValueSetter<bool> trying (onlyTrying, true);
    roomChangeRefused = false;
    if (isLoadOpen())
    {
        parameterChanged (parameter);
        return ! roomChangeRefused;
    }
    const juce::ScopedTryLock locked (getPlugin().getCoreLock());
    if (! locked.isLocked())
        return false;
    parameterChanged (parameter);
    return ! roomChangeRefused;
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

    // The FIFO between the rate converters keeps what it holds: it is the audio thread's, which
    // does not read it while the load is open, and the few samples it holds are the first the
    // room plays when the load ends, continuing the converters' own history. Zeroed, they would
    // drop the output to zero for a sample or two as the room comes back.
    if (type == presetContent)
        engine.getRenderer().beginPresetChange();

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

    // The glides settle while the audio thread still leaves the room alone; under the core lock
    // only when another thread's load of the same kind has ended this one already.
    const auto settleGlides = [this, type]
    {
        if (type == presetContent)
            engine.getRenderer().endPresetChange();
        else
            engine.getRenderer().endModelChange();
    };
    if (isLoadOpen())
        settleGlides();
    else
    {
        const ShortHoldLock locked (getPlugin().getCoreLock(), ShortHoldLock::pollLock);
        settleGlides();
    }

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

    // The first stretch of an export starts it afresh, with the room just taken in: its state is
    // then the same whenever that room went in.
    if (startAfresh && startOfflineRender())
        startAfresh = false;

    // A bypass change fades; a load's dry output starts and ends at once (the room is not ours then).
    const bool rendered = engine.process (inL, inR, outL, outR, numSamples, bypass, loadOpen || isSuspended());
    roomMemoryUsed = roomMemoryUsed || rendered;
    // Bypassed, the meters fall as they do for silence, though the room still renders.
    updateMeters (outL, outR, numSamples, rendered && ! engine.isBypassed());
}

namespace
{
    /** The meter table index of each of n samples (n a multiple of four), as meterScale computes it: NaN reads the
        curve's zero at the middle, and the rest are limited to +-3 before the conversion. Four at
        a time without branches, where meterScale's tests would cost a branch per sample. */
    KORVALIN_VECTOR_CLONES
    void meterIndices (const float* samples, int n, int* indices) noexcept
    {
        typedef float Floats __attribute__ ((vector_size (4 * sizeof (float))));
        typedef double Doubles __attribute__ ((vector_size (4 * sizeof (double))));
        typedef int Ints __attribute__ ((vector_size (4 * sizeof (int))));
        constexpr int middle = VorrandEffectCore::meterTableSize / 2;

        for (int i = 0; i < n; i += 4)
        {
            Floats x;
            std::memcpy (&x, samples + i, sizeof (x));
            Doubles value = __builtin_convertvector (x, Doubles);
            value = value == value ? value : Doubles {}; // NaN reads index `middle`, as a zero does
            value = value < -3.0 ? Doubles { -3.0, -3.0, -3.0, -3.0 } : value;
            value = value > 3.0 ? Doubles { 3.0, 3.0, 3.0, 3.0 } : value;
            Ints index = __builtin_convertvector (value * 100.0, Ints) + middle;
            index = index < 0 ? Ints {} : index;
            index = index >= VorrandEffectCore::meterTableSize ? Ints {} + (VorrandEffectCore::meterTableSize - 1) : index;
            std::memcpy (indices + i, &index, sizeof (index));
        }
    }
} // namespace

void KorvalinCore::updateMeters (const float* outL, const float* outR, int numSamples, bool rendered) noexcept
{
    const auto hostRate = engine.getHostRate();
    const auto decay = 1.0 - 1.0e-4 * (hostRate > 0.0 ? korvalin::room::internalSampleRate / hostRate : 1.0);

    // A peak takes each sample's meter position and falls by `decay` per sample after it:
    //     peak' = max (scale (x), peak) * decay
    // so after n samples it is the greatest of the old peak fallen n times and each sample's position
    // fallen as many times as samples follow it, itself included:
    //     peak_n = max (peak_0 d^n, max_i scale (x_i) d^(n - i)).
    // Taken that way the samples need not wait for each other: four at a time, newest first, with
    // their falls d^1..d^4 growing by d^4 per step. Samples below 0.01 in size (and NaN) read the
    // meter curve's zero, so a block of them, like one not rendered, only lets the peaks fall.
    double falls[4] = { decay, decay * decay, 0.0, 0.0 };
    falls[2] = falls[1] * decay;
    falls[3] = falls[1] * falls[1];
    const auto step = falls[3];
    const auto* table = getMeterTable();

    double bestLeft[4] = {}, bestRight[4] = {};
    const auto take = [&] (int k, double left, double right)
    {
        bestLeft[k] = std::max (bestLeft[k], left * falls[k]);
        bestRight[k] = std::max (bestRight[k], right * falls[k]);
    };

    // Whole groups of four, newest first, their indices computed a chunk at a time; then the
    // oldest few samples one by one.
    constexpr int chunk = 64;
    int i = rendered ? numSamples : 0;
    while (i >= 4)
    {
        const int length = std::min (i / 4 * 4, chunk);
        const int first = i - length;
        int left[chunk], right[chunk];
        meterIndices (outL + first, length, left);
        meterIndices (outR + first, length, right);
        for (int g = length; g >= 4; g -= 4)
            for (int k = 0; k < 4; ++k)
            {
                take (k, table[left[g - 1 - k]], table[right[g - 1 - k]]);
                falls[k] *= step;
            }
        i = first;
    }
    for (int k = 0; k < i; ++k)
        take (k, meterScale (outL[i - 1 - k]), meterScale (outR[i - 1 - k]));

    // d^n by squaring: a block not rendered still lets the peaks fall, and a fallen peak stays at zero.
    double fallen = 1.0;
    for (double power = decay; numSamples > 0; numSamples >>= 1, power *= power)
        if ((numSamples & 1) != 0)
            fallen *= power;

    const auto peakLeft = std::max ({ peaks[0] * fallen, bestLeft[0], bestLeft[1], bestLeft[2], bestLeft[3] });
    const auto peakRight = std::max ({ peaks[1] * fallen, bestRight[0], bestRight[1], bestRight[2], bestRight[3] });
    peaks[0] = peakLeft;
    peaks[1] = peakRight;
    setMeterLevels ((float) peakLeft, (float) peakRight);
}

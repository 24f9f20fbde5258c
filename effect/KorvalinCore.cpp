#include "effect/KorvalinCore.h"

#include <algorithm>
#include <cmath>

#include "core/parameters/Parameter.h"
#include "effect/VorrandEffect.h"

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr float internalRate = (float) korvalin::room::internalSampleRate;

float decibelsToGain (float decibels) { return std::pow (10.0f, decibels / 20.0f); }
} // namespace

KorvalinCore::KorvalinCore (VorrandEffect& owner)
    : VorrandEffectCore (owner)
{
}

//==================================================================================================
void KorvalinCore::prepare (bool rateChanged, bool)
{
    const juce::ScopedLock lock (getPlugin().getCoreLock());
    engine.prepare (getPlugin().getHostSampleRate(), rateChanged);
    latency.store (engine.getLatencySamples());
    tailSeconds.store (engine.getTailSeconds());
}

//==================================================================================================
void KorvalinCore::finishChanges()
{
    auto& lock = getPlugin().getCoreLock();
    auto& renderer = engine.getRenderer();

    bool idle = false;
    if (! building.compare_exchange_strong (idle, true))
        return; // the thread building now looks for changes before it stops

    // Staging copies a few dozen numbers; the staged build is the renderer's spare, which the
    // audio thread never reads, so computing it needs no lock.
    {
        const juce::ScopedLock locked (lock);
        if (! stageNextRoom())
            return;
    }

    for (;;)
    {
        // The slow part, while the audio thread renders the room it has.
        renderer.computeStagedRoom();

        // The only wait a rebuild can cause the audio thread: a pointer swap and a few dozen
        // resets. Changes that arrived meanwhile are staged in the same hold, into the spare the
        // swap has just freed; when there are none the build ends here, still under the lock, so a
        // change that comes later finds no builder and builds itself.
        const juce::ScopedLock locked (lock);
        renderer.installStagedRoom();
        if (stagedAfterLoad)
            awaitingRoom = false;
        tailSeconds.store (engine.getTailSeconds());

        if (! stageNextRoom())
            return;
    }
}

bool KorvalinCore::stageNextRoom() noexcept
{
    if (! roomCanBeBuilt())
    {
        building = false;
        return false;
    }
    engine.getRenderer().stageRoom();
    roomPending = false;
    stagedAfterLoad = awaitingRoom;
    return true;
}

void KorvalinCore::reset()
{
    VorrandEffectCore::reset();
    finishChanges();
}

void KorvalinCore::applyMicrophone (int microphone)
{
    engine.getRenderer().getGeometry().setMicrophone (microphone, microphones[(size_t) microphone]);
    requestRoom();
}

void KorvalinCore::applySpeaker (int speaker)
{
    engine.getRenderer().getGeometry().setSpeaker (speaker, speakers[(size_t) speaker]);
    requestRoom();
}

void KorvalinCore::parameterChanged (Parameter& parameter)
{
    auto& renderer = engine.getRenderer();
    auto& geometry = renderer.getGeometry();
    const auto v = parameter.getValue();
    const auto n = parameter.getNormalisedValue();

    // A microphone's internal angle faces angle + pi: 0 degrees faces along the room's length.
    const auto microphoneAngle = pi / 2.0 - 2.0 * pi * n;
    const auto speakerAngle = -2.0 * pi * n + pi + pi / 2.0;

    const auto setRoom = [&] (double korvalin::RoomSettings::*field, double value)
    {
        room.*field = value;
        geometry.setRoom (room);
        requestRoom();
    };

    switch (parameter.index)
    {
        case predelayEarly:   renderer.setEarlyPredelay (v * internalRate); break;
        case predelayLate:    renderer.setLatePredelay (v * internalRate); break;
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

        case mic1Type:        microphones[0].type = parameter.getIntValue(); applyMicrophone (0); break;
        case mic1X:           microphones[0].placement.x = v; applyMicrophone (0); break;
        case mic1Y:           microphones[0].placement.y = v; applyMicrophone (0); break;
        case mic1Angle:       microphones[0].placement.angle = microphoneAngle; applyMicrophone (0); break;
        case mic2Type:        microphones[1].type = parameter.getIntValue(); applyMicrophone (1); break;
        case mic2X:           microphones[1].placement.x = v; applyMicrophone (1); break;
        case mic2Y:           microphones[1].placement.y = v; applyMicrophone (1); break;
        case mic2Angle:       microphones[1].placement.angle = microphoneAngle; applyMicrophone (1); break;

        case speaker1X:       speakers[0].x = v; applySpeaker (0); break;
        case speaker1Y:       speakers[0].y = v; applySpeaker (0); break;
        case speaker1Angle:   speakers[0].angle = speakerAngle; applySpeaker (0); break;
        case speaker2X:       speakers[1].x = v; applySpeaker (1); break;
        case speaker2Y:       speakers[1].y = v; applySpeaker (1); break;
        case speaker2Angle:   speakers[1].angle = speakerAngle; applySpeaker (1); break;

        case earlyLength:     geometry.setEarlyLength (n); requestRoom(); break;
        case lateLength:      geometry.setLateLength ((int) v); requestRoom(); break;

        default: break; // the model's name and the parameters past the room are not the core's
    }

    tailSeconds.store (engine.getTailSeconds());
}

//==================================================================================================
void KorvalinCore::beginContentChange (int type)
{
    if (type == presetContent)
    {
        muted = true;
        engine.getRenderer().beginPresetChange();
        engine.clearOutputFifos();
    }
    else if (type == reverbModelContent)
    {
        modelLoading = true;
        engine.getRenderer().beginModelChange();
    }
}

void KorvalinCore::endContentChange (int type)
{
    // The room a load asks for is built by finishChanges() once the outermost load has ended; the
    // output stays dry until it is in place, rather than play the old room from cleared memory.
    if (type == presetContent)
    {
        engine.getRenderer().endPresetChange();
        muted = false;
        if (roomPending)
            awaitingRoom = true;
    }
    else if (type == reverbModelContent)
    {
        engine.getRenderer().endModelChange();
        modelLoading = false;
        requestRoom();
        awaitingRoom = true;
    }
}

//==================================================================================================
void KorvalinCore::processStereo (float* inL, float* inR, float* outL, float* outR, int numSamples, bool bypass)
{
    // The room's recursive filters decay into denormals after every sound.
    const juce::ScopedNoDenormals noDenormals;

    const bool passThrough = bypass || muted || isSuspended();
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

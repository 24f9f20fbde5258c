#pragma once

#include "effect/dsp/RoomGeometry.h"
#include "effect/dsp/RoomRenderer.h"

#include <cmath>

namespace korvalin::test
{

constexpr double pi = 3.14159265358979323846;

/** Internal angles as the room core maps them from the parameters' degrees (-180..180):
    a microphone set to 0 degrees faces +y, a speaker set to 0 degrees faces -y. */
inline double microphoneAngleFromDegrees (double degrees) { return pi / 2.0 - (degrees + 180.0) * pi / 180.0; }
inline double speakerAngleFromDegrees (double degrees) { return 3.0 * pi / 2.0 - (degrees + 180.0) * pi / 180.0; }

/** The room a new instance starts with: 100 m x 100 m, undamped walls, impedance 0.17, 10 %
    scattering, two cardioids at the front facing the two speakers at the back. */
inline void applyDefaultRoom (RoomGeometry& geometry)
{
    RoomSettings room;
    room.width = 100.0;
    room.length = 100.0;
    room.impedance = 0.17;
    room.frontCoefficient = room.rightCoefficient = room.leftCoefficient = room.backCoefficient = 1.0;
    room.scattering = 0.1;
    geometry.setRoom (room);

    geometry.setMicrophone (0, { { 40.0, 10.0, microphoneAngleFromDegrees (-30.0) }, cardioidMicrophone });
    geometry.setMicrophone (1, { { 60.0, 10.0, microphoneAngleFromDegrees (30.0) }, cardioidMicrophone });
    geometry.setSpeaker (0, { 40.0, 90.0, speakerAngleFromDegrees (20.0) });
    geometry.setSpeaker (1, { 60.0, 90.0, speakerAngleFromDegrees (-20.0) });
    geometry.setEarlyLength (0.5f);
    geometry.setLateLength (100);
}

/** A small damped studio room, so that renders show the tail within a second. */
inline void applySmallRoom (RoomGeometry& geometry)
{
    RoomSettings room;
    room.width = 6.0;
    room.length = 8.0;
    room.impedance = 0.3;
    room.frontCoefficient = room.backCoefficient = 0.8;
    room.leftCoefficient = room.rightCoefficient = 0.7;
    room.scattering = 0.2;
    geometry.setRoom (room);

    geometry.setMicrophone (0, { { 2.5, 2.0, microphoneAngleFromDegrees (-20.0) }, cardioidMicrophone });
    geometry.setMicrophone (1, { { 3.5, 2.0, microphoneAngleFromDegrees (20.0) }, omniMicrophone });
    geometry.setSpeaker (0, { 2.0, 6.5, speakerAngleFromDegrees (10.0) });
    geometry.setSpeaker (1, { 4.0, 6.5, speakerAngleFromDegrees (-10.0) });
    geometry.setEarlyLength (0.5f);
    geometry.setLateLength (40);
}

/** A 1 m x 1 m version of the small room with speaker 2 far outside it, so that speaker 2's
    paths keep fewer images than speaker 1's. */
inline void applySmallRoomWithDistantSpeaker (RoomGeometry& geometry)
{
    applySmallRoom (geometry);
    auto room = geometry.getRoom();
    room.width = room.length = 1.0;
    geometry.setRoom (room);
    geometry.setMicrophone (0, { { 0.3, 0.3, 0.0 }, omniMicrophone });
    geometry.setMicrophone (1, { { 0.7, 0.3, 0.0 }, omniMicrophone });
    geometry.setSpeaker (0, { 0.5, 0.8, 0.0 });
    geometry.setSpeaker (1, { 60.0, 60.0, 0.0 });
}

/** Every volume slot at unity gain and every balance at 1. */
inline void setUnityVolumesAndBalances (RoomRenderer& renderer)
{
    for (int slot = 0; slot < 6; ++slot)
        renderer.setVolume (slot, 1.0f);
    for (int component = 0; component < 3; ++component)
        renderer.setBalance (component, 1.0f);
}

inline double distance (const Placement& a, const Placement& b)
{
    return std::hypot (a.x - b.x, a.y - b.y);
}

} // namespace korvalin::test

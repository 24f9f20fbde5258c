#pragma once

namespace korvalin::directivity
{

/** The angle taken into [0, 2 pi). */
double wrapToOneTurn (double angle) noexcept;

/** Microphone sensitivity towards a sound arriving from `direction` (the angle from the microphone
    to the source), for a microphone of internal angle `micAngle` (it faces micAngle + pi).
    With a = the arrival angle relative to the facing direction, wrapped into one turn:
    cardioid 0.95 (cos a + 1)/2 + 0.05; bidirectional 0.95 sqrt((cos 2a + 1)/2) + 0.05;
    shotgun 0.95 sqrt((cos 4a + 1)/2) s(a) + 0.05 with s = 1 in front (a <= pi/4 or > 7 pi/4),
    0.3 at the sides and 0.6 behind; omni and unknown types 1. */
double microphone (int type, double micAngle, double direction) noexcept;

/** The radiating angle of the mirror image (k, l) of a speaker of internal angle `speakerAngle`:
    each mirroring across the front/back walls (odd k) flips it about the x axis, each across the
    left/right walls (odd l) about the y axis. */
double imageSpeakerAngle (double speakerAngle, int k, int l) noexcept;

/** Speaker radiation towards the microphone that sees it from `direction`:
    0.99 sqrt((cos 4 psi + 1)/2) + 0.01 inside the front gate (psi within pi/4 of the facing
    direction), 0.01 elsewhere. */
double speaker (double imageAngle, double direction) noexcept;

/** Angle-dependent wall absorption for a reflection arriving from `direction`, with wall
    impedance R in 0..1: 1 - R/2 + (R/2) cos beta for the front/back walls and
    1 - R/2 + (R/2) cos (beta + pi/2) for the left/right walls. */
struct ImpedanceFactors
{
    double frontBack = 1.0;
    double leftRight = 1.0;
};

ImpedanceFactors impedance (double wallImpedance, double direction) noexcept;

} // namespace korvalin::directivity

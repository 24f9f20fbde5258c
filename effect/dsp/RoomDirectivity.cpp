#include "effect/dsp/RoomDirectivity.h"

#include "effect/dsp/ReflectionPath.h"

#include <cmath>

namespace korvalin::directivity
{

namespace
{
    constexpr double pi = 3.14159265358979323846;
    constexpr double twoPi = 2.0 * pi;

    double shotgunSector (double a) noexcept
    {
        if (a <= pi / 4.0)       return 1.0;
        if (a <= 3.0 * pi / 4.0) return 0.3;
        if (a <= 5.0 * pi / 4.0) return 0.6;
        if (a <= 7.0 * pi / 4.0) return 0.3;
        return 1.0;
    }
} // namespace

double wrapToOneTurn (double angle) noexcept
{
    auto wrapped = std::fmod (angle, twoPi);

    if (wrapped < 0.0)
        wrapped += twoPi;

    // fmod of a tiny negative angle plus 2 pi can round to exactly 2 pi.
    return wrapped >= twoPi ? 0.0 : wrapped;
}

double microphone (int type, double micAngle, double direction) noexcept
{
    const auto delta = micAngle - direction;

    // The relative angle can land up to a quarter turn below zero; unwrapped, that side of the
    // shotgun's pattern would pass the front sector instead of the side one.
    const auto a = wrapToOneTurn (delta > -pi ? pi - delta : -pi - delta);

    switch (type)
    {
        case cardioidMicrophone:      return 0.95 * (std::cos (a) + 1.0) / 2.0 + 0.05;
        case bidirectionalMicrophone: return 0.95 * std::sqrt ((std::cos (2.0 * a) + 1.0) / 2.0) + 0.05;
        case shotgunMicrophone:       return 0.95 * std::sqrt ((std::cos (4.0 * a) + 1.0) / 2.0) * shotgunSector (a) + 0.05;
        default:                      return 1.0;
    }
}

double imageSpeakerAngle (double speakerAngle, int k, int l) noexcept
{
    const bool kOdd = (k % 2) != 0;
    const bool lOdd = (l % 2) != 0;

    if (kOdd && lOdd) return pi + speakerAngle;
    if (kOdd)         return -speakerAngle;
    if (lOdd)         return pi - speakerAngle;
    return speakerAngle;
}

double speaker (double imageAngle, double direction) noexcept
{
    const auto theta = imageAngle < pi ? imageAngle : imageAngle - twoPi;
    const auto u = theta - direction + pi;
    const auto uWrapped = u < pi ? u : u - twoPi;

    // Without the wrap, angles just below zero pass the front gate and the side lobes of
    // cos 4 psi at a quarter turn sound at full strength.
    const auto psi = wrapToOneTurn (uWrapped + pi);
    const auto gate = (psi < pi / 4.0 || psi > 7.0 * pi / 4.0) ? 1.0 : 0.0;

    return 0.99 * std::sqrt ((std::cos (4.0 * psi) + 1.0) / 2.0) * gate + 0.01;
}

ImpedanceFactors impedance (double wallImpedance, double direction) noexcept
{
    double beta;

    if (direction < 0.0)
        beta = direction < -pi / 2.0 ? -pi - direction : direction;
    else
        beta = direction > pi / 2.0 ? direction - pi / 2.0 : pi / 2.0 - direction;

    const auto half = wallImpedance / 2.0;
    return { 1.0 - half + half * std::cos (beta),
             1.0 - half + half * std::cos (beta + pi / 2.0) };
}

} // namespace korvalin::directivity

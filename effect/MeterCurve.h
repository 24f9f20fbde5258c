#pragma once

/** Where an output level sits on the line's level meters (0 at the bottom, 1 at the top), linear in
    decibels: -24 dBFS and below at 0, 0 dBFS at 0.8, +6 dBFS and above at 1. The effect's meter
    table and the skin art's level marks both use it, so the marks stay where the bars end.
    Any thread. */
inline double meterPositionOfDecibels (double decibels) noexcept
{
    const double position = decibels / 30.0 + 0.8;
    return position < 0.0 ? 0.0 : (position > 1.0 ? 1.0 : position);
}

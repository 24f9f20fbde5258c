/*
 * Allocates and clears a doubled sample history; a requested length below one becomes one.
 */
#include "effect/dsp/FirDelayLine.h"

#include <algorithm>

namespace korvalin
{

FirDelayLine::FirDelayLine (int n) : history ((size_t) (2 * (n > 0 ? n : 1)), 0.0), length (n > 0 ? n : 1)
{
}

void FirDelayLine::reset()
{
    std::fill (history.begin(), history.end(), 0.0);
    position = 0;
}

} // namespace korvalin

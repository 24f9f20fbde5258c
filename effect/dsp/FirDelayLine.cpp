#include "effect/dsp/FirDelayLine.h"

#include <algorithm>

FirDelayLine::FirDelayLine (int n) : history ((size_t) (2 * (n > 0 ? n : 1)), 0.0), length (n > 0 ? n : 1)
{
}

void FirDelayLine::clear()
{
    std::fill (history.begin(), history.end(), 0.0);
    position = 0;
}

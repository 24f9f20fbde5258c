/*
 * Sets up the slots and their glide factor, and lets the owner skip the glide.
 */
#include "effect/dsp/SmoothedValueSet.h"

namespace korvalin
{

SmoothedValueSet::SmoothedValueSet (const SampleRateContext* ctx, int slotCount)
    : context (ctx),
      count (slotCount > 0 ? slotCount : 0),
      current ((size_t) count, 0.0f),
      targets ((size_t) count, 0.0f),
      baseGlide (context->glideF),
      effectiveGlide (baseGlide * context->kF)
{
}

void SmoothedValueSet::snap()
{
    // Only k is read afresh; baseGlide keeps its value from construction.
    effectiveGlide = baseGlide * context->kF;
    current = targets;
}

} // namespace korvalin

#include "widgets/AnimatedComponent.h"

#include <cmath>

#include <juce_core/juce_core.h>

bool AnimatedComponent::setFrameFromProportion (float p)
{
    // Limiting p first keeps the frame number inside int range; every frame it can reach is
    // the one the unlimited product would give once the widget limits it to its frames.
    p = p >= 0.0f ? juce::jmin (p, 1.0f) : 0.0f;
    const float product = (float) getNumFrames() * p;
    return setCurrentFrame ((int) std::floor ((double) product + 0.5));
}

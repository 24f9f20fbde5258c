/*
 * Every change of frame is limited to the strip and ends in storeFrame, which calls the hook only
 * when the index differs. Replacing the strip leaves currentFrame alone, so drawFrame limits the
 * index again.
 */
#include "widgets/ImageStripComponent.h"

#include <cmath>

bool ImageStripComponent::setImageStrip (const ImageStrip& other)
{
    if (! strip.setImage (other))
        return false;

    imageStripChanged();
    return true;
}

bool ImageStripComponent::setCurrentFrame (int frame)
{
    const auto limit = strip.numFrames > 0 ? strip.numFrames - 1 : 0;
    return storeFrame (juce::jlimit (0, limit, frame));
}

bool ImageStripComponent::setFrameFromValue (float value)
{
    auto frame = 0;

    if (strip.hasImage())
    {
        // Not a number fails this comparison and becomes 0, so it never reaches the cast to int.
        value = value >= 0.0f ? juce::jmin (value, 1.0f) : 0.0f;
        // With 64 frames, 0.5 gives 31.5 and so frame 32.
        const float product = value * (float) (strip.numFrames - 1);
        frame = juce::jlimit (0, juce::jmax (strip.numFrames - 1, 0), (int) std::floor ((double) product + 0.5));
    }

    return storeFrame (frame);
}

bool ImageStripComponent::storeFrame (int frame)
{
    if (frame == currentFrame)
        return false;

    currentFrame = frame;
    currentFrameChanged();
    return true;
}

void ImageStripComponent::drawFrame (juce::Graphics& g, int frame)
{
    if (! strip.hasImage())
        return;

    strip.drawFrameAt (g, 0, 0, juce::jlimit (0, juce::jmax (getNumFrames() - 1, 0), frame));
}

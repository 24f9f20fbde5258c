#pragma once

#include "widgets/AnimatedComponent.h"
#include "widgets/ImageStrip.h"

#include <juce_data_structures/juce_data_structures.h>

class Skin;

/**
    The film-strip implementation of the frame interface, inherited by the image-based widgets:
    one strip and the frame shown. The widget paints with drawCurrentFrame and hears of changes
    through the two hooks. Message thread (or the skin loader holding the message-manager lock).
*/
class ImageStripComponent : public AnimatedComponent
{
public:
    ImageStripComponent() = default;
    ~ImageStripComponent() override = default;

    /** Reads the strip named by the element's "img" attribute from the skin; true when an image
        is now shown. A missing attribute changes nothing and gives false; an image the skin does
        not hold (or cannot be cut into its frames) clears the strip and gives false. */
    bool loadFromSkin (const juce::ValueTree& element, Skin& skin);

    /** Replaces the strip; calls imageStripChanged and returns true only when it really changed. */
    bool setImageStrip (const ImageStrip& other);

    const ImageStrip& getImageStrip() const noexcept { return strip; }

    int getCurrentFrame() const override { return currentFrame; }
    int getNumFrames() const override { return strip.numFrames; }

    /** Shows the frame, limited to the strip; false (and no hook) when it was shown already. */
    bool setCurrentFrame (int frame) override;

    /** Shows the frame for a value in [0, 1]: round(value x (frames - 1)); values outside (or not
        a number) give the nearer end, an empty strip frame 0. */
    bool setFrameFromValue (float value);
    bool setFrameFromProportion (float p) override { return setFrameFromValue (p); }

    void drawCurrentFrame (juce::Graphics& g) { drawFrame (g, currentFrame); }

    /** Draws the frame, limited to the strip, at (0, 0); nothing for an empty strip. */
    void drawFrame (juce::Graphics& g, int frame);

protected:
    /** After the strip was replaced by a different one. */
    virtual void imageStripChanged() {}
    /** After the frame shown took a new value. */
    virtual void currentFrameChanged() {}

    ImageStrip strip;
    int currentFrame = 0;

private:
    bool storeFrame (int frame);
};

#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

class Skin;

/**
    A film strip: one image in which the looks of a widget are stacked vertically as frames of
    equal height, frame 0 at the top.

    Each frame is the image height divided by the frame count, rows left over at the bottom are
    never shown (100 rows of 3 frames give 33-row frames). No image, a frame count below 1 or fewer
    rows than frames leave the strip empty, so the widget shows its placeholder instead of frames
    of no height. Message thread.
*/
class ImageStrip
{
public:
    ImageStrip() = default;
    ImageStrip (const juce::Image& image, int numFrames);
    virtual ~ImageStrip() = default;

    /** The strip the element's attribute names: the skin's image of that file, cut into the frame
        count the file name gives. Empty when the skin has no such image. */
    static ImageStrip fromSkin (const juce::ValueTree& element, Skin& skin, const juce::String& attributeName);

    ImageStrip (const ImageStrip&) = default;
    ImageStrip& operator= (const ImageStrip&) = default;

    /** Replaces the strip; false when the same pixels with the same frame count were held already.
        An image with fewer rows than numFrames (or a count below 1) clears the strip. */
    bool setImage (const juce::Image& newImage, int numFrames);
    bool setImage (const ImageStrip& other) { return setImage (other.image, other.numFrames); }

    void clear();

    bool hasImage() const noexcept { return image.isValid(); }

    /** The frame count a skin file name gives: the digits after the last "_" of the name without
        folders and extension ("knob_64.png" has 64), 1 when there are none or they read as 0. */
    static int getFrameCountFromFileName (const juce::String& fileName);

    /** Draws the frame at its natural size; an index outside the strip draws nothing. */
    void drawFrameAt (juce::Graphics& g, int x, int y, int frame) const;
    void drawFrameAt (juce::Graphics& g, juce::Point<int> position, int frame) const
    {
        drawFrameAt (g, position.x, position.y, frame);
    }

    /** The frame's pixels, shared with the strip; a null image for an index outside the strip. */
    juce::Image getFrameImage (int frame) const;

    /** The value in [0, 1] at which the frame is shown: 0 for the first frame, 1 for the last, and
        0 for an empty strip or a strip of one frame (which has nowhere else to go). */
    float frameToProportion (int frame) const;

    juce::Image image;
    int frameWidth = 0;
    int frameHeight = 0;
    int numFrames = 0;
};

#include "widgets/ImageStrip.h"

ImageStrip::ImageStrip (const juce::Image& newImage, int count)
{
    setImage (newImage, count);
}

bool ImageStrip::setImage (const juce::Image& newImage, int count)
{
    if (newImage.getPixelData() == image.getPixelData() && count == numFrames)
        return false;

    // The frame height is the image height divided by the count with the remainder dropped (a
    // 100-row strip of 3 frames has 33-row frames; its bottom row is never shown). An image with
    // fewer rows than frames would give frames of no height: that strip stays empty.
    if (count > 0 && newImage.isValid() && newImage.getHeight() / count > 0)
    {
        image = newImage;
        numFrames = count;
        frameWidth = newImage.getWidth();
        frameHeight = newImage.getHeight() / count;
        return true;
    }

    clear();
    return true;
}

void ImageStrip::clear()
{
    image = {};
    frameWidth = frameHeight = numFrames = 0;
}

int ImageStrip::getFrameCountFromFileName (const juce::String& fileName)
{
    auto name = fileName.fromLastOccurrenceOf ("/", false, false);
    const auto dot = name.lastIndexOfChar ('.');

    // A name whose only dot is its first character is all name and no extension.
    if (dot > 0)
        name = name.substring (0, dot);

    if (! juce::CharacterFunctions::isDigit (name.getLastCharacter()))
        return 1;

    const auto underscore = name.lastIndexOfChar ('_');

    if (underscore < 0)
        return 1;

    // Read the way atoi reads: blanks, a sign, then the leading digits ("12x3" gives 12).
    return juce::jmax (1, name.substring (underscore + 1).getIntValue());
}

void ImageStrip::drawFrameAt (juce::Graphics& g, int x, int y, int frame) const
{
    if (! hasImage() || frame < 0 || frame >= numFrames)
        return;

    g.drawImage (image, x, y, frameWidth, frameHeight, 0, frame * frameHeight, frameWidth, frameHeight, false);
}

juce::Image ImageStrip::getFrameImage (int frame) const
{
    if (! hasImage() || frame < 0 || frame >= numFrames)
        return {};

    return image.getClippedImage ({ 0, frame * frameHeight, frameWidth, frameHeight });
}

float ImageStrip::frameToProportion (int frame) const
{
    if (! hasImage() || numFrames < 2)
        return 0.0f;

    return (float) juce::jlimit (0, numFrames - 1, frame) / (float) (numFrames - 1);
}

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Colour-coded film strips: frame i is filled with frameColour (i), so a painted pixel tells which
// frame a widget shows. Message thread.
namespace StripFixtures
{
    /** Opaque and different for every frame below 256. */
    inline juce::Colour frameColour (int frame)
    {
        return juce::Colour ((juce::uint8) ((frame * 67 + 30) & 255), (juce::uint8) ((frame * 151 + 90) & 255),
                             (juce::uint8) (frame & 255));
    }

    /** A strip of numFrames frames of width x height, frame i filled with frameColour (i). */
    inline juce::Image makeStrip (int numFrames, int width, int height)
    {
        juce::Image image (juce::Image::ARGB, width, height * numFrames, true);
        juce::Graphics g (image);

        for (int i = 0; i < numFrames; ++i)
        {
            g.setColour (frameColour (i));
            g.fillRect (0, i * height, width, height);
        }

        return image;
    }

    /** The frame whose colour the pixel has, -1 when it has none of them. */
    inline int frameAt (const juce::Image& image, int x, int y)
    {
        const auto pixel = image.getPixelAt (x, y);

        for (int i = 0; i < 256; ++i)
            if (pixel == frameColour (i))
                return i;

        return -1;
    }

    /** The component and its children painted at the scale into a transparent image. */
    inline juce::Image render (juce::Component& component, float scale = 1.0f)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) component.getWidth() * scale)),
                           juce::jmax (1, juce::roundToInt ((float) component.getHeight() * scale)), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        component.paintEntireComponent (g, false);
        return image;
    }

    /** The frame shown at the centre of the component's painted image. */
    inline int frameShown (juce::Component& component, float scale = 1.0f)
    {
        const auto image = render (component, scale);
        return frameAt (image, image.getWidth() / 2, image.getHeight() / 2);
    }

    /** Writes the image as a PNG file (for looking at renders while working on a widget). */
    inline bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);
        return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
    }
}

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Paints components and look-and-feel drawings into images and asks what a user would see.
namespace PixelProbe
{
/** An image of w x h logical pixels at the given scale, filled with background. */
inline juce::Image makeImage (int w, int h, float scale, juce::Colour background = juce::Colours::transparentBlack)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) w * scale), juce::roundToInt ((float) h * scale), true);
    juce::Graphics g (image);
    g.fillAll (background);
    return image;
}

/** The component painted at that scale. */
inline juce::Image paint (juce::Component& c, float scale, juce::Colour background = juce::Colours::transparentBlack)
{
    auto image = makeImage (c.getWidth(), c.getHeight(), scale, background);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    c.paintEntireComponent (g, true);
    return image;
}

/** The pixel at a logical point, as ARGB. */
inline juce::uint32 at (const juce::Image& image, float scale, float x, float y)
{
    return image.getPixelAt (juce::roundToInt (x * scale), juce::roundToInt (y * scale)).getARGB();
}

/** How many pixels inside a logical area satisfy test. */
template <typename Test>
int countPixels (const juce::Image& image, float scale, juce::Rectangle<int> area, Test&& test)
{
    int count = 0;
    const auto r = area.toFloat().transformedBy (juce::AffineTransform::scale (scale)).toNearestInt()
                       .getIntersection (image.getBounds());

    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
            if (test (image.getPixelAt (x, y)))
                ++count;

    return count;
}

/** How many pixels inside a logical area are far from colour (a text or mark drawn on it). */
inline int countDifferent (const juce::Image& image, float scale, juce::Rectangle<int> area, juce::Colour colour)
{
    return countPixels (image, scale, area, [colour] (juce::Colour p)
    {
        return std::abs (p.getRed() - colour.getRed()) + std::abs (p.getGreen() - colour.getGreen())
             + std::abs (p.getBlue() - colour.getBlue()) + std::abs (p.getAlpha() - colour.getAlpha()) > 40;
    });
}

/** How many pixels inside a logical area are exactly colour. */
inline int countExactly (const juce::Image& image, float scale, juce::Rectangle<int> area, juce::Colour colour)
{
    return countPixels (image, scale, area, [colour] (juce::Colour p) { return p == colour; });
}
} // namespace PixelProbe

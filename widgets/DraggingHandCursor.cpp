/*
 * Builds a hand cursor from vector shapes: one path joins fingers, palm and thumb, and makeImage
 * strokes and fills it into a clear image that make wraps with the hot spot.
 */
#include "widgets/DraggingHandCursor.h"

namespace
{
constexpr int size = 16;
constexpr int hotSpotX = 8, hotSpotY = 8;

juce::Path makeHandOutline()
{
    juce::Path hand;
    // Four fingers, spread a little, above the palm; the thumb on the left.
    const float fingerTops[] = { 3.0f, 1.5f, 2.0f, 3.5f };
    // Fingers are 2 wide at steps of 2.5, and each ends at y = 9, two pixels inside the palm.
    for (int i = 0; i < 4; ++i)
        hand.addRoundedRectangle (4.75f + 2.5f * (float) i, fingerTops[i], 2.0f, 9.0f - fingerTops[i], 1.0f);
    hand.addRoundedRectangle (4.5f, 7.0f, 10.0f, 7.5f, 2.5f);
    juce::Path thumb;
    thumb.addRoundedRectangle (1.0f, 7.0f, 2.5f, 5.5f, 1.25f);
    thumb.applyTransform (juce::AffineTransform::rotation (-0.6f, 2.25f, 12.0f).translated (1.5f, -0.5f));
    hand.addPath (thumb);
    hand.setUsingNonZeroWinding (true);
    return hand;
}
} // namespace

namespace DraggingHandCursor
{
juce::Image makeImage()
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    const auto hand = makeHandOutline();
    g.setColour (juce::Colours::black);
    // Stroked before filling: the white then covers the inner half and the seams between shapes,
    // leaving a one-pixel rim.
    g.strokePath (hand, juce::PathStrokeType (2.0f));
    g.setColour (juce::Colours::white);
    g.fillPath (hand);
    return image;
}

juce::MouseCursor make()
{
    return juce::MouseCursor (makeImage(), hotSpotX, hotSpotY);
}
} // namespace DraggingHandCursor

#pragma once

#include <array>
#include <optional>

#include <juce_graphics/juce_graphics.h>

/** The geometry of the room plan, apart from any component: how metres become pixels at a zoom,
    where the four objects sit, which one the mouse hits, how a dragged dot becomes metres again and
    where the view scrolls so that a zoom keeps the point under the mouse in place.

    At zoom 1 a length of 100 m is viewSize pixels long. Pixel positions run from 0 to size - 1 on
    each axis; y in metres grows upwards, so y = 0 is the bottom row. A value type: any thread. */
struct RoomViewMapping
{
    static constexpr std::array<float, 10> zoomLevels { 1.0f, 2.0f, 4.0f, 8.0f, 16.0f, 32.0f, 64.0f, 128.0f, 256.0f, 512.0f };
    static constexpr float hitHalfSize = 5.0f;

    int viewSize = 0;       // pixels
    float zoom = 1.0f;
    float roomWidth = 0.0f; // metres
    float roomLength = 0.0f;

    /** The largest side of the room in pixels: far beyond any real view (the widest skin view at
        the deepest zoom is about 8.4 million), well inside an int. */
    static constexpr int maxRoomPixels = 1 << 26;

    /** The room's size in pixels: zoom x (viewSize / 100 x metres), each rounded and limited to
        0..maxRoomPixels (a size that is not a number gives 0). */
    juce::Point<int> getRoomSize() const noexcept;

    /** The pixel position of a point given in metres; nothing when the room has no area or no
        size in metres. */
    std::optional<juce::Point<float>> toPixels (float xMetres, float yMetres) const noexcept;

    /** A pixel position kept inside the room (0..size - 1 per axis); nothing when the room is
        empty. */
    std::optional<juce::Point<float>> clampToRoom (juce::Point<float>) const noexcept;

    /** The metres that a dot at a pixel position stands for, each rounded to a hundredth. Nothing
        when the room is one pixel (or less) wide or high: there the mapping has no extent and
        would give no number. */
    std::optional<juce::Point<float>> toMetres (juce::Point<float> pixel) const noexcept;

    /** The first of the positions whose 10 x 10 square holds the mouse; -1 for none. */
    template <size_t N>
    static int hitTest (juce::Point<float> mouse, const std::array<juce::Point<float>, N>& positions) noexcept
    {
        for (size_t i = 0; i < N; ++i)
            if (isHit (mouse, positions[i]))
                return (int) i;
        return -1;
    }

    /** Whether the mouse lies in the dot's hit square, 10 x 10 at the 100 % skin and scale times
        that in a larger one. */
    static bool isHit (juce::Point<float> mouse, juce::Point<float> position, float scale = 1.0f) noexcept;

    /** The next zoom level above (or below) the current zoom; the current zoom when there is none. */
    float nextZoomIn() const noexcept;
    float nextZoomOut() const noexcept;

    /** The view position after zooming from oldSize to newSize (room sizes in pixels) with the
        mouse at `mouse` (room coordinates) and the view at `viewPosition`: the room point under
        the mouse stays under it. */
    static juce::Point<int> viewPositionAfterZoom (juce::Point<float> mouse, juce::Point<int> oldSize,
                                                   juce::Point<int> newSize, juce::Point<int> viewPosition) noexcept;
};

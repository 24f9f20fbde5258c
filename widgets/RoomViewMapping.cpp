#include "widgets/RoomViewMapping.h"

#include <cmath>

juce::Point<int> RoomViewMapping::getRoomSize() const noexcept
{
    const float pixelsPerMetre = (float) viewSize / 100.0f;

    // Rounded in single precision as always, but in a wider type and limited before it becomes an
    // int: a large view at the deepest zoom must not wrap into a negative size.
    const auto side = [this, pixelsPerMetre] (float metres) {
        const auto pixels = std::nearbyint ((double) (zoom * (pixelsPerMetre * metres)));
        return std::isfinite (pixels) ? (int) juce::jlimit (0.0, (double) maxRoomPixels, pixels) : 0;
    };
    return { side (roomWidth), side (roomLength) };
}

std::optional<juce::Point<float>> RoomViewMapping::toPixels (float xMetres, float yMetres) const noexcept
{
    const auto size = getRoomSize();
    if (size.x <= 0 || size.y <= 0 || ! (roomWidth > 0.0f) || ! (roomLength > 0.0f))
        return std::nullopt;
    return juce::Point<float> ((float) (size.x - 1) * (xMetres / roomWidth), (1.0f - yMetres / roomLength) * (float) (size.y - 1));
}

std::optional<juce::Point<float>> RoomViewMapping::clampToRoom (juce::Point<float> p) const noexcept
{
    const auto size = getRoomSize();
    if (size.x <= 0 || size.y <= 0)
        return std::nullopt;
    // A NaN coordinate (a parameter that was never finite) goes to the origin, never into a paint.
    const auto limit = [] (float value, int extent) {
        return std::isnan (value) ? 0.0f : juce::jlimit (0.0f, (float) (extent - 1), value);
    };
    return juce::Point<float> (limit (p.x, size.x), limit (p.y, size.y));
}

std::optional<juce::Point<float>> RoomViewMapping::toMetres (juce::Point<float> pixel) const noexcept
{
    const auto size = getRoomSize();
    if (size.x <= 1 || size.y <= 1)
        return std::nullopt;
    const auto hundredth = [] (float value) { return (float) juce::roundToInt (value * 100.0f) / 100.0f; };
    return juce::Point<float> (hundredth ((pixel.x / (float) (size.x - 1)) * roomWidth),
                               hundredth ((1.0f - pixel.y / (float) (size.y - 1)) * roomLength));
}

bool RoomViewMapping::isHit (juce::Point<float> mouse, juce::Point<float> position, float scale) noexcept
{
    const auto half = hitHalfSize * scale;
    return mouse.x >= position.x - half && mouse.x < position.x + half
        && mouse.y >= position.y - half && mouse.y < position.y + half;
}

float RoomViewMapping::nextZoomIn() const noexcept
{
    for (auto level : zoomLevels)
        if (level > zoom)
            return level;
    return zoom;
}

float RoomViewMapping::nextZoomOut() const noexcept
{
    for (auto it = zoomLevels.rbegin(); it != zoomLevels.rend(); ++it)
        if (*it < zoom)
            return *it;
    return zoom;
}

juce::Point<int> RoomViewMapping::viewPositionAfterZoom (juce::Point<float> mouse, juce::Point<int> oldSize,
                                                         juce::Point<int> newSize, juce::Point<int> viewPosition) noexcept
{
    // Where the mouse lies in the room, as a proportion; a room of one pixel has no proportion.
    const auto relative = [] (float p, int size) {
        return size > 1 ? juce::jlimit (0.0f, 1.0f, p / (float) (size - 1)) : 0.0f;
    };
    const auto offset = mouse - viewPosition.toFloat();
    return { juce::roundToInt (relative (mouse.x, oldSize.x) * (float) (newSize.x - 1) - offset.x),
             juce::roundToInt (relative (mouse.y, oldSize.y) * (float) (newSize.y - 1) - offset.y) };
}

#include "widgets/RoomViewMapping.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
RoomViewMapping squareView (int viewSize, float width, float length, float zoom = 1.0f)
{
    RoomViewMapping mapping;
    mapping.viewSize = viewSize;
    mapping.roomWidth = width;
    mapping.roomLength = length;
    mapping.zoom = zoom;
    return mapping;
}
} // namespace

TEST (RoomViewMapping, RoomSizeFollowsViewZoomAndMetres)
{
    // A 400-pixel view less a 16-pixel scroll bar: 100 m x 50 m is 384 x 192 pixels at zoom 1.
    EXPECT_EQ (squareView (384, 100.0f, 50.0f).getRoomSize(), juce::Point<int> (384, 192));
    EXPECT_EQ (squareView (384, 100.0f, 50.0f, 2.0f).getRoomSize(), juce::Point<int> (768, 384));
    EXPECT_EQ (squareView (496, 28.0f, 45.0f).getRoomSize(), juce::Point<int> (139, 223));
    EXPECT_EQ (squareView (496, 0.0f, 45.0f).getRoomSize().x, 0);

    // The widest view a skin may give at the deepest zoom: no side wraps past an int.
    EXPECT_EQ (squareView (16384, 100.0f, 1.0e9f, 512.0f).getRoomSize(), juce::Point<int> (8388608, RoomViewMapping::maxRoomPixels));
    EXPECT_EQ (squareView (16384, std::nanf (""), -5.0f, 512.0f).getRoomSize(), juce::Point<int> (0, 0));
}

TEST (RoomViewMapping, MetresToPixelsAndBackRoundTrip)
{
    const auto mapping = squareView (401, 100.0f, 100.0f);
    const auto pixel = mapping.toPixels (25.0f, 75.0f);
    ASSERT_TRUE (pixel.has_value());
    EXPECT_FLOAT_EQ (pixel->x, 100.0f);
    EXPECT_FLOAT_EQ (pixel->y, 100.0f); // y grows upwards

    const auto metres = mapping.toMetres (*pixel);
    ASSERT_TRUE (metres.has_value());
    EXPECT_FLOAT_EQ (metres->x, 25.0f);
    EXPECT_FLOAT_EQ (metres->y, 75.0f);

    // Values are written to a hundredth.
    const auto rounded = squareView (384, 100.0f, 50.0f).toMetres ({ 100.0f, 50.0f });
    EXPECT_FLOAT_EQ (rounded->x, 26.11f);
    EXPECT_FLOAT_EQ (rounded->y, 36.91f);
}

TEST (RoomViewMapping, DotsStopAtTheWallsAndReadAsTheWalls)
{
    const auto mapping = squareView (384, 100.0f, 50.0f);
    const auto beyond = mapping.clampToRoom ({ 500.0f, -40.0f });
    ASSERT_TRUE (beyond.has_value());
    EXPECT_EQ (*beyond, juce::Point<float> (383.0f, 0.0f));
    const auto metres = mapping.toMetres (*beyond);
    EXPECT_FLOAT_EQ (metres->x, 100.0f);
    EXPECT_FLOAT_EQ (metres->y, 50.0f);

    EXPECT_EQ (*mapping.clampToRoom ({ std::nanf (""), 10.0f }), juce::Point<float> (0.0f, 10.0f));
}

TEST (RoomViewMapping, ARoomWithoutExtentGivesNoNumbers)
{
    // A view of one pixel: the dot has nowhere to be, and a release must write nothing (no NaN).
    for (const auto& mapping : { squareView (1, 100.0f, 100.0f), squareView (384, 0.0f, 50.0f), squareView (0, 50.0f, 50.0f),
                                 squareView (100, 1.0f, 100.0f) })
        EXPECT_FALSE (mapping.toMetres ({ 0.0f, 0.0f }).has_value());

    EXPECT_FALSE (squareView (0, 50.0f, 50.0f).toPixels (1.0f, 1.0f).has_value());
    EXPECT_FALSE (squareView (0, 50.0f, 50.0f).clampToRoom ({ 1.0f, 1.0f }).has_value());
}

TEST (RoomViewMapping, HitTestTakesTheFirstObjectInOrder)
{
    const std::array<juce::Point<float>, 4> positions { juce::Point<float> { 100.0f, 100.0f }, { 103.0f, 100.0f },
                                                        { 300.0f, 50.0f }, { 0.0f, 0.0f } };
    struct Case { juce::Point<float> mouse; int expected; };
    for (const auto& c : { Case { { 100.0f, 100.0f }, 0 }, Case { { 104.9f, 100.0f }, 0 }, Case { { 105.0f, 100.0f }, 1 },
                           Case { { 95.0f, 95.0f }, 0 }, Case { { 94.9f, 100.0f }, -1 }, Case { { 300.0f, 54.9f }, 2 },
                           Case { { 300.0f, 55.0f }, -1 }, Case { { -5.0f, -5.0f }, 3 } })
        EXPECT_EQ (RoomViewMapping::hitTest (c.mouse, positions), c.expected) << c.mouse.toString();
}

TEST (RoomViewMapping, ZoomStepsThroughTheTenLevelsAndStopsAtTheEnds)
{
    RoomViewMapping mapping;
    EXPECT_EQ (mapping.nextZoomOut(), 1.0f);
    EXPECT_EQ (mapping.nextZoomIn(), 2.0f);
    mapping.zoom = 512.0f;
    EXPECT_EQ (mapping.nextZoomIn(), 512.0f);
    EXPECT_EQ (mapping.nextZoomOut(), 256.0f);
    mapping.zoom = 3.0f; // between levels
    EXPECT_EQ (mapping.nextZoomIn(), 4.0f);
    EXPECT_EQ (mapping.nextZoomOut(), 2.0f);
}

TEST (RoomViewMapping, ZoomKeepsThePointUnderTheMouse)
{
    auto mapping = squareView (384, 100.0f, 50.0f);
    const auto oldSize = mapping.getRoomSize();
    const juce::Point<float> mouse (191.5f, 95.5f); // the room's centre
    const juce::Point<int> view (0, 0);
    mapping.zoom = mapping.nextZoomIn();
    const auto newSize = mapping.getRoomSize();
    const auto newView = RoomViewMapping::viewPositionAfterZoom (mouse, oldSize, newSize, view);

    // The same room point (half way across) is now under the same spot of the visible area.
    const auto offset = mouse - view.toFloat();
    EXPECT_NEAR ((float) newView.x + offset.x, 0.5f * (float) (newSize.x - 1), 0.5f);
    EXPECT_NEAR ((float) newView.y + offset.y, 0.5f * (float) (newSize.y - 1), 0.5f);

    // A room of one pixel has no proportion to keep: no NaN, the view goes to the start.
    const auto degenerate = RoomViewMapping::viewPositionAfterZoom ({ 0.0f, 0.0f }, { 1, 1 }, { 2, 2 }, { 0, 0 });
    EXPECT_EQ (degenerate, juce::Point<int> (0, 0));
}

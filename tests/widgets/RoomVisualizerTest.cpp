/*
 * Feeds hand-made mouse and wheel events to a room view and checks what it writes to the
 * parameters, shows and reports. A test usually sets the room and the objects, builds the view
 * from a skin element, and pumps messages so that the view has caught up before it is measured.
 * Events go straight to the handlers of the inner room component, so a move must come before a
 * press: the move picks the object that the press then takes hold of. Parameters change on
 * release, and the expected metres come from the same mapping the view uses. Painting is checked
 * on snapshots by colour, with tolerance for blended edges.
 */
#include <gtest/gtest.h>

#include "core/parameters/FloatParameter.h"
#include "core/parameters/ParameterManager.h"
#include "tests/support/MemorySkin.h"
#include "skin/ScaledGUI.h"
#include "tests/support/MessagePump.h"
#include "widgets/DraggingHandCursor.h"
#include "widgets/RoomVisualizer.h"

namespace
{
/** The room's parameters under the product's names, with the product's ranges. */
struct RoomParameters : ParameterManager
{
    // Width and length take indices 0 and 1, then each object takes three: Mic 1 has 2 to 4, Spk 2
    // has 11 to 13. Objects a test does not place all share the spot 10, 10, which matters when
    // one is to be picked there.
    RoomParameters() : ParameterManager (nullptr, 0)
    {
        int index = 0;
        for (const auto* name : { "Room Width", "Room Length" })
            addParameter (new FloatParameter (index++, name, 1.0f, 100.0f, 50.0f));
        for (const auto* object : { "Mic 1", "Mic 2", "Spk 1", "Spk 2" })
        {
            addParameter (new FloatParameter (index++, juce::String (object) + " X", 0.0f, 100.0f, 10.0f));
            addParameter (new FloatParameter (index++, juce::String (object) + " Y", 0.0f, 100.0f, 10.0f));
            addParameter (new FloatParameter (index++, juce::String (object) + " Angle", -180.0f, 180.0f, 0.0f));
        }
    }

    // The result is dereferenced unchecked, so the name must be one of those added above.
    Parameter& get (const juce::String& name) { return *findByName (name); }
};

/** Counts synchronous writes of one parameter. */
struct WriteCounter : Parameter::Listener
{
    explicit WriteCounter (Parameter& p) : parameter (p) { parameter.addListener (this); }
    ~WriteCounter() override { parameter.removeListener (this); }
    void parameterChanged (Parameter&) override { ++writes; }
    Parameter& parameter;
    int writes = 0;
};

// A square view element with all parameters bound. Property names are prefix, axis and "Param", so
// "mic1" with "X" gives mic1XParam = "Mic 1 X". The prefixes follow the order in which getObject()
// counts: 0 and 1 are the microphones, 2 and 3 the loudspeakers.
juce::ValueTree roomElement (int size)
{
    juce::ValueTree element ("RoomVisualizer");
    element.setProperty ("name", "RoomView", nullptr);
    element.setProperty ("w", size, nullptr);
    element.setProperty ("h", size, nullptr);
    element.setProperty ("roomWidthParam", "Room Width", nullptr);
    element.setProperty ("roomLengthParam", "Room Length", nullptr);
    for (const auto& [prefix, object] : { std::pair { "mic1", "Mic 1" }, { "mic2", "Mic 2" }, { "spk1", "Spk 1" }, { "spk2", "Spk 2" } })
        for (const auto* axis : { "X", "Y", "Angle" })
            element.setProperty (juce::String (prefix) + axis + "Param", juce::String (object) + " " + axis, nullptr);
    return element;
}

// The position is in the target's own coordinates, since the target is both event component and
// originator. It is also given as the press position, so an event carries no drag distance: a drag
// must be followed from the positions themselves. The left button is set even for plain moves.
juce::MouseEvent mouseAt (juce::Component& target, juce::Point<float> position, juce::Time time = juce::Time::getCurrentTime())
{
    return { juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys::leftButtonModifier,
             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target, time, position, time, 1, false };
}

struct RoomVisualizerTest : ::testing::Test
{
    // Declared before the skin, which holds a pointer to it, so that it is built first and
    // destroyed last.
    RoomParameters parameters;
    MemorySkin skin { &parameters };

    void setRoom (float width, float length)
    {
        parameters.get ("Room Width").setValue (width, true);
        parameters.get ("Room Length").setValue (length, true);
    }

    void place (const char* object, float x, float y, float angle = 0.0f)
    {
        parameters.get (juce::String (object) + " X").setValue (x, true);
        parameters.get (juce::String (object) + " Y").setValue (y, true);
        parameters.get (juce::String (object) + " Angle").setValue (angle, true);
    }
};

// Counts notifications, which tells a zoom step that took effect from one refused at an end.
struct ZoomCounter : RoomVisualizer::Listener
{
    void roomZoomChanged (RoomVisualizer&) override { ++changes; }
    int changes = 0;
};
} // namespace

TEST_F (RoomVisualizerTest, DraggingASpeakerWritesTheMappedMetresOnceOnRelease)
{
    setRoom (100.0f, 50.0f);
    place ("Spk 1", 25.0f, 25.0f);
    RoomVisualizer view (roomElement (400), skin);
    pumpPendingMessages();
    auto& room = view.getRoom();
    // The scroll bar's thickness is taken off the view even at zoom 1, so the room measures less
    // than 400 pixels.
    const int viewSize = 400 - room.getViewport().getScrollBarThickness();
    ASSERT_EQ (room.getWidth(), viewSize);
    ASSERT_EQ (room.getHeight(), juce::roundToInt (viewSize / 2.0f));

    auto& speaker = room.getObject (2);
    const auto start = speaker.getPosition();
    WriteCounter xWrites (parameters.get ("Spk 1 X")), yWrites (parameters.get ("Spk 1 Y"));

    room.mouseMove (mouseAt (room, start));
    ASSERT_EQ (room.getActiveObject(), &speaker);
    room.mouseDown (mouseAt (room, start));
    room.mouseDrag (mouseAt (room, start + juce::Point<float> (40.0f, -20.0f)));
    // Both offsets are measured from the start, not from the previous event. A view that added
    // them up would end at 100, -50 and miss the expected metres.
    room.mouseDrag (mouseAt (room, start + juce::Point<float> (60.0f, -30.0f)));
    EXPECT_EQ (xWrites.writes, 0) << "nothing is written while dragging";
    room.mouseUp (mouseAt (room, start + juce::Point<float> (60.0f, -30.0f)));

    EXPECT_EQ (xWrites.writes, 1);
    EXPECT_EQ (yWrites.writes, 1);
    RoomViewMapping mapping { viewSize, 1.0f, 100.0f, 50.0f };
    // With a 16-pixel scroll bar the room is 384 x 192 and the dot starts at 95.75, 95.5. Released
    // at 155.75, 65.5 it reads 155.75 / 383 * 100 = 40.67 m across and (1 - 65.5 / 191) * 50 =
    // 32.85 m along.
    const auto expected = *mapping.toMetres (start + juce::Point<float> (60.0f, -30.0f));
    EXPECT_FLOAT_EQ (parameters.get ("Spk 1 X").getValue(), expected.x);
    EXPECT_FLOAT_EQ (parameters.get ("Spk 1 Y").getValue(), expected.y);
    // Guards against a drag that moved nothing. Y rises although the pixel offset is negative,
    // because metres grow upwards.
    EXPECT_GT (expected.x, 25.0f);
    EXPECT_GT (expected.y, 25.0f);
}

TEST_F (RoomVisualizerTest, ADotDraggedPastAWallStopsThereAndWritesTheWall)
{
    setRoom (40.0f, 20.0f);
    // The other three objects are still at 10, 10 too. Mic 1 is grabbed because the hit test takes
    // the first object in order.
    place ("Mic 1", 10.0f, 10.0f);
    RoomVisualizer view (roomElement (300), skin);
    pumpPendingMessages();
    auto& room = view.getRoom();
    const auto start = room.getObject (0).getPosition();
    room.mouseMove (mouseAt (room, start));
    room.mouseDown (mouseAt (room, start));
    room.mouseDrag (mouseAt (room, start + juce::Point<float> (-500.0f, -500.0f)));
    // The dot is held at the wall during the drag, before the release.
    EXPECT_EQ (room.getObject (0).getPosition(), juce::Point<float> (0.0f, 0.0f));
    room.mouseUp (mouseAt (room, start + juce::Point<float> (-500.0f, -500.0f)));
    EXPECT_FLOAT_EQ (parameters.get ("Mic 1 X").getValue(), 0.0f);
    // Pixel row 0 is the far wall, so the top edge reads as the full room length and not as 0.
    EXPECT_FLOAT_EQ (parameters.get ("Mic 1 Y").getValue(), 20.0f);
}

TEST_F (RoomVisualizerTest, AOnePixelViewWritesNothing)
{
    setRoom (1.0f, 1.0f);
    place ("Mic 1", 0.5f, 0.5f);
    RoomVisualizer view (roomElement (1), skin);
    // A side of one pixel has size - 1 = 0 as its divisor, so converting the dot's position would
    // give 0 / 0. The mapping returns no value there, and the release has nothing to write.
    view.setSize (1, 1);
    pumpPendingMessages();
    auto& room = view.getRoom();
    WriteCounter xWrites (parameters.get ("Mic 1 X")), yWrites (parameters.get ("Mic 1 Y"));
    const auto at = room.getObject (0).getPosition();
    room.mouseMove (mouseAt (room, at));
    room.mouseDown (mouseAt (room, at));
    room.mouseUp (mouseAt (room, at));
    EXPECT_EQ (xWrites.writes + yWrites.writes, 0);
    EXPECT_FALSE (std::isnan (parameters.get ("Mic 1 X").getValue()));
}

TEST_F (RoomVisualizerTest, WheelZoomStepsOnceKeepsThePointUnderTheMouseAndStopsAtTheEnds)
{
    setRoom (100.0f, 100.0f);
    RoomVisualizer view (roomElement (400), skin);
    pumpPendingMessages();
    ZoomCounter counter;
    view.addListener (&counter);
    auto& room = view.getRoom();
    const auto oldSize = room.getMapping().getRoomSize();
    const juce::Point<float> mouse (100.0f, 300.0f);
    // Fixed times, because the room tells one wheel movement from the next by its time stamp.
    const auto time = juce::Time (1000000);
    juce::MouseWheelDetails up {};
    up.deltaY = 0.5f;

    room.mouseWheelMove (mouseAt (room, mouse, time), up);
    room.mouseWheelMove (mouseAt (room, mouse, time), up); // same time stamp: the same movement
    // Two separate steps would have given 4.
    EXPECT_EQ (room.getMapping().zoom, 2.0f);
    EXPECT_EQ (counter.changes, 1);

    // The room point that was under the mouse is still under it.
    const auto newSize = room.getMapping().getRoomSize();
    const auto viewPosition = room.getViewport().getViewPosition().toFloat();
    const auto pointNow = (juce::Point<float> (mouse.x, mouse.y) + viewPosition);
    // The zoomed room is 767 pixels from first to last with a 16-pixel scroll bar, so x = 100
    // should move to 100 / 383 * 767 = 200.3. The view scrolls by whole pixels, which the
    // tolerance of 0.01, over 7 pixels here, easily covers.
    EXPECT_NEAR (pointNow.x / (float) (newSize.x - 1), mouse.x / (float) (oldSize.x - 1), 0.01f);
    EXPECT_NEAR (pointNow.y / (float) (newSize.y - 1), mouse.y / (float) (oldSize.y - 1), 0.01f);

    // A purely horizontal movement zooms out; at zoom 1 a further step changes nothing.
    juce::MouseWheelDetails sideways {};
    sideways.deltaX = 1.0f;
    // The new time stamps make these two movements. The first goes from 2 to 1, the second finds
    // the end and sends no notification, hence two changes in total.
    room.mouseWheelMove (mouseAt (room, mouse, juce::Time (1000100)), sideways);
    room.mouseWheelMove (mouseAt (room, mouse, juce::Time (1000200)), sideways);
    EXPECT_EQ (room.getMapping().zoom, 1.0f);
    EXPECT_EQ (counter.changes, 2);
    // The counter is declared after the view and so destroyed before it; left registered, it would
    // dangle.
    view.removeListener (&counter);
}

TEST_F (RoomVisualizerTest, HostChangesMoveTheDotsAndTheLinesPointByKind)
{
    setRoom (100.0f, 100.0f);
    // No line crosses another object's dot or line.
    place ("Mic 1", 20.0f, 25.0f, 0.0f);
    place ("Mic 2", 80.0f, 25.0f, 0.0f);
    place ("Spk 1", 60.0f, 75.0f, 0.0f);
    place ("Spk 2", 40.0f, 75.0f, 0.0f);
    RoomVisualizer view (roomElement (400), skin);
    pumpPendingMessages();
    auto& room = view.getRoom();
    const auto micAt = room.getObject (0).getPosition();

    auto snapshot = room.createComponentSnapshot (room.getLocalBounds());
    // Rounds to the nearest pixel, so a thin line may be missed by one column.
    const auto colourAt = [&] (juce::Point<float> p) { return snapshot.getPixelAt (juce::roundToInt (p.x), juce::roundToInt (p.y)); };
    EXPECT_EQ (colourAt (micAt), juce::Colour (0xff008000));
    // Angle 0: the microphone's line runs up, the loudspeaker's down.
    const auto isGreenish = [] (juce::Colour c) { return c.getGreen() > c.getRed() + 40 && c.getGreen() > c.getBlue() + 40; };
    const auto isReddish = [] (juce::Colour c) { return c.getRed() > c.getGreen() + 40 && c.getRed() > c.getBlue() + 40; };
    // A line one pixel wide between two pixel columns is shared by them: look at both.
    const auto lineNear = [&] (juce::Point<float> p, auto isLine) {
        return isLine (colourAt (p.translated (-0.5f, 0.0f))) || isLine (colourAt (p.translated (0.5f, 0.0f)));
    };
    EXPECT_TRUE (lineNear (micAt.translated (0.0f, -30.0f), isGreenish));
    // The opposite side is blank, so the line points one way and does not pass through the dot.
    EXPECT_EQ (colourAt (micAt.translated (0.0f, 30.0f)), juce::Colours::white);
    const auto speakerAt = room.getObject (2).getPosition();
    EXPECT_EQ (colourAt (speakerAt), juce::Colour (0xffff0000));
    EXPECT_TRUE (lineNear (speakerAt.translated (0.0f, 30.0f), isReddish));
    EXPECT_EQ (colourAt (speakerAt.translated (0.0f, -30.0f)), juce::Colours::white);

    // Automation moves the dot once the message thread has delivered it.
    parameters.get ("Mic 1 X").setValue (50.0f, true);
    pumpPendingMessages();
    EXPECT_NEAR (room.getObject (0).getPosition().x, 0.5f * (float) (room.getWidth() - 1), 0.01f);
    EXPECT_EQ (room.getObject (2).getAngleText(), juce::String::fromUTF8 ("0\xc2\xb0"));
    // The literal is split after \x97 because a hex escape takes in all the hex digits that
    // follow, and would swallow the 25.
    EXPECT_EQ (room.getObject (0).getCoordinatesText(), juce::String::fromUTF8 ("50.00\xc3\x97" "25.00"));
    EXPECT_EQ (room.getObject (0).getAngleText(), juce::String::fromUTF8 ("0\xc2\xb0"));
}

namespace
{
/** Stands for the editor: the skin drawn at `scale`. */
struct ScaledHolder : juce::Component, ScaledGUI::Source
{
    explicit ScaledHolder (float s) : scale (s) {}
    float getGuiScale() const override { return scale; }
    float scale;
};

/** What the view of one scale shows and hits with M2 placed alone at the same spot in the room. */
struct ScaledView
{
    int scrollBar, roomWidth;
    bool hitAtEightPixels;
    int dotRadius;   // painted dot pixels to the right of the centre
    int labelHeight; // rows holding the label's ink above the dot
};
} // namespace

TEST_F (RoomVisualizerTest, AtTheSkinsScaleDotsHitBoxesLabelsAndScrollBarsGrowWithIt)
{
    setRoom (100.0f, 100.0f);
    // The others out of the way in the far corner, their lines pointing down.
    place ("Mic 1", 95.0f, 5.0f, 180.0f);
    place ("Spk 1", 95.0f, 5.0f, 0.0f);
    place ("Spk 2", 95.0f, 5.0f, 0.0f);
    // The line points down, away from the label above the dot.
    place ("Mic 2", 20.0f, 50.0f, 180.0f);

    const auto look = [&] (float scale)
    {
        ScaledHolder holder (scale);
        // The side is multiplied here, as a skin laid out at that scale would be. The dot, hit
        // box, label and scroll bar are left for the view to scale.
        const int side = juce::roundToInt (400 * scale);
        RoomVisualizer view (roomElement (side), skin);
        holder.setSize (side, side);
        holder.addAndMakeVisible (view);
        pumpPendingMessages();

        auto& room = view.getRoom();
        const auto dot = room.getObject (1).getPosition();
        ScaledView seen {};
        seen.scrollBar = room.getViewport().getScrollBarThickness();
        seen.roomWidth = room.getWidth();

        // At scale 1 the hit box ends 5 pixels right of the centre, so 8 misses; doubled, it ends
        // at 10 and 8 hits.
        room.mouseMove (mouseAt (room, dot.translated (8.0f, 0.0f)));
        seen.hitAtEightPixels = room.getActiveObject() == &room.getObject (1);

        const auto image = room.createComponentSnapshot (room.getLocalBounds());
        const auto isGreen = [] (juce::Colour c) { return c.getGreen() > c.getRed() + 40 && c.getGreen() > c.getBlue() + 40; };
        const auto cx = juce::roundToInt (dot.x), cy = juce::roundToInt (dot.y);
        // Walks right from the centre while the pixels are green. The line points down and does
        // not lengthen the run.
        while (isGreen (image.getPixelAt (cx + seen.dotRadius + 1, cy)))
            ++seen.dotRadius;
        // Start values that any inked row replaces. Without a label the height comes out as -cy,
        // which fails the check for more than 25 rows.
        int top = cy, bottom = -1;
        // Stops above the dot so that its own pixels are not taken for the label. The objects in
        // the corner lie near the bottom, at about row 364 of 384, well below these rows.
        for (int y = 0; y < cy - juce::roundToInt (6 * scale); ++y)
            for (int x = cx + 2; x < image.getWidth(); ++x)
                if (isGreen (image.getPixelAt (x, y)))
                {
                    top = juce::jmin (top, y);
                    bottom = juce::jmax (bottom, y);
                    break;
                }
        seen.labelHeight = bottom - top + 1;
        return seen;
    };

    const auto small = look (1.0f);
    const auto large = look (2.0f);
    EXPECT_FALSE (small.hitAtEightPixels);
    EXPECT_TRUE (large.hitAtEightPixels);
    EXPECT_EQ (large.scrollBar, 2 * small.scrollBar);
    // The room itself is twice as large, so the view size (less the scroll bar) doubled exactly.
    EXPECT_EQ (large.roomWidth, 2 * small.roomWidth);
    EXPECT_GE (small.dotRadius, 3);
    // Blended edge pixels may or may not count as green, so painted sizes double only roughly.
    EXPECT_NEAR (large.dotRadius, 2 * small.dotRadius, 2);
    EXPECT_GT (small.labelHeight, 25);
    EXPECT_NEAR (large.labelHeight, 2 * small.labelHeight, 6);
}

// Away from the dots the room shows an open hand of the program's own (the toolkit's X11 one is
// decoded from a picture its reader overruns), over a dot the crosshair, outside it the normal one.
TEST_F (RoomVisualizerTest, TheCursorIsTheOwnOpenHandAwayFromTheDotsAndTheCrosshairOverOne)
{
    setRoom (100.0f, 100.0f);
    place ("Spk 1", 50.0f, 50.0f);
    RoomVisualizer view (roomElement (400), skin);
    pumpPendingMessages();
    auto& room = view.getRoom();
    const auto dot = room.getObject (2).getPosition();

    // Clear of all dots: Spk 1 is in the middle and the others, at 10, 10, are near the lower
    // left.
    room.mouseEnter (mouseAt (room, { 1.0f, 1.0f }));
    room.mouseMove (mouseAt (room, { 1.0f, 1.0f }));
    const auto hand = room.getMouseCursor();
    EXPECT_NE (hand, juce::MouseCursor::NormalCursor);
    EXPECT_NE (hand, juce::MouseCursor::DraggingHandCursor);
    room.mouseMove (mouseAt (room, dot));
    EXPECT_EQ (room.getMouseCursor(), juce::MouseCursor::CrosshairCursor);
    room.mouseMove (mouseAt (room, { 2.0f, 1.0f }));
    // Cursors made from an image compare equal when they share a handle, so a hand made anew on
    // each move would differ.
    EXPECT_EQ (room.getMouseCursor(), hand) << "made once per room";
    room.mouseExit (mouseAt (room, { 2.0f, 1.0f }));
    EXPECT_EQ (room.getMouseCursor(), juce::MouseCursor::NormalCursor);

    // A white hand in a black outline: its palm under the hot spot, clear at the corners.
    const auto image = DraggingHandCursor::makeImage();
    EXPECT_EQ (image.getPixelAt (8, 8), juce::Colours::white);
    int outline = 0;
    // The alpha test is needed because fully transparent black is dark as well and would count as
    // outline.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            outline += image.getPixelAt (x, y).getAlpha() >= 128 && image.getPixelAt (x, y).getBrightness() < 0.5f ? 1 : 0;
    EXPECT_GT (outline, 20);
    for (const auto corner : { juce::Point<int> (0, 0), { 15, 0 }, { 0, 15 }, { 15, 15 } })
        EXPECT_EQ (image.getPixelAt (corner.x, corner.y).getAlpha(), 0) << corner.toString();
}

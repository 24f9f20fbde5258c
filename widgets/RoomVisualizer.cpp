/*
 * Shows the room as a scrollable, zoomable plan on which four dots can be dragged. Parameter
 * changes enter through updateFromParameter: the room's two feed the shared mapping and resize the
 * component, an object's own feed its x, y or angle, and the mapping turns metres into a pixel
 * position. A drag runs the other way: it moves the pixel position alone, and the release converts
 * that to metres and writes the parameters. A wheel step changes the mapping's zoom, lays
 * everything out again, scrolls the viewport and then tells the listeners.
 */
#include "widgets/RoomVisualizer.h"

#include <cmath>

#include "core/parameters/ParameterManager.h"
#include "skin/ScaledGUI.h"
#include "skin/Skin.h"
#include "skin/SkinAttributes.h"
#include "widgets/DraggingHandCursor.h"

namespace
{
// One row per object. The Room constructor reads the row with the same index as the object it
// builds, so the table needs as many rows as Room::objects has slots.
struct ObjectSpec
{
    const char* name;
    const char* prefix; // of the element's three parameter attributes
    juce::uint32 defaultColour;
    bool isSpeaker;
    // The horizontal flag also picks the side: a left-justified label stands to the right of its
    // dot. Above or below follows from isSpeaker, not from the vertical flag.
    int labelJustification;
};

// Drawing and hit-testing order (that of RoomVisualizer::ObjectIndex). The second of each pair is
// the first's colour brightened by 0.4.
const ObjectSpec objectSpecs[] = {
    { "M1", "mic1", 0xff008000, false, juce::Justification::top | juce::Justification::right },
    { "M2", "mic2", 0xff48a448, false, juce::Justification::top | juce::Justification::left },
    { "S1", "spk1", 0xffff0000, true, juce::Justification::bottom | juce::Justification::right },
    { "S2", "spk2", 0xffff4848, true, juce::Justification::bottom | juce::Justification::left },
};

// Sizes at the 100 % skin; a larger skin draws them at its scale.
constexpr float dotSize = 10.0f;
constexpr float lineThickness = 1.0f;
constexpr float labelFontHeight = 14.0f; // the toolkit's default font, which the labels used
constexpr float labelGap = 10.0f;        // from the dot's centre to the label's near edge
constexpr float labelDrop = 5.0f;        // of the first baseline below the dot's centre
} // namespace

// The index goes straight into the table without a range check, so it must be one of the four enum
// values.
juce::Colour RoomVisualizer::getDefaultObjectColour (ObjectIndex index) noexcept
{
    return juce::Colour (objectSpecs[(size_t) index].defaultColour);
}

//==============================================================================
RoomVisualizer::Object::Object (Room& owner, const juce::String& objectName, Parameter* xParameter, Parameter* yParameter,
                                Parameter* angleParameter, bool speaker, int justification, juce::Colour objectColour)
    : room (owner), name (objectName), xParam (xParameter), yParam (yParameter), angleParam (angleParameter),
      isSpeaker (speaker), labelJustification (justification), colour (objectColour)
{
    // An object may lack some of its parameters; an x or y without one keeps its initial 0.
    for (auto* parameter : { xParam, yParam, angleParam })
        if (parameter != nullptr)
            addParameter (parameter, false);
}

void RoomVisualizer::Object::updateFromParameter (Parameter* parameter)
{
    // Without this test a null argument would match an unbound xParam, which is null too, and be
    // dereferenced.
    if (parameter == nullptr)
        return;
    if (parameter == xParam)
    {
        x = parameter->getValue();
        updatePosition();
    }
    else if (parameter == yParam)
    {
        y = parameter->getValue();
        updatePosition();
    }
    else if (parameter == angleParam)
    {
        // Speakers are stored half a turn round: a parameter value of 30 becomes 210 here, and
        // getAngleText takes the 180 off again for the label.
        angle = parameter->getValue() + (isSpeaker ? 180.0f : 0.0f);
        room.repaint();
    }
}

void RoomVisualizer::Object::updatePosition()
{
    // In a room 10 m by 10 m and 101 x 101 pixels, x = 2.5 and y = 2.5 give pixel (25, 75),
    // because y grows upwards. An empty room gives nothing and the dot keeps its last position
    // until updateSize places it again.
    if (auto pixel = room.mapping.toPixels (x, y))
        setPosition (*pixel);
}

void RoomVisualizer::Object::setPosition (juce::Point<float> newPosition)
{
    // Only the pixel position is limited, x and y stay as they are: x = 12 in that 10 m room gives
    // pixel 120, drawn at 100, and the dot finds its true place once the room is wide enough.
    if (auto clamped = room.mapping.clampToRoom (newPosition); clamped && *clamped != position)
    {
        position = *clamped;
        room.repaint();
    }
}

void RoomVisualizer::Object::commitDrag()
{
    // A room of one pixel (or a view that small) has no mapping back to metres: write nothing
    // rather than a value divided by zero.
    const auto metres = room.mapping.toMetres (position);
    // Both coordinates are worked out before either is written. Should the first write call back
    // into updateFromParameter, the dot is placed anew with the old y, and a y read from position
    // after that would lose the drag. For example, pixel 13 of a room 40 pixels and 10 m wide is
    // 13 / 39 x 10, written as 3.33.
    if (! metres)
        return;
    if (xParam != nullptr)
        xParam->setValue (metres->x, true);
    if (yParam != nullptr)
        yParam->setValue (metres->y, true);
}

juce::String RoomVisualizer::Object::getCoordinatesText() const
{
    // Uses the parameter values, not the pixel position, so the label does not follow the dot
    // during a drag; it changes when the written parameters come back through updateFromParameter.
    return juce::String (x, 2) + juce::String::fromUTF8 ("\xc3\x97") + juce::String (y, 2);
}

juce::String RoomVisualizer::Object::getAngleText() const
{
    const auto shown = isSpeaker ? angle - 180.0f : angle;
    // Six significant digits without trailing zeros, as printf's %g writes them.
    char text[32];
    std::snprintf (text, sizeof (text), "%g", (double) shown);
    return juce::String (text) + juce::String::fromUTF8 ("\xc2\xb0");
}

void RoomVisualizer::Object::draw (juce::Graphics& g, float lineLength, float scale) const
{
    g.setColour (colour);
    const auto dot = dotSize * scale;
    g.fillEllipse (position.x - dot / 2, position.y - dot / 2, dot, dot);

    const float a = angle * juce::MathConstants<float>::pi / 180.0f;
    // Angle 0 points up the screen and grows clockwise, since pixel y runs downwards. A speaker
    // whose parameter is 0 has angle 180 here and so points down.
    const juce::Point<float> end (position.x + lineLength * std::sin (a), position.y - lineLength * std::cos (a));
    g.drawLine ({ position, end }, lineThickness * scale);

    const auto coordinates = getCoordinatesText();
    const juce::Font font (labelFontHeight * scale);
    g.setFont (font);
    const int lineWidth = font.getStringWidth (coordinates);
    const auto ix = juce::roundToInt (position.x), iy = juce::roundToInt (position.y);
    const auto gap = juce::roundToInt (labelGap * scale), drop = juce::roundToInt (labelDrop * scale);
    const bool onTheRight = (labelJustification & juce::Justification::left) != 0;
    // The coordinates line sets the label's width. With ix = 200, a width of 60 and scale 1, a
    // label on the right starts at 210, and one on the left starts at 130 and ends at 190, both 10
    // pixels from the centre.
    const int left = onTheRight ? ix + gap : ix - lineWidth - gap;
    // The baseline is that of the first of three lines, so a microphone's label is raised by three
    // line heights to end above the dot: for iy = 100 at scale 1 it starts at 100 + 5 - 42 = 63, a
    // speaker's at 105.
    const int baseline = isSpeaker ? iy + drop : iy + drop - (int) (3.0f * font.getHeight());
    g.drawMultiLineText (name + "\n" + coordinates + "\n" + getAngleText(), left, baseline, lineWidth,
                         juce::Justification (labelJustification), 0.0f);
}

//==============================================================================
RoomVisualizer::Room::Room (RoomVisualizer& visualizer, const juce::ValueTree& element, Skin& skin)
    : owner (visualizer),
      roomWidthParam (findParameter (element, skin, "roomWidthParam")),
      roomLengthParam (findParameter (element, skin, "roomLengthParam"))
{
    for (size_t i = 0; i < objects.size(); ++i)
    {
        const auto& spec = objectSpecs[i];
        // The prefix makes all four attribute names: "mic1" gives mic1XParam, mic1YParam,
        // mic1AngleParam and mic1Col.
        const juce::String prefix (spec.prefix);
        const auto colourAttribute = prefix + "Col";
        const auto colour = element.hasProperty (colourAttribute)
                              ? readColourAttribute (element, juce::Identifier (colourAttribute))
                              : juce::Colour (spec.defaultColour);
        objects[i] = std::make_unique<Object> (*this, spec.name, findParameter (element, skin, prefix + "XParam"),
                                               findParameter (element, skin, prefix + "YParam"),
                                               findParameter (element, skin, prefix + "AngleParam"), spec.isSpeaker,
                                               spec.labelJustification, colour);
    }

    // The viewport is a member of the component it shows, so it must not own it: false keeps it
    // from deleting the room.
    viewport.setViewedComponent (this, false);
    viewport.setScrollBarsShown (true, true, false, false);
    // With auto-hide off the bars stay visible even when the whole room fits, which is why
    // RoomVisualizer::setViewSize takes off a bar's thickness every time.
    viewport.getVerticalScrollBar().setAutoHide (false);
    viewport.getHorizontalScrollBar().setAutoHide (false);
    viewport.setWantsKeyboardFocus (false);
    viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);

    for (auto* parameter : { roomWidthParam, roomLengthParam })
        if (parameter != nullptr)
            addParameter (parameter, false);
}

RoomVisualizer::Room::~Room()
{
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        it->reset();
    // The viewport outlives this destructor body, as members go afterwards, so it lets go of the
    // room while the room is still whole.
    viewport.setViewedComponent (nullptr, false);
}

Parameter* RoomVisualizer::Room::findParameter (const juce::ValueTree& element, Skin& skin, const juce::String& attributeName)
{
    auto* manager = skin.getContext();
    // A null result means "not bound"; the constructors and updateFromParameter test for it.
    if (manager == nullptr || ! element.hasProperty (attributeName))
        return nullptr;
    return manager->findByName (element.getProperty (attributeName).toString());
}

void RoomVisualizer::Room::updateFromParameter (Parameter* parameter)
{
    // The null tests matter because an unbound roomWidthParam is null and would otherwise equal a
    // null argument.
    if (parameter != nullptr && parameter == roomWidthParam)
        mapping.roomWidth = parameter->getValue();
    else if (parameter != nullptr && parameter == roomLengthParam)
        mapping.roomLength = parameter->getValue();
    updateSize();
}

void RoomVisualizer::Room::setViewSize (int newSize)
{
    if (newSize != mapping.viewSize)
    {
        mapping.viewSize = newSize;
        updateSize();
    }
}

void RoomVisualizer::Room::updateSize()
{
    const auto size = mapping.getRoomSize();
    // Placing the room at 0, 0 also scrolls the view back to the top left, so setZoom has to read
    // the view position beforehand. A changed size calls resized(), which calls updateSize()
    // again; that second call finds the same size and the recursion ends.
    setBounds (0, 0, juce::jmax (0, size.x), juce::jmax (0, size.y));
    for (auto& object : objects)
        if (object != nullptr)
            object->updatePosition();
    repaint();
}

void RoomVisualizer::Room::resized()
{
    diagonal = std::sqrt ((float) (getWidth() * getWidth() + getHeight() * getHeight()));
    updateSize();
}

void RoomVisualizer::Room::zoomIn (juce::Point<float> mouse) { setZoom (mapping.nextZoomIn(), mouse); }
void RoomVisualizer::Room::zoomOut (juce::Point<float> mouse) { setZoom (mapping.nextZoomOut(), mouse); }

void RoomVisualizer::Room::setZoom (float newZoom, juce::Point<float> mouse)
{
    // At either end of the zoom levels the mapping returns the current zoom, so nothing moves and
    // no listener is called.
    if (newZoom == mapping.zoom)
        return;
    const auto oldSize = mapping.getRoomSize();
    const auto viewPosition = viewport.getViewPosition();
    mapping.zoom = newZoom;
    updateSize();
    // Needs the old size and scroll position together with the new size. Going from 101 to 202
    // pixels with the mouse at 25 and the view at 0, the point moves to 0.25 x 201 = 50.25; less
    // the mouse's offset of 25, the view goes to 25.
    viewport.setViewPosition (RoomViewMapping::viewPositionAfterZoom (mouse, oldSize, mapping.getRoomSize(), viewPosition));
    owner.notifyZoomListeners();
}

float RoomVisualizer::Room::getDrawScale() const
{
    return ScaledGUI::getScaleFor (&owner);
}

void RoomVisualizer::Room::mouseMove (const juce::MouseEvent& event)
{
    const auto mouse = event.getPosition().toFloat();
    const auto scale = getDrawScale();
    // The object found here is the one a following press drags: mouseDown does no hit test of its
    // own, and JUCE sends mouseDrag instead of mouseMove while a button is held. Where dots
    // overlap, the first in the array wins.
    activeObject = nullptr;
    for (auto& object : objects)
        if (RoomViewMapping::isHit (mouse, object->getPosition(), scale))
        {
            activeObject = object.get();
            break;
        }
    updateMouseCursor();
}

void RoomVisualizer::Room::mouseEnter (const juce::MouseEvent&)
{
    mouseInside = true;
    updateMouseCursor();
}

void RoomVisualizer::Room::mouseExit (const juce::MouseEvent&)
{
    mouseInside = false;
    updateMouseCursor();
}

juce::MouseCursor RoomVisualizer::Room::getMouseCursor()
{
    // Tested first because activeObject keeps its last value after the mouse has left.
    if (! mouseInside)
        return juce::MouseCursor::NormalCursor;
    if (activeObject != nullptr)
        return juce::MouseCursor::CrosshairCursor;
    if (! draggingHandCursor.has_value())
        draggingHandCursor = DraggingHandCursor::make();
    return *draggingHandCursor;
}

void RoomVisualizer::Room::mouseDown (const juce::MouseEvent& event)
{
    mouseIsDown = true;
    mouseDownPosition = event.position;
    if (activeObject != nullptr)
    {
        dragStartPosition = activeObject->getPosition();
        // Otherwise the viewport would scroll the room under the mouse while the dot is dragged,
        // and event.position is measured in the room.
        viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::never);
    }
    else
        viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
}

void RoomVisualizer::Room::mouseDrag (const juce::MouseEvent& event)
{
    // Measured from the start of the drag, not from the last event, so limiting loses nothing:
    // from 90 in a room 101 pixels wide, a move of +30 stops at 100, and coming back to +5 gives
    // 95.
    if (mouseIsDown && activeObject != nullptr)
        activeObject->setPosition (dragStartPosition + (event.position - mouseDownPosition));
}

void RoomVisualizer::Room::mouseUp (const juce::MouseEvent&)
{
    mouseIsDown = false;
    if (activeObject != nullptr)
        activeObject->commitDrag();
    viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
}

void RoomVisualizer::Room::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // Events with the same time stamp count as one, so a repeated delivery does not zoom a second
    // level. Each accepted event moves one level whatever its delta, and since the base method is
    // not called the viewport does not scroll as well.
    if (event.eventTime == lastWheelTime)
        return;
    lastWheelTime = event.eventTime;
    if (wheel.deltaY > 0.0f)
        zoomIn (event.position);
    else
        zoomOut (event.position);
}

void RoomVisualizer::Room::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
    const auto scale = getDrawScale();
    for (auto& object : objects)
        object->draw (g, diagonal, scale);
}

//==============================================================================
RoomVisualizer::RoomVisualizer (const juce::ValueTree& element, Skin& skin)
    : juce::Component (element.getProperty ("name").toString())
{
    room = std::make_unique<Room> (*this, element, skin);
    addAndMakeVisible (room->getViewport());
    // The bounds are still empty, so this sets only the thickness. setBounds comes last because
    // its resized() call needs both the room and that thickness.
    updateScrollBarThickness();
    setBounds (readBoundsAttributes (element));
}

RoomVisualizer::~RoomVisualizer()
{
    listeners.clear();
    // The room refers back to this object and its viewport is a child here, so it goes first.
    room.reset();
}

void RoomVisualizer::resized() { setViewSize (getLocalBounds()); }

void RoomVisualizer::lookAndFeelChanged() { updateScrollBarThickness(); }
void RoomVisualizer::parentHierarchyChanged() { updateScrollBarThickness(); }

void RoomVisualizer::updateScrollBarThickness()
{
    auto& viewport = room->getViewport();
    const auto thickness = juce::roundToInt ((float) getLookAndFeel().getDefaultScrollbarWidth() * room->getDrawScale());
    const auto before = viewport.getScrollBarThickness();
    viewport.setScrollBarThickness (thickness);
    // The view size depends on the thickness: if bars of 8 become 12, a widget 400 pixels wide and
    // less high goes from a view size of 392 to 388.
    if (viewport.getScrollBarThickness() != before && ! getLocalBounds().isEmpty())
        setViewSize (getLocalBounds());
}

void RoomVisualizer::setViewSize (juce::Rectangle<int> area)
{
    auto& viewport = room->getViewport();
    viewport.setBounds (area);
    // An area of 400 x 300 with bars of 8 gives 392, so at zoom 1 a 10 m side is 39 pixels. An
    // area smaller than a bar gives a negative size, which the mapping turns into an empty room.
    room->setViewSize (juce::jmax (area.getWidth(), area.getHeight()) - viewport.getScrollBarThickness());
}

void RoomVisualizer::addListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
void RoomVisualizer::removeListener (Listener* listener) { listeners.removeFirstMatchingValue (listener); }

void RoomVisualizer::notifyZoomListeners()
{
    for (int i = listeners.size(); --i >= 0;)
    {
        // A listener may remove itself or others during the call, so the index is brought back
        // into range: if five shrink to two after the first call, i goes from 3 to 1; if none are
        // left, it becomes -1 and the loop stops.
        i = juce::jmin (i, listeners.size() - 1);
        if (i < 0)
            break;
        listeners.getUnchecked (i)->roomZoomChanged (*this);
    }
}

#pragma once

#include <array>
#include <optional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "skin/ParameterController.h"
#include "widgets/RoomViewMapping.h"

class Skin;

/** The plan of the room seen from above: a white rectangle in the proportions of the room width
    and length parameters, with the microphones M1, M2 and the loudspeakers S1, S2 as dots with a
    direction line and a three-line label. Dragging a dot moves the object; its x and y are
    written when the mouse is released. The wheel zooms over ten levels around the mouse, and the
    view scrolls when the room is larger than the widget. Message thread only. */
class RoomVisualizer : public juce::Component
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** After every zoom change. */
        virtual void roomZoomChanged (RoomVisualizer&) = 0;
    };

    class Room;

    /** The four objects, in drawing and hit-testing order. */
    enum ObjectIndex { microphone1 = 0, microphone2, speaker1, speaker2 };

    /** An object's colour when the skin gives none (its "mic1Col", ... attribute); the skin art
        draws the room pictures in the same colours. */
    static juce::Colour getDefaultObjectColour (ObjectIndex index) noexcept;

    /** A movable marker of the room: one microphone or loudspeaker with its three parameters. */
    class Object : public ParameterController
    {
    public:
        Object (Room& room, const juce::String& name, Parameter* xParam, Parameter* yParam, Parameter* angleParam,
                bool isSpeaker, int labelJustification, juce::Colour colour);

        /** Places the dot for the current x and y. */
        void updatePosition();
        /** Keeps the position inside the room; repaints when it moved. Nothing in an empty room. */
        void setPosition (juce::Point<float> position);
        /** Writes the dot's x and y back to the parameters, to a hundredth of a metre. */
        void commitDrag();
        /** At the skin's scale: the dot, the line's thickness, the label's font and its distance
            from the dot grow with it (the sizes are those of the 100 % skin). */
        void draw (juce::Graphics& g, float lineLength, float scale = 1.0f) const;
        juce::String getCoordinatesText() const;
        juce::String getAngleText() const;

        juce::Point<float> getPosition() const noexcept { return position; }
        const juce::String& getName() const noexcept { return name; }
        juce::Colour getColour() const noexcept { return colour; }

    protected:
        void updateFromParameter (Parameter* parameter) override;

    private:
        Room& room;
        juce::String name;
        Parameter* xParam;
        Parameter* yParam;
        Parameter* angleParam;
        bool isSpeaker;
        int labelJustification;
        juce::Colour colour;
        juce::Point<float> position;
        float x = 0.0f, y = 0.0f, angle = 0.0f;
    };

    class Room : public juce::Component,
                 public ParameterController
    {
    public:
        Room (RoomVisualizer& owner, const juce::ValueTree& element, Skin& skin);
        ~Room() override;

        static Parameter* findParameter (const juce::ValueTree& element, Skin& skin, const juce::String& attributeName);

        void updateSize();
        void zoomIn (juce::Point<float> mouse);
        void zoomOut (juce::Point<float> mouse);
        void setZoom (float newZoom, juce::Point<float> mouse);

        juce::Viewport& getViewport() noexcept { return viewport; }
        const RoomViewMapping& getMapping() const noexcept { return mapping; }
        void setViewSize (int newSize);
        Object& getObject (int index) noexcept { return *objects[(size_t) index]; }
        Object* getActiveObject() const noexcept { return activeObject; }
        /** The skin's scale: the editor's GUI scale once the widget lies in one. */
        float getDrawScale() const;

        void mouseMove (const juce::MouseEvent&) override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
        juce::MouseCursor getMouseCursor() override;
        void paint (juce::Graphics&) override;
        void resized() override;

    protected:
        void updateFromParameter (Parameter* parameter) override;

    private:
        friend class Object;

        RoomVisualizer& owner;
        juce::Viewport viewport;
        Parameter* roomWidthParam;
        Parameter* roomLengthParam;
        RoomViewMapping mapping;
        std::array<std::unique_ptr<Object>, 4> objects;
        float diagonal = 0.0f;
        bool mouseInside = false;
        juce::Point<float> mouseDownPosition, dragStartPosition;
        bool mouseIsDown = false;
        Object* activeObject = nullptr;
        juce::Time lastWheelTime;
        // Made when the mouse first asks for it: it is a cursor of the windowing system.
        std::optional<juce::MouseCursor> draggingHandCursor;

        JUCE_DECLARE_NON_COPYABLE (Room)
    };

    RoomVisualizer (const juce::ValueTree& element, Skin& skin);
    ~RoomVisualizer() override;

    void resized() override;
    /** A new skin's scale arrives with the look-and-feel change its editor sends on installing it:
        the scroll bars follow it. */
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;
    /** The viewport takes the area; the room's view size is its larger side less a scroll bar. */
    void setViewSize (juce::Rectangle<int> area);

    void addListener (Listener* listener);
    void removeListener (Listener* listener);
    void notifyZoomListeners();

    Room& getRoom() noexcept { return *room; }

private:
    /** Scroll bars as thick as the 100 % skin's, times the skin's scale. */
    void updateScrollBarThickness();

    std::unique_ptr<Room> room;
    juce::Array<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoomVisualizer)
};

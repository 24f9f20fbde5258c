#pragma once

#include "tests/support/HeadlessDesktop.h"
#include "tests/widgets/WidgetFixtures.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Mouse and wheel events delivered to a widget through a window, as a user's hand makes them.
// Message thread.
namespace MouseDriving
{
    /** The widget in a window larger than itself, so that a held mouse can leave it. */
    struct Mouse
    {
        explicit Mouse (juce::Component& w) : widget (w)
        {
            room.setSize (w.getRight() + 300, w.getBottom() + 300);
            room.addAndMakeVisible (w);
            window = std::make_unique<HeadlessDesktopWindow> (room);
        }

        ~Mouse() { room.removeChildComponent (&widget); }

        void at (juce::Point<int> p, juce::ModifierKeys mods = {}) { window->mouseAt (widget, p, mods); }

        /** Press at the first point, move through the others, release at the last. */
        void drag (std::initializer_list<juce::Point<int>> points, juce::ModifierKeys mods = WidgetFixtures::leftButton)
        {
            at (*points.begin());
            for (auto p : points)
                at (p, mods);
            at (*(points.end() - 1));
        }

        void click (juce::Point<int> p, juce::ModifierKeys mods = WidgetFixtures::leftButton) { drag ({ p }, mods); }

        /** One wheel notch (deltaY > 0 is away from the user) over a point of the widget. */
        void wheel (juce::Point<int> p, float deltaY)
        {
            at (p);
            juce::MouseWheelDetails details;
            details.deltaX = 0.0f;
            details.deltaY = deltaY;
            details.isReversed = false;
            details.isSmooth = false;
            details.isInertial = false;
            const auto inPeer = window->getLocalPoint (&widget, p).toFloat();
            window->getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, inPeer,
                                                 juce::Time::currentTimeMillis() + ++wheelCount * 50, details);
        }

        juce::Component& widget;
        juce::Component room;
        std::unique_ptr<HeadlessDesktopWindow> window;
        int wheelCount = 0;
    };

    inline void setIntElsewhere (Parameter& parameter, int value)
    {
        parameter.setIntValue (value, true);
        pumpPendingMessages();
    }
}

/*
 * Gives a component a desktop window with no system window behind it. Adding the window to the
 * desktop makes the toolkit call createNewPeer, whose peer keeps its bounds in memory and tallies
 * repaint requests instead of drawing. The input helpers turn a point of the target into window
 * coordinates, feed it to the peer's own event handlers and then run the waiting messages, so a
 * test sees the effect on return. Without a peer they do nothing and the repaint getters give zero
 * or an empty area.
 */
#include "tests/support/HeadlessDesktop.h"

#include "tests/support/MessagePump.h"

namespace
{
class HeadlessPeer : public juce::ComponentPeer
{
public:
    // The bounds start as the component's, so a position set before addToDesktop is kept.
    HeadlessPeer (juce::Component& c, int flags) : juce::ComponentPeer (c, flags), bounds (c.getBounds()) {}

    using juce::ComponentPeer::localToGlobal;
    using juce::ComponentPeer::globalToLocal;

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    // No system is asked: with the window at (100, 100), the point (5, 7) becomes (105, 107) on
    // the screen, and globalToLocal takes the same offset off again.
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    // p is relative to the window's corner, hence the zero origin: a 200 by 100 window holds (199,
    // 99) wherever it stands, but not (200, 0).
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    // The toolkit moves the keyboard focus to a component only if its peer says it is focused
    // after grabFocus; answering true is what lets the empty grabFocus below suffice.
    bool isFocused() const override { return true; }
    void grabFocus() override {}
    void repaint (const juce::Rectangle<int>& area) override
    {
        ++repaints;
        // The union is one rectangle, so it can cover parts nobody asked for: (0, 0, 10, 10) and
        // then (50, 50, 10, 10) give (0, 0, 60, 60).
        repainted = repainted.isEmpty() ? area : repainted.getUnion (area);
    }
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return { "Software Renderer" }; }
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

    int repaints = 0;
    juce::Rectangle<int> repainted;

private:
    juce::Rectangle<int> bounds;
};
} // namespace

int HeadlessDesktopWindow::getRepaintCount() const
{
    auto* peer = dynamic_cast<HeadlessPeer*> (getPeer());
    return peer != nullptr ? peer->repaints : 0;
}

juce::Rectangle<int> HeadlessDesktopWindow::getRepaintedArea() const
{
    auto* peer = dynamic_cast<HeadlessPeer*> (getPeer());
    return peer != nullptr ? peer->repainted : juce::Rectangle<int>();
}

void HeadlessDesktopWindow::resetRepaints()
{
    if (auto* peer = dynamic_cast<HeadlessPeer*> (getPeer()))
        peer->repaints = 0, peer->repainted = {};
}

HeadlessDesktopWindow::HeadlessDesktopWindow (juce::Component& c) : content (c)
{
    // The size comes from the content, which must have it already: 300 by 200 gives a window at
    // (100, 100, 300, 200). The content is then moved to the window's origin, so both share
    // coordinates.
    setBounds (content.getLocalBounds().withPosition (100, 100));
    content.setTopLeftPosition (0, 0);
    addAndMakeVisible (content);
    addToDesktop (0);
    setVisible (true);
    pumpPendingMessages();
}

// The content is only borrowed and must outlive the window; it is taken out as a child, not
// deleted.
HeadlessDesktopWindow::~HeadlessDesktopWindow()
{
    removeFromDesktop();
    removeChildComponent (&content);
    pumpPendingMessages();
}

juce::ComponentPeer* HeadlessDesktopWindow::createNewPeer (int styleFlags, void*)
{
    // The toolkit owns the peer and deletes it when the window leaves the desktop.
    return new HeadlessPeer (*this, styleFlags);
}

void HeadlessDesktopWindow::clickAt (juce::Component& target, juce::Point<int> localPoint)
{
    auto* peer = getPeer();

    if (peer == nullptr)
        return;

    const auto inPeer = getLocalPoint (&target, localPoint).toFloat();
    const auto source = juce::MouseInputSource::InputSourceType::mouse;
    const auto pressure = juce::MouseInputSource::defaultPressure;
    const auto orientation = juce::MouseInputSource::defaultOrientation;
    const auto time = juce::Time::currentTimeMillis();

    // The move comes first, so the target has the pointer over it before the button goes down;
    // press and release follow one and two milliseconds later by their time stamps.
    peer->handleMouseEvent (source, inPeer, {}, pressure, orientation, time);
    peer->handleMouseEvent (source, inPeer, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                            pressure, orientation, time + 1);
    peer->handleMouseEvent (source, inPeer, {}, pressure, orientation, time + 2);
    pumpPendingMessages();
}

void HeadlessDesktopWindow::clickOn (juce::Component& target)
{
    clickAt (target, target.getLocalBounds().getCentre());
}

void HeadlessDesktopWindow::mouseAt (juce::Component& target, juce::Point<int> localPoint, juce::ModifierKeys mods,
                                     bool deliverMessages)
{
    auto* peer = getPeer();

    if (peer == nullptr)
        return;

    // Times rise by at least 5 even when calls come faster than the clock: after 1000, a clock at
    // 1002 gives 1005, and one at 1500 gives 1500.
    lastEventTime = juce::jmax (lastEventTime + 5, juce::Time::currentTimeMillis());

    const auto inPeer = getLocalPoint (&target, localPoint);

    // The toolkit asks the system where the pointer is ("is the mouse over this button?"), so the
    // pointer goes there too.
    juce::Desktop::setMousePosition (localPointToGlobal (inPeer));

    // Events take their keyboard modifiers from the toolkit's current keys, as a window's do.
    juce::ModifierKeys::currentModifiers = mods.withoutMouseButtons();
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer.toFloat(),
                            mods, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            lastEventTime);
    // Cleared again, so keys held for this event do not leak into the next one.
    juce::ModifierKeys::currentModifiers = {};

    if (deliverMessages)
        pumpPendingMessages();
}

bool HeadlessDesktopWindow::pressKey (const juce::KeyPress& key)
{
    auto* peer = getPeer();

    if (peer == nullptr)
        return false;

    const auto used = peer->handleKeyPress (key);
    pumpPendingMessages();
    return used;
}

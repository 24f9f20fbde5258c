/*
 * Builds the decoration an element asks for and keeps its container wrapped around the widget. The
 * container listens to the widget: once the widget joins a panel, the container enters that panel
 * and takes the widget as its child. From then on a resize of the widget resizes the container,
 * while a move is recorded, undone inside the container and applied to the container later by the
 * async update.
 */
#include "skin/ContainedComponent.h"

#include "skin/CircularScaleContainer.h"
#include "skin/FrameContainer.h"
#include "skin/LabelContainer.h"
#include "skin/LinearScaleContainer.h"

ContainedComponent::ContainedComponent() = default;

ContainedComponent::~ContainedComponent() = default;

namespace
{
    // The container classes by the "type" of a "Container" element, tried in this order; the
    // comparison is exact, so "label" is no "Label".
    std::unique_ptr<ContainedComponent::Container> makeContainer (const juce::String& type,
                                                                  const juce::ValueTree& element,
                                                                  juce::Component& widget)
    {
        if (type == "CircularScale")
            return std::make_unique<CircularScaleContainer> (element, widget);
        if (type == "Label")
            return std::make_unique<LabelContainer> (element, widget);
        if (type == "Frame")
            return std::make_unique<FrameContainer> (element, widget);
        if (type == "LinearScale")
            return std::make_unique<LinearScaleContainer> (element, widget);
        return {};
    }
}

void ContainedComponent::createContainer (const juce::ValueTree& widgetElement, juce::Component& widget)
{
    auto element = widgetElement.getChildWithName ("Container");

    if (! element.isValid() || ! element.hasProperty ("type"))
        return;

    if (auto made = makeContainer (element.getProperty ("type").toString(), element, widget))
        setContainer (std::move (made));
}

void ContainedComponent::setContainer (std::unique_ptr<Container> newContainer)
{
    // The old container is destroyed here, and its destructor ends its listening to the widget.
    container = std::move (newContainer);
}

//==================================================================================================
ContainedComponent::Container::Container (juce::Component& widget)
    : contained (&widget)
{
    setInterceptsMouseClicks (false, true);
    widget.addComponentListener (this);
}

ContainedComponent::Container::~Container()
{
    if (contained != nullptr)
        contained->removeComponentListener (this);
}

void ContainedComponent::Container::paint (juce::Graphics& g)
{
    paintDecoration (g);
}

void ContainedComponent::Container::componentParentHierarchyChanged (juce::Component& component)
{
    if (&component != contained)
        return;

    auto* parent = component.getParentComponent();

    // Adopting the widget below changes its parent and calls this again; the test for this
    // container as parent stops the recursion.
    if (parent == nullptr || parent == this)
        return;

    parent->addAndMakeVisible (this);
    addAndMakeVisible (component);

    // Moves and resizes before the adoption were ignored, so the first one replays them. The
    // widget's position still is the one it had in the panel.
    if (! attached)
    {
        attached = true;
        componentMovedOrResized (component, true, true);
    }
}

void ContainedComponent::Container::componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized)
{
    // Our own placement of the widget inside the container is no move the skin asked for.
    if (&component != contained || ! isAdopted() || placingWidget)
        return;

    if (wasResized)
    {
        // Must come before getInsets(), since subclasses recompute their insets here.
        updateLayout();
        auto insets = getInsets();
        setSize (component.getWidth() + insets.getLeftAndRight(), component.getHeight() + insets.getTopAndBottom());
    }

    if (wasMoved)
    {
        // Whoever moved the widget gave a position in the panel's coordinates. The latest one
        // counts: a second move before the container caught up must not leave it at the first.
        pendingPosition = component.getPosition();
        // Repeated triggers before the message loop runs collapse into one update, which uses the
        // last position.
        triggerAsyncUpdate();
        placeWidget();
    }
}

void ContainedComponent::Container::placeWidget()
{
    auto insets = getInsets();
    // Moving the widget notifies this listener at once. Without the flag, the insets would be
    // recorded as the position wanted in the panel.
    const juce::ScopedValueSetter<bool> placing (placingWidget, true);
    contained->setTopLeftPosition (insets.getLeft(), insets.getTop());
}

void ContainedComponent::Container::componentVisibilityChanged (juce::Component& component)
{
    if (&component == contained && isAdopted())
        setVisible (component.isVisible());
}

void ContainedComponent::Container::componentBeingDeleted (juce::Component& component)
{
    if (&component != contained)
        return;

    // The destructor skips its own removal once contained is null, so the listener has to go here.
    component.removeComponentListener (this);
    contained = nullptr;
    cancelPendingUpdate();
}

void ContainedComponent::Container::handleAsyncUpdate()
{
    // Insets are read now, not at the time of the move, so a resize in between counts. A widget
    // put at (100, 50) with insets of 8 places the container at (92, 42).
    auto insets = getInsets();
    setTopLeftPosition (pendingPosition.x - insets.getLeft(), pendingPosition.y - insets.getTop());
}

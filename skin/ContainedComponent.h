#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The mix-in of skin widgets that accept a decoration: a caption, a frame or a scale described by
    a "Container" child of the widget's element. The decoration is drawn by a container component
    that takes the widget's place in the panel, adopts the widget as its child and grows around it
    by its insets; the widget keeps the position and size its element gives, and the container
    follows it through every move, resize and visibility change.

    The widget owns its container. Put ContainedComponent before juce::Component in the widget's
    bases: it is then destroyed after the widget's component part, which leaves the container
    first; the other order works too. Message thread, or a loader thread holding the message
    manager's lock. */
class ContainedComponent
{
public:
    class Container;

    ContainedComponent();
    virtual ~ContainedComponent();

    /** Builds the container named by the "type" of the element's first "Container" child
        ("CircularScale", "Label", "Frame" or "LinearScale", exact), replacing any earlier one. Without
        such a child, "type" or a known type nothing changes. Call it last in the widget's
        constructor, once the widget has its final size. */
    void createContainer (const juce::ValueTree& widgetElement, juce::Component& widget);

    /** Replaces the container (null removes it). */
    void setContainer (std::unique_ptr<Container> newContainer);
    Container* getContainer() const noexcept { return container.get(); }

private:
    std::unique_ptr<Container> container;

    JUCE_DECLARE_NON_COPYABLE (ContainedComponent)
};

/** The base of the decoration containers. It does the following and sizing; a subclass says how
    much room its decoration needs (getInsets), places its parts for the widget's size
    (updateLayout) and paints (paintDecoration). The container passes clicks through to its
    children. */
class ContainedComponent::Container : public juce::Component,
                                      public juce::ComponentListener,
                                      public juce::AsyncUpdater
{
public:
    explicit Container (juce::Component& widget);
    ~Container() override;

    /** The decorated widget, or null once it has been deleted. */
    juce::Component* getContained() const noexcept { return contained; }

    void paint (juce::Graphics& g) override;

    /** The room the decoration needs around the widget (top, left, bottom, right). */
    virtual juce::BorderSize<int> getInsets() const { return {}; }
    /** Recomputes the insets and places the decoration's parts for the widget's current size. */
    virtual void updateLayout() {}
    virtual void paintDecoration (juce::Graphics&) {}
    /** Shows or hides the decoration's own child (a caption). */
    virtual void updateDecorationVisibility() {}

    void componentParentHierarchyChanged (juce::Component& component) override;
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    void componentVisibilityChanged (juce::Component& component) override;
    void componentBeingDeleted (juce::Component& component) override;
    /** Message thread: moves the container so that the widget shows where it was last put. */
    void handleAsyncUpdate() override;

private:
    bool isAdopted() const noexcept { return contained != nullptr && contained->getParentComponent() == this; }
    void placeWidget();

    juce::Component* contained;
    juce::Point<int> pendingPosition;
    bool attached = false;
    bool placingWidget = false;

    JUCE_DECLARE_NON_COPYABLE (Container)
};

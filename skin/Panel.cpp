/*
 * Builds a panel from its skin element in a fixed order: position, then a size from the picture or
 * the attributes, then the child widgets. The controls array decides ownership, while the
 * component's child list decides what is shown and which widgets a listener reaches. Setting a
 * picture also switches the frame's own fill, which the paint order relies on.
 */
#include "skin/Panel.h"

#include "skin/ContainedComponent.h"
#include "skin/Skin.h"
#include "skin/SkinAttributes.h"

Panel::Panel (const juce::ValueTree& element, Skin& skin)
    : FrameComponent (element)
{
    if (element.isValid())
        setTopLeftPosition (readCoordinateAttribute (element, "x"), readCoordinateAttribute (element, "y"));

    // "w" and "h" count only when no picture could be had; otherwise the picture has already set
    // the size.
    if (! setBackground (skin.getImage (element.getProperty ("background").toString())))
        setSize (readSizeAttribute (element, "w"), readSizeAttribute (element, "h"));

    // One empty side replaces both: w = 300 with h = 0 gives 200 x 200, not 300 x 200.
    if (getWidth() <= 0 || getHeight() <= 0)
        setSize (200, 200);

    for (const auto& child : element.getChildWithName ("controls"))
        addControl (skin.createComponent (child));
}

Panel::~Panel()
{
    // The widgets go first, last built first, while the panel still holds their containers.
    while (! controls.isEmpty())
        controls.removeLast();
}

bool Panel::setBackground (const juce::Image& image)
{
    // JUCE images compare equal when they share pixel data, not when their pixels match. A null
    // image on a panel without a picture also ends here, leaving the fill as it was.
    if (image == background)
        return background.isValid();

    background = image;

    if (background.isValid())
    {
        // Images may be taller than any widget (film strips); a panel is kept to a widget's sizes.
        setSize (juce::jmin (background.getWidth(), SkinLimits::maxExtent),
                 juce::jmin (background.getHeight(), SkinLimits::maxExtent));
        setFillBackground (false);
    }
    else
    {
        setFillBackground (true);
    }

    return background.isValid();
}

void Panel::addControl (juce::Component* control)
{
    if (control == nullptr)
        return;

    // A second entry for the same pointer would make the owning array delete it twice.
    if (! controls.contains (control))
        controls.add (control);

    addAndMakeVisible (control);
}

void Panel::addParameterControllerListener (ParameterController::Listener* listener)
{
    if (listener == nullptr)
        return;

    // Goes through the child components rather than controls, because a decorated widget sits in
    // the panel inside its container.
    for (auto* child : getChildren())
    {
        if (auto* panel = dynamic_cast<Panel*> (child))
            panel->addParameterControllerListener (listener);
        else if (auto* controller = dynamic_cast<ParameterController*> (child))
            controller->addListener (listener);
        else if (auto* container = dynamic_cast<ContainedComponent::Container*> (child))
            if (auto* decorated = dynamic_cast<ParameterController*> (container->getContained()))
                decorated->addListener (listener);
    }
}

void Panel::paint (juce::Graphics& g)
{
    if (background.isValid())
        g.drawImageAt (background, 0, 0);

    // The frame comes after the picture, so a fill left on here would cover it.
    FrameComponent::paint (g);
}

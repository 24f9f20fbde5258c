/*
 * Completes a strip widget in a fixed order: position, picture, parameter binding, then the
 * decoration container.
 */
#include "widgets/SkinWidget.h"

#include "skin/ContainedComponent.h"
#include "skin/ParameterController.h"
#include "skin/Skin.h"
#include "skin/SkinAttributes.h"
#include "skin/BuiltInIcons.h"

void SkinWidget::buildStripWidget (juce::Component& widget, ImageStripComponent& strip, ParameterController& controller,
                                   ContainedComponent& contained, WidgetIcon& icon, const juce::ValueTree& element,
                                   Skin& skin, PlaceholderIcon placeholder, int defaultWidth, int defaultHeight)
{
    // Sets the position alone; the size is left to the steps that follow.
    widget.setTopLeftPosition (readCoordinateAttribute (element, "x"), readCoordinateAttribute (element, "y"));

    // The default width and height count only when the strip fails to load.
    if (! strip.loadFromSkin (element, skin))
        icon.showPlaceholder (&widget, createWidgetIconDrawable ((int) placeholder), defaultWidth, defaultHeight);

    controller.bindFromXml (element, skin.getContext());
    contained.createContainer (element, widget);
}

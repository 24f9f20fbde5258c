#include "skin/WidgetIcon.h"

void WidgetIcon::showPlaceholder (juce::Component* widget, std::unique_ptr<juce::Drawable> icon,
                                  int defaultWidth, int defaultHeight)
{
    if (widget == nullptr)
        return;

    placeholder = std::move (icon);

    if (widget->getWidth() < 1 || widget->getHeight() < 1)
        widget->setSize (widget->getWidth() < 1 ? defaultWidth : widget->getWidth(),
                         widget->getHeight() < 1 ? defaultHeight : widget->getHeight());

    if (placeholder == nullptr)
        return;

    placeholder->setTransformToFit (widget->getLocalBounds().toFloat(),
                                    juce::RectanglePlacement (juce::RectanglePlacement::xLeft
                                                              | juce::RectanglePlacement::yTop));
    widget->addAndMakeVisible (*placeholder);
}

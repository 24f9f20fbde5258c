#include "skin/WidgetIcon.h"

void WidgetIcon::showPlaceholder (juce::Component* widget, std::unique_ptr<juce::Drawable> icon,
                                  int defaultWidth, int defaultHeight)
{
    if (widget == nullptr)
        return;

    placeholder = std::move (icon);

    const auto width = widget->getWidth() >= 1 ? widget->getWidth() : defaultWidth;
    const auto height = widget->getHeight() >= 1 ? widget->getHeight() : defaultHeight;
    // Comes before the fit below, which reads the widget's bounds; a 0 by 20 widget gets the
    // default width and keeps 20.
    widget->setSize (width, height);

    if (placeholder == nullptr)
        return;

    placeholder->setTransformToFit (widget->getLocalBounds().toFloat(),
                                    juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yTop);
    widget->addAndMakeVisible (*placeholder);
}

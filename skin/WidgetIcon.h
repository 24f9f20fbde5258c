#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/**
    Holds the placeholder a widget shows when its skin images are missing, so that a broken skin
    shows where the widget would be instead of an invisible hole. The icon is a child of the
    widget and lives as long as the holder. Message thread.
*/
class WidgetIcon
{
public:
    /** Adopts the icon (deleting one held before), gives a widget without a size the default
        size, and fits the icon into it at the top left, keeping its proportions. Nothing happens
        for a null widget. */
    void showPlaceholder (juce::Component* widget, std::unique_ptr<juce::Drawable> icon,
                          int defaultWidth, int defaultHeight);

    bool isShowingPlaceholder() const noexcept { return placeholder != nullptr; }
    juce::Drawable* getPlaceholder() const noexcept { return placeholder.get(); }

private:
    std::unique_ptr<juce::Drawable> placeholder;
};

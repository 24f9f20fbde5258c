#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The mix-in that owns a widget's placeholder icon: the pictogram a widget shows in place of the
    images or document its skin element names but the skin cannot supply, so the skin's author
    sees where and what failed. */
class WidgetIcon
{
public:
    WidgetIcon() = default;
    ~WidgetIcon() = default;

    /** Shows icon in widget in place of the current placeholder (which is deleted). Nothing when
        widget is null. A widget narrower or lower than 1 pixel takes defaultWidth or
        defaultHeight; the icon is fitted into the widget at its top left, keeping its
        proportions, and added as a visible child. */
    void showPlaceholder (juce::Component* widget, std::unique_ptr<juce::Drawable> icon,
                          int defaultWidth, int defaultHeight);

    /** Removes and deletes the placeholder. */
    void hidePlaceholder() { placeholder.reset(); }

    juce::Drawable* getPlaceholder() const noexcept { return placeholder.get(); }

private:
    std::unique_ptr<juce::Drawable> placeholder;

    JUCE_DECLARE_NON_COPYABLE (WidgetIcon)
};

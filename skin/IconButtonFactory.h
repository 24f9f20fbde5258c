#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/** Makes the text button with an icon that the look-and-feel hands to toolkit components (the
    file browser's go-up button). The button class lives with the content browser, which
    installs its maker at start-up; until then a plain drawable button stands in. Message thread. */
class IconButtonFactory
{
public:
    using Maker = std::function<std::unique_ptr<juce::Button> (const juce::String& name, const juce::Drawable& icon)>;

    /** Replaces the maker; an empty one restores the stand-in. */
    static void setMaker (Maker maker);

    /** A new button with that name showing a copy of icon; it takes no keyboard focus. */
    static std::unique_ptr<juce::Button> create (const juce::String& name, const juce::Drawable& icon);

private:
    IconButtonFactory() = delete;
};

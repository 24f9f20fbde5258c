#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/*  The program's built-in pictograms, authored as SVG text, drawn in black so their users
    recolour them. Any thread. */

constexpr int numBuiltInIcons = 29;

/** Built-in icon 0 to 28 (0: the close cross; 17 and 18 are the same picture); null otherwise. */
std::unique_ptr<juce::Drawable> createBuiltInIcon (int index);

/** The placeholder a widget shows when its skin images are missing, by its fixed id (see
    WidgetIconId); null for any other id. */
std::unique_ptr<juce::Drawable> createWidgetIconDrawable (int iconId);

/** Ids of the widget placeholder icons (unsigned 32-bit constants). */
namespace WidgetIconId
{
    constexpr juce::uint32 imgAnim     = 1367175357u;
    constexpr juce::uint32 imgKnob     = 256097196u;
    constexpr juce::uint32 imgSlider   = 54555192u;
    constexpr juce::uint32 enumDisplay = 2500929863u;
    constexpr juce::uint32 imgMixer    = 3885647840u;
    constexpr juce::uint32 imgSwitch   = 1988416486u;
    constexpr juce::uint32 imgButton   = 1713085058u;
    constexpr juce::uint32 include     = 3646396856u;
}

/** Further pictograms of the look-and-feel. */
namespace LookAndFeelIconText
{
    extern const char* const folder;        // 32 x 32
    extern const char* const document;      // 32 x 32
    extern const char* const comboCaret;    // a downward caret, 320 x 512
    extern const char* const goUp;          // an upward triangle, 32 x 32
    /** Path data of the check mark getTickShape returns (its own coordinates). */
    extern const char* const tickPathData;
}

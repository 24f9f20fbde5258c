/*
 * Keeps the pictograms as constant SVG text and turns an entry into a drawable on request. One
 * function picks by position, the other by a fixed id; both pass the text to
 * createDrawableFromSvgText and return null when nothing matches. The look-and-feel pictures are
 * exported as text instead, for their users to parse. No shape names a fill, so each takes SVG's
 * default black.
 */
#include "skin/BuiltInIcons.h"

#include "skin/SvgIcons.h"

namespace
{
// The compiler joins adjacent string literals, so body must be made of literals, not a pointer.
// Raw strings let the SVG quotes stand unescaped, but they end at the first closing parenthesis
// followed by a quote: an attribute such as transform="rotate(45)" would cut one short. Icon 0 is
// written out in full because its box is 320 x 512.
#define KV_SVG32(body) R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32">)" body "</svg>"

// Pictures on a 32-unit grid; every shape is a filled path (outlines are even-odd rings).
const char* const iconTexts[numBuiltInIcons] = {
    // 0: close cross
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 320 512">)"
    R"(<path d="M193 256L288 161C300 149 300 129 288 117L267 96C255 84 235 84 223 96L160 159L97 96C85 84 65 84 53 96)"
    R"(L32 117C20 129 20 149 32 161L127 256L32 351C20 363 20 383 32 395L53 416C65 428 85 428 97 416L160 353)"
    R"(L223 416C235 428 255 428 267 416L288 395C300 383 300 363 288 351Z"/></svg>)",
    // 1: arrow right
    KV_SVG32 (R"(<path d="M4 13H18V6L29 16L18 26V19H4Z"/>)"),
    // 2: arrow left
    KV_SVG32 (R"(<path d="M28 13H14V6L3 16L14 26V19H28Z"/>)"),
    // 3: arrow up
    KV_SVG32 (R"(<path d="M13 28V14H6L16 3L26 14H19V28Z"/>)"),
    // 4: arrow down
    KV_SVG32 (R"(<path d="M13 4V18H6L16 29L26 18H19V4Z"/>)"),
    // 5: record
    KV_SVG32 (R"(<circle cx="16" cy="16" r="10"/>)"),
    // 6: loudspeaker
    KV_SVG32 (R"(<path d="M4 12H10L18 5V27L10 20H4Z"/><path d="M21 11L23 9C27 13 27 19 23 23L21 21C24 18 24 14 21 11Z"/>)"),
    // 7: tag
    KV_SVG32 (R"(<path fill-rule="evenodd" d="M4 4H15L29 18L18 29L4 15ZM10 8A2 2 0 1 0 10 12A2 2 0 1 0 10 8Z"/>)"),
    // 8: user figure
    KV_SVG32 (R"(<circle cx="16" cy="10" r="6"/><path d="M5 28C5 21 10 18 16 18C22 18 27 21 27 28Z"/>)"),
    // 9: plus
    KV_SVG32 (R"(<path d="M13 5H19V13H27V19H19V27H13V19H5V13H13Z"/>)"),
    // 10: minus
    KV_SVG32 (R"(<path d="M5 13H27V19H5Z"/>)"),
    // 11: tick
    KV_SVG32 (R"(<path d="M4 17L8 13L13 18L24 7L28 11L13 26Z"/>)"),
    // 12: star
    KV_SVG32 (R"(<path d="M16 3L19.8 11.8L29 12.6L22 18.8L24.1 28L16 23.2L7.9 28L10 18.8L3 12.6L12.2 11.8Z"/>)"),
    // 13: magnifier
    KV_SVG32 (R"(<path fill-rule="evenodd" d="M13 3A10 10 0 1 0 13 23A10 10 0 1 0 13 3ZM13 7A6 6 0 1 1 13 19A6 6 0 1 1 13 7Z"/>)"
              R"(<path d="M19 22L22 19L29 26L26 29Z"/>)"),
    // 14: bin
    KV_SVG32 (R"(<path d="M6 6H12V4H20V6H26V9H6Z"/><path d="M8 11H24L22 28H10Z"/>)"),
    // 15: pencil
    KV_SVG32 (R"(<path d="M21 4L28 11L12 27L5 27L5 20Z"/>)"),
    // 16: folder
    KV_SVG32 (R"(<path d="M3 7H12L15 10H29V26H3Z"/>)"),
    // 17 and 18: information
    KV_SVG32 (R"(<path fill-rule="evenodd" d="M16 2A14 14 0 1 0 16 30A14 14 0 1 0 16 2ZM14 13H18V24H14ZM16 7A2 2 0 1 1 16 11A2 2 0 1 1 16 7Z"/>)"),
    KV_SVG32 (R"(<path fill-rule="evenodd" d="M16 2A14 14 0 1 0 16 30A14 14 0 1 0 16 2ZM14 13H18V24H14ZM16 7A2 2 0 1 1 16 11A2 2 0 1 1 16 7Z"/>)"),
    // 19: warning
    KV_SVG32 (R"(<path fill-rule="evenodd" d="M16 3L30 28H2ZM14.5 11H17.5V20H14.5ZM14.5 22H17.5V25H14.5Z"/>)"),
    // 20: question
    KV_SVG32 (R"(<path fill-rule="evenodd" d="M16 2A14 14 0 1 0 16 30A14 14 0 1 0 16 2Z)"
              R"(M11 12C11 9 13 7 16 7C19 7 21 9 21 12C21 15 18 15.5 18 18H14C14 14 17 14 17 12C17 11 16.6 10.5 16 10.5C15.4 10.5 15 11 15 12Z)"
              R"(M14 20H18V24H14Z"/>)"),
    // 21: lock, closed
    KV_SVG32 (R"(<path fill-rule="evenodd" d="M9 14V10A7 7 0 0 1 23 10V14H26V29H6V14ZM12 14H20V10A4 4 0 0 0 12 10Z"/>)"),
    // 22: lock, open
    KV_SVG32 (R"(<path fill-rule="evenodd" d="M17 14V10A6 6 0 0 1 29 10V12H26V10A3 3 0 0 0 20 10V14H21V29H3V14Z"/>)"),
    // 23: play
    KV_SVG32 (R"(<path d="M9 5L27 16L9 27Z"/>)"),
    // 24: stop
    KV_SVG32 (R"(<path d="M7 7H25V25H7Z"/>)"),
    // 25: pause
    KV_SVG32 (R"(<path d="M7 6H13V26H7ZM19 6H25V26H19Z"/>)"),
    // 26: menu
    KV_SVG32 (R"(<path d="M4 7H28V11H4ZM4 14H28V18H4ZM4 21H28V25H4Z"/>)"),
    // 27: download
    KV_SVG32 (R"(<path d="M13 3H19V14H25L16 23L7 14H13Z"/><path d="M4 25H28V29H4Z"/>)"),
    // 28: upload
    KV_SVG32 (R"(<path d="M13 21H19V12H25L16 3L7 12H13Z"/><path d="M4 25H28V29H4Z"/>)"),
};

// The same wrapper for a 60 x 60 box. Outlines rely on the even-odd rule: the first placeholder's
// outer rectangle runs from 6 to 54 across and its inner one from 9 to 51, which leaves a filled
// band 3 units wide.
#define KV_SVG60(body) R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 60 60">)" body "</svg>"

// The id is unsigned because some ids, such as 2500929863, lie above the largest 32-bit int,
// 2147483647.
struct Placeholder { juce::uint32 id; const char* text; };

// Outline pictograms of the widget kinds, drawn in a 60 x 60 box.
const Placeholder placeholders[] = {
    { WidgetIconId::imgAnim, KV_SVG60 (
        R"(<path fill-rule="evenodd" d="M6 12H54V48H6ZM9 15V45H51V15Z"/>)"
        R"(<path d="M11 17H15V21H11ZM11 27H15V31H11ZM11 37H15V41H11ZM45 17H49V21H45ZM45 27H49V31H45ZM45 37H49V41H45Z"/>)"
        R"(<path d="M26 23L36 30L26 37Z"/>)") },
    { WidgetIconId::imgKnob, KV_SVG60 (
        R"(<path fill-rule="evenodd" d="M30 8A22 22 0 1 0 30 52A22 22 0 1 0 30 8ZM30 11A19 19 0 1 1 30 49A19 19 0 1 1 30 11Z"/>)"
        R"(<path d="M28.5 12H31.5V30H28.5Z"/>)") },
    { WidgetIconId::imgSlider, KV_SVG60 (
        R"(<path d="M6 28H54V32H6Z"/>)"
        R"(<path fill-rule="evenodd" d="M24 18H34V42H24ZM27 21V39H31V21Z"/>)") },
    { WidgetIconId::enumDisplay, KV_SVG60 (
        R"(<path fill-rule="evenodd" d="M4 20H56V40H4ZM7 23V37H53V23Z"/>)"
        R"(<path d="M10 28H32V32H10Z"/><path d="M41 27H51L46 33Z"/>)") },
    { WidgetIconId::imgMixer, KV_SVG60 (
        R"(<path d="M14 8H16V52H14ZM29 8H31V52H29ZM44 8H46V52H44Z"/>)"
        R"(<path d="M10 32H20V38H10ZM25 16H35V22H25ZM40 40H50V46H40Z"/>)") },
    { WidgetIconId::imgSwitch, KV_SVG60 (
        R"(<path fill-rule="evenodd" d="M18 20H42A10 10 0 0 1 42 40H18A10 10 0 0 1 18 20ZM18 23A7 7 0 0 0 18 37H42A7 7 0 0 0 42 23Z"/>)"
        R"(<path d="M42 24A6 6 0 1 1 42 36A6 6 0 1 1 42 24Z"/>)") },
    { WidgetIconId::imgButton, KV_SVG60 (
        R"(<path fill-rule="evenodd" d="M12 18H48A4 4 0 0 1 52 22V38A4 4 0 0 1 48 42H12A4 4 0 0 1 8 38V22A4 4 0 0 1 12 18Z)"
        R"(M12 21A1 1 0 0 0 11 22V38A1 1 0 0 0 12 39H48A1 1 0 0 0 49 38V22A1 1 0 0 0 48 21Z"/>)"
        R"(<path d="M18 28H42V32H18Z"/>)") },
    { WidgetIconId::include, KV_SVG60 (
        R"(<path fill-rule="evenodd" d="M12 6H38L48 16V54H12ZM15 9V51H45V18H36V9Z"/>)"
        R"(<path d="M22 26H30V22L38 30L30 38V34H22Z"/>)") },
};
} // namespace

// The index is the position in iconTexts, so an entry inserted in the middle renumbers the later
// icons. Add new ones at the end and raise numBuiltInIcons with them.
std::unique_ptr<juce::Drawable> createBuiltInIcon (int index)
{
    // -1 and 29 give null. The array is declared with the same constant, so the check matches its
    // end; raising the constant without adding an entry would leave a null text that passes.
    if (index < 0 || index >= numBuiltInIcons)
        return {};

    return createDrawableFromSvgText (iconTexts[index]);
}

std::unique_ptr<juce::Drawable> createWidgetIconDrawable (int iconId)
{
    // The cast restores ids that became negative as an int: 2500929863 arrives as -1794037433 and
    // converts back modulo 2 to the power of 32.
    for (const auto& placeholder : placeholders)
        if (placeholder.id == (juce::uint32) iconId)
            return createDrawableFromSvgText (placeholder.text);

    return {};
}

namespace LookAndFeelIconText
{
    // Constants at namespace scope are private to their source file by default; the extern
    // declarations in the header make these visible to other files. The tab ends at y 12 and the
    // body starts at 14, so the gap separates them in a single colour.
    const char* const folder = KV_SVG32 (
        R"(<path d="M2 7A2 2 0 0 1 4 5H12L15 8H28A2 2 0 0 1 30 10V12H2Z"/>)"
        R"(<path d="M2 14H30V25A2 2 0 0 1 28 27H4A2 2 0 0 1 2 25Z"/>)");

    // The text bars are a path of their own, apart from the even-odd outline.
    const char* const document = KV_SVG32 (
        R"(<path fill-rule="evenodd" d="M7 2H20L27 9V30H5V2ZM8 5V27H24V11H18V5Z"/>)"
        R"(<path d="M11 15H21V17H11ZM11 19H21V21H11ZM11 23H18V25H11Z"/>)");

    // Written out because its box is not 32 x 32; the caret fills only the middle part of the
    // height.
    const char* const comboCaret =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 320 512">)"
        R"(<path d="M31 192H289C310 192 321 218 306 233L177 362C168 371 152 371 143 362L14 233C-1 218 10 192 31 192Z"/></svg>)";

    const char* const goUp = KV_SVG32 (R"(<path d="M16 6L29 26H3Z"/>)");

    // Bare path data without an svg element, so it needs a path parser and not
    // createDrawableFromSvgText. It spans roughly 2 to 24 across and 3 to 21 down.
    const char* const tickPathData =
        "M 2.5 14.6 C 1.6 13.7 1.6 12.3 2.5 11.4 C 3.4 10.5 4.9 10.5 5.8 11.4 L 10 15.6 L 20.2 3.5 "
        "C 21 2.5 22.4 2.4 23.4 3.2 C 24.4 4 24.5 5.4 23.7 6.4 L 11.8 20.6 C 11 21.6 9.5 21.7 8.6 20.8 Z";
}

/*
 * Keeps four icons as SVG text and parses one anew on each create call, so every caller gets a
 * drawable of its own. The shapes are filled with pure black, which is the colour to pass to
 * recoloured as the one to replace when a theme colour is wanted.
 */
#include "browser/BrowserIcons.h"

#include "skin/SvgIcons.h"

namespace
{
    const char* const arrowDownSvg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512">)"
        R"(<path d="M96 176 L416 176 L256 368 Z" fill="#000000"/></svg>)";

    const char* const arrowRightSvg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512">)"
        R"(<path d="M176 96 L368 256 L176 416 Z" fill="#000000"/></svg>)";

    // The even-odd rule turns the second outline, 144 units across from x 280 to 424, into a hole
    // in the pill: the knob is a gap, not a second shape, and takes no colour itself.
    const char* const switchOnSvg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512">)"
        R"(<path fill="#000000" fill-rule="evenodd" d="M160 144 L352 144 C414 144 464 194 464 256 C464 318 414 368 352 368 L160 368 C98 368 48 318 48 256 C48 194 98 144 160 144 Z )"
        R"(M352 184 C312 184 280 216 280 256 C280 296 312 328 352 328 C392 328 424 296 424 256 C424 216 392 184 352 184 Z"/></svg>)";

    // The second outline is inset by 32 units (top edge at 176 against 144), so the even-odd rule
    // leaves a rim of that width. The knob is a separate circle from x 104 to 216, inside the hole
    // that starts at 80.
    const char* const switchOffSvg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512">)"
        R"(<path fill="#000000" fill-rule="evenodd" d="M160 144 L352 144 C414 144 464 194 464 256 C464 318 414 368 352 368 L160 368 C98 368 48 318 48 256 C48 194 98 144 160 144 Z )"
        R"(M160 176 C116 176 80 212 80 256 C80 300 116 336 160 336 L352 336 C396 336 432 300 432 256 C432 212 396 176 352 176 Z"/>)"
        R"(<circle cx="160" cy="256" r="56" fill="#000000"/></svg>)";
}

std::unique_ptr<juce::Drawable> BrowserIcons::createArrowDown() { return createDrawableFromSvgText (arrowDownSvg); }
std::unique_ptr<juce::Drawable> BrowserIcons::createArrowRight() { return createDrawableFromSvgText (arrowRightSvg); }
std::unique_ptr<juce::Drawable> BrowserIcons::createSwitchOn() { return createDrawableFromSvgText (switchOnSvg); }
std::unique_ptr<juce::Drawable> BrowserIcons::createSwitchOff() { return createDrawableFromSvgText (switchOffSvg); }

// replaceColour changes a drawable in place, so the work is done on a copy and the same drawing
// can serve for several colours.
std::unique_ptr<juce::Drawable> BrowserIcons::recoloured (const juce::Drawable& drawing, juce::Colour from, juce::Colour to)
{
    auto copy = drawing.createCopy();
    copy->replaceColour (from, to);
    return copy;
}

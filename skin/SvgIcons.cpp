/*
 * Turns SVG text into a drawable and holds the icon texts. The root tag is checked first, then the
 * whole text is parsed and handed to the toolkit; a null text, a wrong root or a failed parse
 * gives null.
 */
#include "skin/SvgIcons.h"

#include <cstring>

std::unique_ptr<juce::Drawable> createDrawableFromSvgText (const char* text, size_t numBytes)
{
    if (text == nullptr)
        return {};

    const auto svgText = juce::String::fromUTF8 (text, (int) numBytes);

    // Check the root first so a text that is not SVG costs no full parse.
    if (auto outer = juce::XmlDocument (svgText).getDocumentElement (true);
        outer == nullptr || ! outer->hasTagName ("svg"))
        return {};

    auto svg = juce::XmlDocument::parse (svgText);

    if (svg == nullptr)
        return {};

    return juce::Drawable::createFromSVG (*svg);
}

std::unique_ptr<juce::Drawable> createDrawableFromSvgText (const char* text)
{
    // strlen must not be given a null pointer; a null goes on with length 0 and the other overload
    // returns null for it.
    return createDrawableFromSvgText (text, text != nullptr ? std::strlen (text) : 0);
}

namespace SvgIconText
{
    // The pieces join with nothing between them, so each break inside the path falls before a
    // command letter; between two numbers it would run them together.
    const char* const pin =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 384 512">)"
        R"(<path d="M80 16H304Q320 16 320 32V48Q320 64 304 64H280V200C336 228 368 276 368 328)"
        R"(Q368 344 352 344H208V472L192 504L176 472V344H32Q16 344 16 328C16 276 48 228 104 200V64H80)"
        R"(Q64 64 64 48V32Q64 16 80 16Z"/></svg>)";

    const char* const heart =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512">)"
        R"(<path d="M256 464L68 276C12 220 12 136 64 88C114 42 192 46 240 98L256 116L272 98)"
        R"(C320 46 398 42 448 88C500 136 500 220 444 276Z"/></svg>)";
}

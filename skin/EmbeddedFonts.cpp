#include "skin/EmbeddedFonts.h"

#include <KorvalinFonts.h>

namespace
{
struct Faces
{
    Faces()
        : regular (juce::Typeface::createSystemTypefaceFor (KorvalinFonts::DejaVuSans_ttf,
                                                            (size_t) KorvalinFonts::DejaVuSans_ttfSize)),
          bold (juce::Typeface::createSystemTypefaceFor (KorvalinFonts::DejaVuSansBold_ttf,
                                                         (size_t) KorvalinFonts::DejaVuSansBold_ttfSize)),
          defaultFont (regular),
          boldFont (bold),
          labelFont (defaultFont),
          buttonFont (defaultFont)
    {
        const auto families = juce::Font::findAllTypefaceNames();

        for (const auto& family : families)
            systemFamilies.add (family.toLowerCase());
    }

    juce::Typeface::Ptr regular, bold;
    juce::Font defaultFont, boldFont, labelFont, buttonFont;
    juce::StringArray systemFamilies;
};

const Faces& faces()
{
    static const Faces instance;
    return instance;
}
} // namespace

juce::Typeface::Ptr EmbeddedFonts::getDefaultTypeface() { return faces().regular; }
juce::Typeface::Ptr EmbeddedFonts::getBoldTypeface()    { return faces().bold; }
const juce::Font& EmbeddedFonts::defaultFont()          { return faces().defaultFont; }
const juce::Font& EmbeddedFonts::boldFont()             { return faces().boldFont; }
const juce::Font& EmbeddedFonts::labelFont()            { return faces().labelFont; }
const juce::Font& EmbeddedFonts::buttonFont()           { return faces().buttonFont; }

bool EmbeddedFonts::systemHasFamily (const juce::String& family)
{
    return faces().systemFamilies.contains (family.toLowerCase());
}

static bool isPlaceholderName (const juce::String& name)
{
    return name.isEmpty()
        || name == juce::Font::getDefaultSansSerifFontName()
        || name == juce::Font::getDefaultSerifFontName()
        || name == juce::Font::getDefaultMonospacedFontName();
}

juce::Typeface::Ptr EmbeddedFonts::typefaceFor (const juce::Font& font)
{
    const auto name = font.getTypefaceName();

    if (isPlaceholderName (name) || systemHasFamily (name))
    {
        auto typeface = juce::Font::getDefaultTypefaceForFont (font);

        // A system face that cannot map even a space is as good as none.
        if (typeface != nullptr && typeface->getStringWidth (" ") > 0.0f)
            return typeface;
    }

    return font.isBold() ? getBoldTypeface() : getDefaultTypeface();
}

juce::Font EmbeddedFonts::makeFont (const juce::String& family, float height, int styleFlags)
{
    if (family.isNotEmpty() && systemHasFamily (family))
        return juce::Font (family, height, styleFlags);

    const bool bold = (styleFlags & juce::Font::bold) != 0;
    juce::Font font (bold ? getBoldTypeface() : getDefaultTypeface());
    font.setHeight (height);
    font.setItalic ((styleFlags & juce::Font::italic) != 0);
    font.setUnderline ((styleFlags & juce::Font::underlined) != 0);
    return font;
}

juce::Font EmbeddedFonts::withStyle (const juce::Font& font, int styleFlags)
{
    const auto embeddedFamily = getDefaultTypeface()->getName();

    if (font.getTypefaceName() != embeddedFamily)
    {
        auto styled = font;
        styled.setStyleFlags (styleFlags);
        return styled;
    }

    auto styled = makeFont ({}, font.getHeight(), styleFlags);
    styled.setHorizontalScale (font.getHorizontalScale());
    styled.setExtraKerningFactor (font.getExtraKerningFactor());
    return styled;
}

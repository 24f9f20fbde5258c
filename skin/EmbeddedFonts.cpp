/*
 * Builds typefaces from font data compiled into the program and hands out shared fonts based on
 * them. Every accessor goes through faces(), whose first call creates the whole set. The functions
 * that make or restyle a font select boldness by choosing the typeface and set the remaining
 * styles on a font object of their own.
 */
#include "skin/EmbeddedFonts.h"

#include "skin/MemoryTypeface.h"

#include <KorvalinFonts.h>

namespace
{
struct Faces
{
    Faces()
        : regular (MemoryTypeface::create (KorvalinFonts::DejaVuSans_ttf, (size_t) KorvalinFonts::DejaVuSans_ttfSize)),
          bold (MemoryTypeface::create (KorvalinFonts::DejaVuSansBold_ttf, (size_t) KorvalinFonts::DejaVuSansBold_ttfSize)),
          mono (MemoryTypeface::create (KorvalinFonts::DejaVuSansMono_ttf, (size_t) KorvalinFonts::DejaVuSansMono_ttfSize)),
          defaultFont (regular),
          boldFont (bold),
          labelFont (defaultFont),
          buttonFont (defaultFont)
    {
    }

    // Members are initialised in this order, which matters: the fonts are built from the
    // typefaces, and labelFont and buttonFont are copies of defaultFont.
    juce::Typeface::Ptr regular, bold, mono;
    juce::Font defaultFont, boldFont, labelFont, buttonFont;
};

const Faces& faces()
{
    // Initialisation of a local static is thread-safe, and the references returned by the
    // accessors point into this one object.
    static const Faces instance;
    return instance;
}
} // namespace

juce::Typeface::Ptr EmbeddedFonts::getDefaultTypeface() { return faces().regular; }
juce::Typeface::Ptr EmbeddedFonts::getBoldTypeface()    { return faces().bold; }
juce::Typeface::Ptr EmbeddedFonts::getMonospacedTypeface() { return faces().mono; }
const juce::Font& EmbeddedFonts::defaultFont()          { return faces().defaultFont; }
const juce::Font& EmbeddedFonts::boldFont()             { return faces().boldFont; }
const juce::Font& EmbeddedFonts::labelFont()            { return faces().labelFont; }
const juce::Font& EmbeddedFonts::buttonFont()           { return faces().buttonFont; }

juce::Typeface::Ptr EmbeddedFonts::typefaceFor (const juce::Font& font)
{
    // Every name, the toolkit's placeholders and families the system may or may not have alike:
    // asking the system which it has would read all of its fonts first. The toolkit's monospaced
    // placeholder keeps its fixed widths (digit columns line up).
    if (font.getTypefaceName() == juce::Font::getDefaultMonospacedFontName())
        return getMonospacedTypeface();
    // Italic plays no part in the choice, so an italic font gets the same typeface as a plain one.
    return font.isBold() ? getBoldTypeface() : getDefaultTypeface();
}

juce::Font EmbeddedFonts::makeFont (float height, int styleFlags)
{
    const bool bold = (styleFlags & juce::Font::bold) != 0;
    // Bold is expressed by the typeface alone; the bold flag is not set on the font as well. Bold
    // plus italic therefore means the bold typeface with italic switched on.
    juce::Font font (bold ? getBoldTypeface() : getDefaultTypeface());
    font.setHeight (height);
    font.setItalic ((styleFlags & juce::Font::italic) != 0);
    font.setUnderline ((styleFlags & juce::Font::underlined) != 0);
    return font;
}

juce::Font EmbeddedFonts::withStyle (const juce::Font& font, int styleFlags)
{
    const auto embeddedFamily = getDefaultTypeface()->getName();

    // A font of another family keeps that family and only has its flags changed, on a copy.
    if (font.getTypefaceName() != embeddedFamily)
    {
        auto styled = font;
        styled.setStyleFlags (styleFlags);
        return styled;
    }

    auto styled = makeFont (font.getHeight(), styleFlags);
    // The rebuilt font has taken over only the height, so horizontal scale and kerning must be
    // carried across or the text would change width.
    styled.setHorizontalScale (font.getHorizontalScale());
    styled.setExtraKerningFactor (font.getExtraKerningFactor());
    return styled;
}

/*
 * Keeps the current table of theme colours and recolours the shared icons to match it. Switching a
 * scheme runs in a fixed order: writeScheme fills the table, then the icons are recoloured,
 * because that step reads slots just written. Recolouring matches the icon's present colour, so
 * the tracked colour fields must change together with the drawables. setTheme adds the handling of
 * names and tells the listeners; calling applyLightScheme or applyDarkScheme directly does
 * neither.
 */
#include "skin/GlobalGuiTheme.h"

#include "skin/SvgIcons.h"

// A cell either holds a colour or copies a slot written before it (copyOf >= 0).
static constexpr int noCopy = -1;

// Entries stand in slot order. Slot 16 copies themeSeparator and so becomes 0xff838383 here, and
// slot 29 takes 0xff7d7d7d from themeSecondaryText.
const GlobalGuiTheme::Scheme GlobalGuiTheme::lightScheme { {
    { 0xff000000, noCopy }, { 0xff7d7d7d, noCopy }, { 0xffff0000, noCopy }, { 0xff838383, noCopy },
    { 0xfff25e0d, noCopy }, { 0xff871d1d, noCopy }, { 0xff72833f, noCopy }, { 0xffe5e5e5, noCopy },
    { 0xff514747, noCopy }, { 0xffc9c9c9, noCopy }, { 0xff000000, noCopy }, { 0xffffffff, noCopy },
    { 0xffffffff, noCopy }, { 0xff747474, noCopy }, { 0xffa4a4a4, noCopy }, { 0xff6e6e6e, noCopy },
    { 0, themeSeparator },  { 0xff727272, noCopy }, { 0, themeHighlight },  { 0xffffffff, noCopy },
    { 0xffb4b4b4, noCopy }, { 0xffe2e2e2, noCopy }, { 0xff252525, noCopy }, { 0xffe5e5e5, noCopy },
    { 0, themeText },       { 0xffffffff, noCopy }, { 0xffffffff, noCopy }, { 0xfff2af0d, noCopy },
    { 0xffd3d3d3, noCopy }, { 0, themeSecondaryText },
} };

const GlobalGuiTheme::Scheme GlobalGuiTheme::darkScheme { {
    { 0xffbbbbbb, noCopy }, { 0xff878787, noCopy }, { 0xffff4444, noCopy }, { 0xffb7b7b7, noCopy },
    { 0xfff25e0d, noCopy }, { 0xfff06464, noCopy }, { 0xffa7b96e, noCopy }, { 0xff484848, noCopy },
    { 0xff998c8c, noCopy }, { 0xff5e5e5e, noCopy }, { 0xff000000, noCopy }, { 0xffffffff, noCopy },
    { 0xff494949, noCopy }, { 0xff8a8a8a, noCopy }, { 0xff777777, noCopy }, { 0xff979797, noCopy },
    { 0, themeSeparator },  { 0xff4d4d4d, noCopy }, { 0, themeHighlight },  { 0xffdedede, noCopy },
    { 0xff6f6f6f, noCopy }, { 0xff838383, noCopy }, { 0xffe9e9e9, noCopy }, { 0xff4c4c4c, noCopy },
    { 0, themeText },       { 0xffffffff, noCopy }, { 0xff6d6d6d, noCopy }, { 0xffb6730a, noCopy },
    { 0xff5e5e5e, noCopy }, { 0, themeSecondaryText },
} };

GlobalGuiTheme::GlobalGuiTheme()
{
    colours.fill (juce::Colour());

    pinIcon = createDrawableFromSvgText (SvgIconText::pin);
    pinIconOff = pinIcon->createCopy();
    heartIcon = createDrawableFromSvgText (SvgIconText::heart);
    // Copied before the heart turns red below, so that this copy keeps the black that
    // iconOffColour names and recolourOffIcons replaces.
    heartIconOff = heartIcon->createCopy();

    pinIconColour = juce::Colour (0xff000000);
    pinIconCurrentColour = pinIconColour;
    iconOffColour = juce::Colour (0xff000000);

    heartIcon->replaceColour (juce::Colour (0xff000000), juce::Colour (0xffff0000));

    applyLightScheme();
}

GlobalGuiTheme::~GlobalGuiTheme() = default;

void GlobalGuiTheme::writeScheme (const Scheme& scheme)
{
    for (size_t slot = 0; slot < scheme.size(); ++slot)
    {
        const auto& entry = scheme[slot];
        // The ascending loop has already written the slot being copied. An entry that pointed at a
        // later slot would pick up the colour of the previous scheme instead.
        colours[slot] = entry.copyOf >= 0 ? colours[(size_t) entry.copyOf] : juce::Colour (entry.argb);
    }
}

void GlobalGuiTheme::recolourPin (juce::Colour colour)
{
    pinIcon->replaceColour (pinIconCurrentColour, colour);
    pinIconCurrentColour = colour;
}

void GlobalGuiTheme::recolourOffIcons()
{
    const auto offColour = colours[themeOffIcon];
    pinIconOff->replaceColour (iconOffColour, offColour);
    heartIconOff->replaceColour (iconOffColour, offColour);
    iconOffColour = offColour;
}

void GlobalGuiTheme::applyLightScheme()
{
    writeScheme (lightScheme);
    // The pin is black in Light: a pin the Dark scheme recoloured is set back, so it neither
    // keeps the dark text colour nor leaves a later Dark scheme without black to replace.
    recolourPin (pinIconColour);
    recolourOffIcons();
}

void GlobalGuiTheme::applyDarkScheme()
{
    writeScheme (darkScheme);
    recolourPin (colours[themeText]);
    recolourOffIcons();
}

void GlobalGuiTheme::setTheme (const juce::String& themeName)
{
    // The name starts empty, so a first call with an empty name returns here, the constructor
    // having applied Light already. A first call with "Light" goes on and notifies, though the
    // colours stay the same.
    if (themeName.equalsIgnoreCase (name))
        return;

    // Stored before it is known to select a scheme. After Dark, a name such as "Blue" keeps the
    // dark colours but replaces the name, so a new call with "Dark" applies the scheme again and
    // notifies.
    name = themeName;

    if (themeName.isEmpty() || themeName == "." || themeName.equalsIgnoreCase ("Light"))
        applyLightScheme();
    else if (themeName.equalsIgnoreCase ("Dark"))
        applyDarkScheme();
    else
        return;

    notifyListeners();
}

void GlobalGuiTheme::notifyListeners()
{
    // Newest first; the position is re-clamped each step so a listener that removes itself
    // (or one after it) neither skips nor repeats another.
    for (int i = listeners.size(); --i >= 0;)
    {
        i = juce::jmin (i, listeners.size() - 1);

        if (i < 0)
            break;

        listeners.getUnchecked (i)->themeChanged();
    }
}

void GlobalGuiTheme::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void GlobalGuiTheme::removeListener (Listener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

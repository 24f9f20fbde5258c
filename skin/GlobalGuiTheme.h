#pragma once

#include <array>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/** The colour slots of a theme, named by what reads them. */
enum ThemeSlot
{
    themeText = 0,               // main text, tick and dot marks, tooltip background
    themeSecondaryText = 1,      // off-state icons (copied into themeOffIcon), grip icons
    themeWarning = 2,
    themeSeparator = 3,          // separator lines, group outlines, toggle circle outline
    themeHighlight = 4,          // selection, toggled-on buttons, highlighted menu item
    themeAccent = 5,             // text-button text, hover text, activity icons
    themeConfirm = 6,            // confirm buttons
    themeButtonFace = 7,
    themeButtonOutline = 8,
    themeWindowBackground = 9,   // windows, popup menus, info panel
    themeWindowFrame = 10,
    themeWhite = 11,
    themeFieldBackground = 12,   // text fields, combo and check boxes; tooltip text
    themeFieldOutline = 13,      // text fields, combo and check boxes; tooltip outline
    themeSearchField = 14,       // placeholder text, the browser's search field
    themeScrollThumb = 15,
    themeSeparatorCopy = 16,
    themeChipBase = 17,
    themeChipOn = 18,
    themeChipText = 19,
    themeChipBaseDisabled = 20,
    themeChipOnDisabled = 21,
    themeChipTextDisabled = 22,
    themeListBackground = 23,
    themeItemName = 24,
    themeItemNameSelected = 25,
    themeRowUnderMouse = 26,
    themeSelectedRow = 27,
    themeGridLines = 28,         // column lines of result lists
    themeOffIcon = 29,           // the current colour of the off-state icons
    numThemeSlots = 30
};

/** The shared colour scheme ("Light" or "Dark") of everything the skins do not paint, and the
    pin and heart icons whose colours follow it. Held through
    juce::SharedResourcePointer<GlobalGuiTheme>: the first holder creates it with the Light
    scheme, the last one deletes it. Holders may come and go on any thread; reading colours and
    changing the scheme happen on the message thread. */
class GlobalGuiTheme
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** Message thread, after the scheme changed. */
        virtual void themeChanged() = 0;
    };

    GlobalGuiTheme();
    ~GlobalGuiTheme();

    /** "" , "." or "Light" (any case) select Light, "Dark" selects Dark; other names are stored
        and change nothing. Asking again for the name already stored (ignoring case) does
        nothing. After a change every listener is told once, newest first. Message thread. */
    void setTheme (const juce::String& themeName);

    void applyLightScheme();
    void applyDarkScheme();

    /** A listener is registered once; removing it during themeChanged is safe. Message thread. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    juce::Colour getColour (int slot) const noexcept { return colours[(size_t) juce::jlimit (0, numThemeSlots - 1, slot)]; }

    std::array<juce::Colour, numThemeSlots> colours {};

    std::unique_ptr<juce::Drawable> pinIcon;
    std::unique_ptr<juce::Drawable> pinIconOff;
    std::unique_ptr<juce::Drawable> heartIcon;
    std::unique_ptr<juce::Drawable> heartIconOff;

    /** The colour the pin had when parsed (opaque black). */
    juce::Colour pinIconColour;
    /** The colour the pin has now: black in Light, the text colour in Dark. */
    juce::Colour pinIconCurrentColour;
    /** The colour the two off-state icons have now. */
    juce::Colour iconOffColour;

    juce::String name;

private:
    struct SchemeEntry { juce::uint32 argb; int copyOf; };
    using Scheme = std::array<SchemeEntry, numThemeSlots>;

    static const Scheme lightScheme;
    static const Scheme darkScheme;

    void writeScheme (const Scheme& scheme);
    void recolourPin (juce::Colour colour);
    void recolourOffIcons();
    void notifyListeners();

    juce::Array<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlobalGuiTheme)
};

#pragma once

#include <array>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "skin/ParameterController.h"

/** A text button with a recoloured icon to the left of its text (the rows of the browser's
    sources list, and the look-and-feel's go-up button). The icon is drawn in black; the button
    keeps six copies of it, one per state (normal, mouse over, disabled; each toggled off and on),
    each painted in the button's text colour of that state, and shows the copy of the current
    state as a child. When a parameter is bound, the toggle state follows it and writes it.
    Message thread. */
class TextButtonWithIcon : public juce::TextButton,
                           public ParameterController
{
public:
    /** Name and text are name; no icon; takes no keyboard focus. */
    explicit TextButtonWithIcon (const juce::String& name);
    TextButtonWithIcon (const juce::String& name, const juce::Drawable& icon);
    ~TextButtonWithIcon() override;

    /** Replaces the icon (copied six times, drawn in black) and colours the copies. */
    void setIcon (const juce::Drawable& icon);

    /** The icon's size as a fraction of the button height. */
    void setIconScale (float newScale);
    float getIconScale() const noexcept { return iconScale; }

    /** Resizes the button to height (a negative height keeps the current one) and to the width
        its text, icon and margins need. */
    void fitToHeight (int height = -1);

    /** Paints every copy in the text colour of its state (half alpha for the disabled copies). */
    void updateIconColours();

    /** Where the icon sits; empty before the first layout. */
    juce::Rectangle<int> getIconBounds() const noexcept { return iconBounds; }
    /** The copy that is shown, or null without icon. */
    const juce::Drawable* getCurrentIcon() const noexcept { return currentIcon; }
    /** The colour the copy of that state was last painted with. */
    juce::Colour getIconColour (bool over, bool enabled, bool toggled) const;

    /** Makes these buttons the look-and-feel's icon buttons (IconButtonFactory). */
    static void installAsIconButtonMaker();

    void lookAndFeelChanged() override;
    void enablementChanged() override;
    void resized() override;
    void colourChanged() override;
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
    void buttonStateChanged() override;

protected:
    void updateFromParameter (Parameter* parameter) override;

private:
    enum { normalOff, normalOn, overOff, overOn, disabledOff, disabledOn, numCopies };

    static int copyIndex (bool over, bool enabled, bool toggled);
    void chooseIcon();
    void placeIcon();
    int textOffset() const;

    std::array<std::unique_ptr<juce::Drawable>, numCopies> icons;
    std::array<juce::Colour, numCopies> iconColours;
    float textScale = 0.65f;
    float iconScale = 0.75f;
    juce::Drawable* currentIcon = nullptr;
    juce::Rectangle<int> iconBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextButtonWithIcon)
};

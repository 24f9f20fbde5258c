#pragma once

#include "widgets/TextDisplay.h"

/**
    The text display that shows the current preset's name and turns the user's gestures on it into
    numbered actions for its listeners (the editor): a click on the name, the previous and next
    arrows that appear while the mouse is over it, and a context menu. Which actions are offered is
    the set enabledActions; the arrows always report. Message thread.
*/
class PresetNameDisplay : public TextDisplay,
                          public juce::Button::Listener
{
public:
    /** The action codes, one bit each. */
    enum Action
    {
        previousAction = 1,
        nextAction = 2,
        clickAction = 4,
        saveAction = 8,
        initAction = 16,
        reloadAction = 32,
        setNameAction = 64,
        menuActions = saveAction | initAction | reloadAction | setNameAction,
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void presetNameDisplayAction (PresetNameDisplay& display, int action) = 0;
    };

    /** One of the two arrows: an arrowhead icon in the display's text colour on a background
        that brightens toward that colour under the mouse. */
    class ArrowButton : public juce::DrawableButton
    {
    public:
        ArrowButton (const juce::Drawable& icon, juce::Colour textColour, juce::Colour backgroundColour);

        juce::Rectangle<float> getImageBounds() const override;
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    };

    /** Element "PresetNameDisplay": a "TextDisplay" element plus "showPrevNext". */
    PresetNameDisplay (const juce::ValueTree& element, Skin& skin);
    ~PresetNameDisplay() override;

    /** A listener is added once; the display never owns it. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** The actions the display offers; the editor adds "Init" and "Reload" when it registers. */
    int enabledActions = clickAction;

    /** The context menu for the enabled menu actions, item ids being the action codes; empty when
        no menu action is enabled. */
    juce::PopupMenu createActionMenu() const;

    ArrowButton* getPreviousButton() const noexcept { return previousButton.get(); }
    ArrowButton* getNextButton() const noexcept { return nextButton.get(); }

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void resized() override;
    juce::Rectangle<float> getTextArea() override;

    void buttonClicked (juce::Button* button) override;

protected:
    bool canControl (Parameter* parameter) override;

private:
    void notify (int action);
    void showArrows (bool shouldShow);

    juce::Array<Listener*> listeners;
    std::unique_ptr<ArrowButton> previousButton, nextButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetNameDisplay)
};

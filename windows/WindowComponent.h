#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "skin/GlobalGuiTheme.h"
#include "skin/WindowFrameLookAndFeelMethods.h"

/** The frame of every window the editor shows inside its own area (dialogs, the summary window,
    the content browser): a filled background, an optional title bar with a title and a close
    button, and a thin frame around a content area that subclasses fill. Subclasses report the
    size they need through getContentSize(); sizeToContent() turns it into the window size.
    The frame only hides itself on its close button; who shows it, and where, is its users'
    business (usually the front window layer). Message thread only. */
class WindowComponent : public juce::Component,
                        public juce::Button::Listener
{
public:
    using LookAndFeelMethods = WindowFrameLookAndFeelMethods;

    WindowComponent();
    ~WindowComponent() override;

    /** Shows or hides the title bar with its title and close button. */
    void setTitleBarVisible (bool shouldBeVisible);
    bool isTitleBarVisible() const noexcept { return titleBarVisible; }

    /** Whether the close button is wanted; it shows only while the title bar does. */
    void setCloseButtonVisible (bool shouldBeVisible);
    void updateCloseButtonVisibility();

    /** The content size a subclass needs; 0 x 0 here. */
    virtual void getContentSize (int& width, int& height);

    /** Sizes the window around getContentSize(), at least 150 x 80. */
    void sizeToContent();

    /** The close button hides the window; subclasses call this first. */
    void buttonClicked (juce::Button* button) override;

    /** Lays out the frame; subclasses call this first and fill getContentBounds(). */
    void resized() override;
    void paint (juce::Graphics& g) override;

    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    juce::DrawableButton& getCloseButton() noexcept { return closeButton; }
    juce::Rectangle<int> getContentBounds() const noexcept { return contentBounds; }
    const juce::BorderSize<int>& getContentMargins() const noexcept { return contentMargins; }
    int getFrameWidth() const noexcept { return frameWidth; }
    int getTitleBarHeight() const noexcept { return titleBarHeight; }

    /** The close button's cross (built-in icon 0) drawn in colour; the About window shares it. */
    static std::unique_ptr<juce::Drawable> createCloseIcon (juce::Colour colour);

    static constexpr int minimumWidth = 150;
    static constexpr int minimumHeight = 80;

protected:
    /** The thickness above the content area's margin: the title bar, or the frame without it. */
    int getTopThickness() const noexcept { return titleBarVisible ? titleBarHeight : frameWidth; }

private:
    bool titleBarVisible = true;
    bool closeButtonVisible = true;
    juce::Label titleLabel;
    juce::DrawableButton closeButton { "CloseButton", juce::DrawableButton::ImageFitted };
    juce::BorderSize<int> contentMargins { 10 };
    int frameWidth = 3;
    int titleBarHeight = 34;
    juce::Rectangle<int> contentBounds;
    juce::SharedResourcePointer<GlobalGuiTheme> theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowComponent)
};

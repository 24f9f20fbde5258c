/*
 * Draws and lays out a window frame: title bar, close button, border and the content area left for
 * subclasses. Sizing and layout are two halves of one sum: sizeToContent() adds margins, frame and
 * title bar to the content size, and resized() takes them off again to get contentBounds. Both
 * rely on getTopThickness(), so a change to one must be matched in the other.
 */
#include "windows/WindowComponent.h"

#include "skin/BuiltInIcons.h"
#include "skin/ColourIds.h"

namespace
{
const juce::Colour closeIconColour = juce::Colour::greyLevel (0.9f);
const juce::Colour closeIconHoverColour { 0xffff6c00 };
constexpr int closeIconSize = 14;
constexpr int titleHeight = 20;

} // namespace

std::unique_ptr<juce::Drawable> WindowComponent::createCloseIcon (juce::Colour colour)
{
    auto icon = createBuiltInIcon (0);

    // Only the icon's black parts are recoloured; a null icon is passed on to the caller.
    if (icon != nullptr)
        icon->replaceColour (juce::Colours::black, colour);

    return icon;
}

WindowComponent::WindowComponent()
{
    // Promises JUCE that paint() covers the whole area, which its fillAll() does as long as the
    // background colour is opaque.
    setOpaque (true);

    const auto normal = createCloseIcon (closeIconColour);
    const auto over = createCloseIcon (closeIconHoverColour);
    // The button keeps its own copies, so both icons may go when the constructor ends.
    closeButton.setImages (normal.get(), over.get());
    closeButton.setWantsKeyboardFocus (false);
    closeButton.setSize (titleBarHeight, titleBarHeight);
    // (34 - 14) / 2 = 10 pixels on each side leave a 14 pixel cross in the 34 pixel button.
    closeButton.setEdgeIndent ((titleBarHeight - closeIconSize) / 2);
    closeButton.setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    closeButton.setColour (buttonOutlineColourId, juce::Colours::transparentBlack);
    closeButton.addListener (this);
    addChildComponent (closeButton);

    titleLabel.setBorderSize ({ 0, 0, 0, 0 });
    titleLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    titleLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (titleLabel);

    updateCloseButtonVisibility();
    resized();
}

WindowComponent::~WindowComponent()
{
    closeButton.removeListener (this);
}

void WindowComponent::setTitleBarVisible (bool shouldBeVisible)
{
    if (titleBarVisible == shouldBeVisible)
        return;

    titleBarVisible = shouldBeVisible;
    updateCloseButtonVisibility();
    titleLabel.setVisible (shouldBeVisible);
    // The window keeps its size, but the top thickness changes between 34 and 3, so the content
    // area has to be laid out again.
    resized();
}

void WindowComponent::setCloseButtonVisible (bool shouldBeVisible)
{
    if (closeButtonVisible == shouldBeVisible)
        return;

    closeButtonVisible = shouldBeVisible;
    updateCloseButtonVisibility();
}

void WindowComponent::updateCloseButtonVisibility()
{
    // Both flags are kept apart, so a close button that was switched off stays off when the title
    // bar returns.
    closeButton.setVisible (titleBarVisible && closeButtonVisible);
    repaint();
}

void WindowComponent::getContentSize (int& width, int& height)
{
    width = 0;
    height = 0;
}

void WindowComponent::sizeToContent()
{
    int w = 0, h = 0;
    getContentSize (w, h);

    auto width = w + contentMargins.getLeft() + contentMargins.getRight();
    auto height = h + getTopThickness() + contentMargins.getTop() + contentMargins.getBottom();

    if (frameWidth > 0)
    {
        width += 2 * frameWidth;
        // Added once only, for the bottom edge: getTopThickness() already covers the top. Content
        // of 200 x 20 gives 226 x 77, which the minimum raises to 226 x 80.
        height += frameWidth;
    }

    setSize (juce::jmax (width, minimumWidth), juce::jmax (height, minimumHeight));
}

void WindowComponent::buttonClicked (juce::Button* button)
{
    if (button == &closeButton)
        setVisible (false);
}

void WindowComponent::resized()
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    // In a 226 x 80 window this gives 200 x 23 at (13, 44); the height added by the minimum goes
    // to the content.
    contentBounds = getLocalBounds().withTrimmedLeft (contentMargins.getLeft() + frameWidth)
                                    .withTrimmedRight (contentMargins.getRight() + frameWidth)
                                    .withTrimmedTop (getTopThickness() + contentMargins.getTop())
                                    .withTrimmedBottom (contentMargins.getBottom() + frameWidth);

    closeButton.setTopRightPosition (getWidth(), 0);
    // A button's width is left free at the right even while the close button is hidden, so
    // toggling it needs no new layout.
    titleLabel.setBounds ((titleBarHeight - closeIconSize) / 2, (titleBarHeight - titleHeight) / 2,
                          getWidth() - 2 * titleBarHeight, titleHeight);
}

void WindowComponent::paint (juce::Graphics& g)
{
    const auto width = getWidth();
    const auto height = getHeight();
    const auto frameColour = findColour (windowFrameColourId);

    g.fillAll (findColour (windowBackgroundColourId));

    if (titleBarVisible)
    {
        g.setColour (frameColour);
        g.fillRect (0, 0, width, juce::jmax (titleBarHeight, 0));
    }

    if (frameWidth > 0)
    {
        g.setColour (frameColour);

        // With a title bar, the bar itself forms the top edge.
        if (! titleBarVisible)
            g.fillRect (0, 0, width, frameWidth);

        g.fillRect (0, height - frameWidth, width, frameWidth);
        g.fillRect (0, 0, frameWidth, height);
        g.fillRect (width - frameWidth, 0, frameWidth, height);
    }
}

/*
 * Builds a dialog from a list of button ids, shows it modally and reports the chosen id to its
 * Caller. The buttons are added first; show() then scales and sizes the window, puts it in the
 * front layer and queues the focus grab. Button clicks, the Escape key and the close button all
 * pass through buttonClicked(), and a button's answer goes on to closeWithResult(). The buttons
 * and their ids are held in two parallel arrays. Once the caller has been told, the alert may
 * already be deleted.
 */
#include "windows/AlertWindow.h"

#include "skin/DrawingHelpers.h"
#include "skin/ScaledGUI.h"
#include "windows/FrontWindow.h"

namespace Zunt
{
AlertWindow::AlertWindow (Caller* alertCaller, const juce::String& title, const juce::String& messageText)
    : message (messageText), caller (alertCaller)
{
    getTitleLabel().setText (title, juce::dontSendNotification);

    message.setFont (makeDefaultFont (20.0f));
    message.setJustificationType (juce::Justification::topLeft);
    message.setBorderSize ({ 0, 0, 0, 0 });
    applyThemeColours();
    addAndMakeVisible (message);

    // Without a default button the alert itself is the key target, so it must be able to take the
    // focus.
    setWantsKeyboardFocus (true);
}

AlertWindow::~AlertWindow()
{
    // The focus grab queued by show() may still be waiting, and must not arrive while the alert is
    // being destroyed.
    cancelPendingUpdate();

    // The buttons go before their look-and-feel; clear it first so none of them keeps using it.
    for (auto* button : buttons)
        button->setLookAndFeel (nullptr);
}

juce::String AlertWindow::getButtonText (int buttonId)
{
    // The order must match ButtonId: okButton is 3, and entry 3 is "OK". A new id needs its text
    // at the same position.
    static const juce::StringArray texts { "Cancel", "No", "Yes", "OK", "Overwrite", "SaveAs", "Discard",
                                           "Replace", "Skip", "No To All", "Yes To All", "Replace All",
                                           "Skip All", "Rename" };
    return juce::isPositiveAndBelow (buttonId, texts.size()) ? texts[buttonId] : juce::String();
}

juce::Component* AlertWindow::resolveParent (Caller* alertCaller, juce::Component* parent)
{
    return parent != nullptr ? parent : dynamic_cast<juce::Component*> (alertCaller);
}

std::unique_ptr<AlertWindow> AlertWindow::create (Caller* alertCaller, const juce::String& title,
                                                  const juce::String& messageText, const int* ids,
                                                  int escapeId, int defaultId, juce::Component* parent)
{
    auto alert = std::make_unique<AlertWindow> (alertCaller, title, messageText);

    // The ids tested here are zero or more, so passing endOfButtons as escapeId or defaultId gives
    // no button that role.
    if (ids != nullptr)
        for (auto* id = ids; *id >= 0; ++id)
            alert->addButton (*id, *id == escapeId, *id == defaultId);

    // The buttons must exist by now, because show() measures them to size the window.
    alert->show (resolveParent (alertCaller, parent));
    return alert;
}

std::unique_ptr<AlertWindow> AlertWindow::showMessage (Caller* alertCaller, const juce::String& title,
                                                       const juce::String& messageText, juce::Component* parent)
{
    static constexpr int ids[] = { okButton, endOfButtons };
    return create (alertCaller, title, messageText, ids, okButton, okButton, parent);
}

std::unique_ptr<AlertWindow> AlertWindow::showQuestion (Caller* alertCaller, const juce::String& title,
                                                        const juce::String& messageText, juce::Component* parent)
{
    static constexpr int ids[] = { cancelButton, okButton, endOfButtons };
    return create (alertCaller, title, messageText, ids, cancelButton, okButton, parent);
}

juce::TextButton* AlertWindow::addButton (int buttonId, bool isEscape, bool isDefault, const juce::String& customText)
{
    auto* button = buttons.add (new juce::TextButton (customText.isNotEmpty() ? customText : getButtonText (buttonId)));
    // Must stay in step with buttons: buttonClicked() uses a button's index to look up its id
    // here.
    buttonIds.add (buttonId);

    button->setLookAndFeel (&buttonLookAndFeel);
    button->addListener (this);
    addAndMakeVisible (button);

    if (isEscape)
        escapeButton = button;

    if (isDefault)
    {
        applyTextButtonThemeColours (*button, *theme);
        defaultButton = button;
    }

    return button;
}

void AlertWindow::show (juce::Component* parent)
{
    // The scale of the editor that shows it: another instance may show a skin of another size.
    ScaledGUI::applyTransform (*this, ScaledGUI::getScaleFor (parent));
    sizeToContent();
    FrontWindow::show (parent, this, FrontWindow::modalCoveredMode);
    // The focus is grabbed from a later message, once this call has returned, by
    // handleAsyncUpdate().
    triggerAsyncUpdate();
}

void AlertWindow::setMessage (const juce::String& text, bool resize)
{
    message.setText (text, juce::dontSendNotification);

    if (resize)
        sizeToContent();
}

void AlertWindow::closeWithResult (int buttonId)
{
    // The order matters: the alert leaves the layer first, windowClosing() runs while it still
    // exists, and the caller comes last because it may delete the alert.
    FrontWindow::close (this, this);
    windowClosing (buttonId);

    if (caller != nullptr)
        caller->alertWindowClosed (this, buttonId);
}

void AlertWindow::windowClosing (int) {}

void AlertWindow::getContentSize (int& width, int& height)
{
    auto buttonsWidth = 0;

    for (auto* button : buttons)
    {
        // This also sets the widths that resized() later uses to place the row.
        button->changeWidthToFitText (buttonHeight);
        buttonsWidth += button->getWidth();
    }

    // Buttons 80 and 60 wide need 80 + 60 + 10 = 150. With no buttons the gap term would be -10,
    // hence the test.
    if (! buttons.isEmpty())
        buttonsWidth += buttonGap * (buttons.size() - 1);

    message.updateHeight (messageWidth);

    width = juce::jmax (message.getWidth(), buttonsWidth);
    // The bottom margin serves a second time as the space between the message and the button row.
    height = getContentMargins().getBottom() + message.getHeight() + buttonHeight;
}

void AlertWindow::resized()
{
    WindowComponent::resized();

    const auto content = getContentBounds();

    if (getWidth() <= 0 || getHeight() <= 0 || content.isEmpty())
        return;

    // The message is wrapped again at the width the window really has, which may differ from
    // messageWidth.
    message.updateHeight (content.getWidth());
    message.setTopLeftPosition (content.getTopLeft());

    // The buttons sit right-aligned along the bottom of the content, in the order added.
    const auto rowHeight = juce::jmin (buttonHeight, content.getHeight());
    auto x = content.getRight();

    // Walks backwards from the right edge. With the edge at 320 and widths 80 and 60 in the order
    // added, the second button starts at 260 and the first at 250 - 80 = 170.
    for (int i = buttons.size(); --i >= 0;)
    {
        auto* button = buttons.getUnchecked (i);
        x -= button->getWidth();
        button->setBounds (x, content.getBottom() - rowHeight, button->getWidth(), rowHeight);
        x -= buttonGap;
    }
}

void AlertWindow::buttonClicked (juce::Button* button)
{
    WindowComponent::buttonClicked (button);

    if (button == &getCloseButton())
    {
        // Closing the window counts as pressing the escape button, and the virtual call lets a
        // subclass's override handle it too.
        if (escapeButton != nullptr)
            buttonClicked (escapeButton);
        else if (caller != nullptr)
            caller->alertWindowClosed (this, cancelButton);

        return;
    }

    // A button that is not one of the alert's own gives -1 and is ignored.
    const auto index = buttons.indexOf (dynamic_cast<juce::TextButton*> (button));

    if (index >= 0)
        closeWithResult (buttonIds[index]);
}

bool AlertWindow::keyPressed (const juce::KeyPress& key)
{
    if (escapeButton != nullptr && key.isKeyCode (juce::KeyPress::escapeKey))
    {
        buttonClicked (escapeButton);
        // The click may have led the caller to delete the alert, so no member may be touched from
        // here on.
        return true;
    }

    return false;
}

void AlertWindow::parentHierarchyChanged()
{
    WindowComponent::parentHierarchyChanged();
    // A new parent can bring another look-and-feel; this leads to lookAndFeelChanged(), which
    // recolours and resizes the alert.
    sendLookAndFeelChange();
}

void AlertWindow::lookAndFeelChanged()
{
    WindowComponent::lookAndFeelChanged();
    applyThemeColours();
    sizeToContent();
}

void AlertWindow::parentSizeChanged()
{
    resized();
}

void AlertWindow::applyThemeColours()
{
    message.setColour (juce::Label::textColourId, theme->getColour (themeText));

    // The cast of a null defaultButton is null, so the constructor can call this before any button
    // exists.
    if (auto* button = dynamic_cast<juce::TextButton*> (defaultButton))
        applyTextButtonThemeColours (*button, *theme);
}

void AlertWindow::handleAsyncUpdate()
{
    if (auto* target = getKeyTarget())
        target->grabKeyboardFocus();
}

juce::Component* AlertWindow::getKeyTarget()
{
    return defaultButton != nullptr ? static_cast<juce::Component*> (defaultButton) : this;
}

void AlertWindow::focusGained (FocusChangeType)
{
    // Excluding the alert itself stops it from grabbing the focus again in answer to gaining it.
    if (auto* target = getKeyTarget(); target != nullptr && target != this && target->isShowing())
        target->grabKeyboardFocus();
}

std::unique_ptr<juce::ComponentTraverser> AlertWindow::createKeyboardFocusTraverser()
{
    return std::make_unique<FocusTraverser> (*this);
}

juce::Component* AlertWindow::FocusTraverser::getNextComponent (juce::Component* current)
{
    auto& alertButtons = alert.buttons;

    if (alertButtons.isEmpty())
        return nullptr;

    const auto index = alertButtons.indexOf (dynamic_cast<juce::TextButton*> (current));
    // When the focus is not on one of the buttons, the first is chosen. Among three, index 2 wraps
    // to (2 + 1) % 3 = 0.
    return index < 0 ? alertButtons.getFirst() : alertButtons[(index + 1) % alertButtons.size()];
}

juce::Component* AlertWindow::FocusTraverser::getPreviousComponent (juce::Component* current)
{
    auto& alertButtons = alert.buttons;

    if (alertButtons.isEmpty())
        return nullptr;

    const auto index = alertButtons.indexOf (dynamic_cast<juce::TextButton*> (current));
    // Adding the size keeps the remainder from going negative: index 0 of three gives (0 + 3 - 1)
    // % 3 = 2.
    return index < 0 ? alertButtons.getLast() : alertButtons[(index + alertButtons.size() - 1) % alertButtons.size()];
}
} // namespace Zunt

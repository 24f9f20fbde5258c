#include "widgets/ImgButton.h"

#include "core/parameters/BoolParameter.h"
#include "skin/SkinAttributes.h"
#include "widgets/SkinWidget.h"

ImgButton::ImgButton (const juce::ValueTree& element, Skin& skin)
    : juce::Button (element["name"].toString())
{
    setWantsKeyboardFocus (false);
    setClickingTogglesState (readBoolAttribute (element, "toggle"));
    setTriggeredOnMouseDown (readBoolAttribute (element, "clickOnPress"));

    SkinWidget::buildStripWidget (*this, *this, *this, *this, *this, element, skin,
                                  SkinWidget::buttonPlaceholder, 60, 60);
}

ImgButton::~ImgButton() = default;

void ImgButton::updateFrame()
{
    auto frame = 0;

    if (! isEnabled())
        frame = 0;
    else if (getClickingTogglesState())
    {
        const auto on = getToggleState() ? 1 : 0;

        if (strip.numFrames < 3)
            frame = on;
        else
            frame = 2 * on + (isMouseOver (true) && isMouseButtonDown() ? 1 : 0);
    }
    else
    {
        frame = getState() == juce::Button::buttonDown ? 1 : 0;
    }

    setCurrentFrame (frame);
}

void ImgButton::mouseEnter (const juce::MouseEvent&)
{
    updateFrame();
}

void ImgButton::mouseExit (const juce::MouseEvent&)
{
    updateFrame();
}

void ImgButton::mouseDown (const juce::MouseEvent& e)
{
    if (SkinWidget::isEditorGesture (e))
        return;

    ParameterController::beginGesture();
    pressHeld = true;
    juce::Button::mouseDown (e);
}

void ImgButton::mouseDrag (const juce::MouseEvent& e)
{
    if (! SkinWidget::isEditorGesture (e))
        juce::Button::mouseDrag (e);
}

void ImgButton::mouseUp (const juce::MouseEvent& e)
{
    if (SkinWidget::isEditorGesture (e))
        return;

    pressHeld = false;
    // A press released before it was drawn makes the toolkit flash the button down for a moment:
    // that shows the click, it is not a second press of the parameter.
    releasing = true;
    juce::Button::mouseUp (e);
    releasing = false;
    // Released off the button, its state may not change on the release: the parameter still must.
    updateMomentaryParameter();
    ParameterController::endGesture();
}

void ImgButton::enablementChanged()
{
    juce::Button::enablementChanged();
    updateFrame();
}

void ImgButton::clicked()
{
    if (getClickingTogglesState())
    {
        ParameterController::setBoolValue (getToggleState());
        notifyListeners();
    }

    updateFrame();
}

void ImgButton::paintButton (juce::Graphics& g, bool, bool)
{
    drawCurrentFrame (g);
}

void ImgButton::buttonStateChanged()
{
    updateMomentaryParameter();
    updateFrame();
}

void ImgButton::updateMomentaryParameter()
{
    // A press holds the parameter until the release, even while the mouse wanders off the button
    // and back: only the frame follows the mouse.
    const auto down = (isDown() && ! releasing) || pressHeld;

    if (! getClickingTogglesState() && down != lastDown)
    {
        lastDown = down;

        // Showing the parameter's own value is no edit: writing it back and telling the editor
        // would report a change the user never made.
        if (! isUpdatingFromParameter())
        {
            ParameterController::setBoolValue (lastDown);
            notifyListeners();
        }
    }
}

bool ImgButton::canControl (Parameter* parameter)
{
    return dynamic_cast<BoolParameter*> (parameter) != nullptr;
}

void ImgButton::updateFromParameter (Parameter* parameter)
{
    const auto on = parameter->getBoolValue();

    if (getClickingTogglesState())
        setToggleState (on, juce::dontSendNotification);
    else
        setState (on ? juce::Button::buttonDown : juce::Button::buttonNormal);

    updateFrame();
}

void ImgButton::imageStripChanged()
{
    SkinWidget::sizeToFrame (*this, strip);
}

void ImgButton::currentFrameChanged()
{
    repaint();
}

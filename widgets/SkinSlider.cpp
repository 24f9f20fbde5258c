/*
 * Passes mouse events on to juce::Slider unless they are editor gestures; the slider's own drag
 * callbacks open and close the controller's change gesture, so a dropped press opens none.
 */
#include "widgets/SkinSlider.h"

#include "widgets/SkinWidget.h"

void SkinSlider::mouseDown (const juce::MouseEvent& e)
{
    if (! SkinWidget::isEditorGesture (e))
        juce::Slider::mouseDown (e);
}

void SkinSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (! SkinWidget::isEditorGesture (e))
        juce::Slider::mouseDrag (e);
}

void SkinSlider::mouseUp (const juce::MouseEvent& e)
{
    if (! SkinWidget::isEditorGesture (e))
        juce::Slider::mouseUp (e);
}

void SkinSlider::startedDragging()
{
    ParameterController::beginGesture();
}

void SkinSlider::stoppedDragging()
{
    ParameterController::endGesture();
}

/*
 * Couples a slider to a film strip and to one parameter. A turn of the slider arrives in
 * valueChanged, which picks the frame, writes the parameter and tells the listeners. A change from
 * the parameter enters through updateFromParameter, which moves the slider silently so that
 * nothing is written back.
 */
#include "widgets/ImgKnob.h"

#include "core/parameters/FloatParameter.h"
#include "widgets/SkinWidget.h"

ImgKnob::ImgKnob (const juce::ValueTree& element, Skin& skin)
    : SkinSlider (element["name"].toString())
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setRange (0.0, 1.0, 0.0);
    juce::Slider::setValue (0.0, juce::dontSendNotification);

    SkinWidget::buildStripWidget (*this, *this, *this, *this, *this, element, skin,
                                  SkinWidget::knobPlaceholder, 60, 60);
}

ImgKnob::~ImgKnob() = default;

void ImgKnob::updateFrame()
{
    const auto range = getRange();
    // A range of no length would divide by zero and shows the first frame instead.
    const auto p = range.getLength() > 0.0 ? (getValue() - range.getStart()) / range.getLength() : 0.0;
    setFrameFromValue ((float) p);
}

bool ImgKnob::setCurrentFrame (int frame)
{
    // The notification leads to valueChanged, which is where the parameter gets the new value.
    juce::Slider::setValue (strip.frameToProportion (frame), juce::sendNotificationAsync);
    return true;
}

void ImgKnob::paint (juce::Graphics& g)
{
    drawCurrentFrame (g);
}






void ImgKnob::valueChanged()
{
    updateFrame();

    if (auto* parameter = getParameter (0))
    {
        parameter->setNormalisedValue ((float) getValue(), true);
        notifyListeners();
    }
}

void ImgKnob::imageStripChanged()
{
    SkinWidget::sizeToFrame (*this, strip);
}

bool ImgKnob::canControl (Parameter* parameter)
{
    return dynamic_cast<FloatParameter*> (parameter) != nullptr;
}

void ImgKnob::updateFromParameter (Parameter* parameter)
{
    juce::Slider::setValue (parameter->getNormalisedValue(), juce::dontSendNotification);
    // The silent set above skips valueChanged, so the frame has to be refreshed here.
    updateFrame();
}

void ImgKnob::currentFrameChanged()
{
    repaint();
}

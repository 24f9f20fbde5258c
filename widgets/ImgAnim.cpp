/*
 * Shows a parameter's normalised value as a frame of the strip; a changed frame leads to a
 * repaint, a changed strip to sizeToFrame.
 */
#include "widgets/ImgAnim.h"

#include "widgets/SkinWidget.h"

ImgAnim::ImgAnim (const juce::ValueTree& element, Skin& skin)
    : juce::Component (element["name"].toString())
{
    // Hooks called from here already reach the overrides of this class.
    SkinWidget::buildStripWidget (*this, *this, *this, *this, *this, element, skin,
                                  SkinWidget::animPlaceholder, 60, 60);
}

ImgAnim::~ImgAnim() = default;

void ImgAnim::paint (juce::Graphics& g)
{
    drawCurrentFrame (g);
}

void ImgAnim::updateFromParameter (Parameter* parameter)
{
    setFrameFromValue (parameter->getNormalisedValue());
}

void ImgAnim::imageStripChanged()
{
    SkinWidget::sizeToFrame (*this, strip);
}

void ImgAnim::currentFrameChanged()
{
    repaint();
}

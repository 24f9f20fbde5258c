/*
 * Draws linear sliders as a flat grey bar with narrow thumbs, and gives the text box its font.
 * Thumb drawing asks the virtual getSliderThumbRadius for its width, so a subclass can narrow the
 * thumbs through it. Styles other than the two horizontal ones go to the JUCE base class.
 */
#include "skin/DefaultSliderLAF.h"

#include "skin/DrawingHelpers.h"

DefaultSliderLAF::DefaultSliderLAF()
{
    setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colours::black);
    setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xff808080));
}

void DefaultSliderLAF::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height,
                                                   float, float, float, juce::Slider::SliderStyle, juce::Slider&)
{
    g.setColour (juce::Colour (0xff808080));
    // Centred on the row with integer division: y 0 and height 21 give 10 - 3 = 7, so rows 7 to 12
    // are filled.
    g.fillRect (x, y + height / 2 - 3, width, 6);
}

void DefaultSliderLAF::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height,
                                              float sliderPos, float minSliderPos, float maxSliderPos,
                                              juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const int w = juce::jmin (getSliderThumbRadius (slider), 8);

    if (style == juce::Slider::LinearHorizontal)
    {
        drawSliderThumbShape (*this, g, (float) ((int) sliderPos - w / 2), (float) y, (float) w, (float) height);
    }
    else if (style == juce::Slider::TwoValueHorizontal)
    {
        // The lower thumb ends on its position and the upper one starts on its own: with w 8 and
        // both at 50 they cover columns 43 to 50 and 50 to 57.
        drawSliderThumbShape (*this, g, (float) ((int) minSliderPos - w + 1), (float) y, (float) w, (float) height);
        drawSliderThumbShape (*this, g, (float) (int) maxSliderPos, (float) y, (float) w, (float) height);
    }
    else
    {
        juce::LookAndFeel_V2::drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos,
                                                     maxSliderPos, style, slider);
    }
}

int DefaultSliderLAF::getSliderThumbRadius (juce::Slider&)
{
    return 10;
}

juce::Label* DefaultSliderLAF::createSliderTextBox (juce::Slider& slider)
{
    auto* label = juce::LookAndFeel_V3::createSliderTextBox (slider);

    if (slider.getTextBoxPosition() == juce::Slider::TextBoxRight)
    {
        auto font = label->getFont();
        font.setBold (true);
        label->setFont (font);
    }

    return label;
}

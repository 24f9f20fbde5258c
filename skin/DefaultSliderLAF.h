#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The slider look-and-feel: a 6-pixel grey track and narrow shaded thumbs. The base of the
    program's look-and-feel and of the skin widgets' slider and switch looks. Message thread. */
class DefaultSliderLAF : public juce::LookAndFeel_V3
{
public:
    DefaultSliderLAF();
    ~DefaultSliderLAF() override = default;

    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height,
                                     float sliderPos, float minSliderPos, float maxSliderPos,
                                     juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height,
                                float sliderPos, float minSliderPos, float maxSliderPos,
                                juce::Slider::SliderStyle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
};

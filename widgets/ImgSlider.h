#pragma once

#include "skin/ContainedComponent.h"
#include "skin/DefaultSliderLAF.h"
#include "widgets/SkinSlider.h"
#include "skin/WidgetIcon.h"
#include "widgets/AnimatedComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Skin;

/**
    The linear fader of the skins: a vertical or horizontal slider whose only visible part is a
    thumb picture (the track belongs to the skin's background). It works in normalised units for a
    float parameter, in the parameter's own steps for an integer or boolean one. Message thread.
*/
class ImgSlider : public SkinSlider,
                  public ContainedComponent,
                  public WidgetIcon,
                  public AnimatedComponent
{
public:
    enum Style { vertical = 0, horizontal = 1 };

    /** Draws the thumb picture only; the track ends half a thumb before each end. */
    class LF : public DefaultSliderLAF
    {
    public:
        explicit LF (ImgSlider& s) : owner (s) {}

        int getSliderThumbRadius (juce::Slider&) override;
        void drawLinearSliderBackground (juce::Graphics&, int, int, int, int, float, float, float,
                                         juce::Slider::SliderStyle, juce::Slider&) override {}
        void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height,
                                    float sliderPos, float minSliderPos, float maxSliderPos,
                                    juce::Slider::SliderStyle, juce::Slider&) override;

    private:
        ImgSlider& owner;
    };

    /** Element "ImgSlider": "name", "dragOnly", "thumb", "style", "x", "y", "w", "h", "param",
        optional "Container" child. */
    ImgSlider (const juce::ValueTree& element, Skin& skin);
    ~ImgSlider() override;

    /** "Vertical" and "Horizontal" exactly; anything else is vertical. */
    static int parseStyle (const juce::String& text);

    void setStyle (int newStyle);
    int getStyle() const noexcept { return style; }

    void setThumbImage (const juce::Image& image);
    const juce::Image& getThumbImage() const noexcept { return thumb; }

    bool isDiscrete() const noexcept { return discrete; }

    int getCurrentFrame() const override;
    bool setCurrentFrame (int frame) override;
    int getNumFrames() const override;

    void paint (juce::Graphics& g) override;

    // Guarded for a parameter whose minimum equals its maximum.
    double proportionOfLengthToValue (double proportion) override;
    double valueToProportionOfLength (double value) override;

protected:
    void valueChanged() override;
    bool canControl (Parameter* parameter) override;
    void updateFromParameter (Parameter* parameter) override;
    void parameterAdded (Parameter* parameter) override;

private:
    juce::Image thumb;
    int style = vertical;
    bool discrete = false;
    LF lookAndFeel { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgSlider)
};

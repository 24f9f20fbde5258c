#pragma once

#include "skin/ContainedComponent.h"
#include "skin/DefaultSliderLAF.h"
#include "widgets/SkinSlider.h"
#include "skin/WidgetIcon.h"
#include "widgets/ImageStripComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Skin;

/**
    The multi-position switch of the skins: a slider over an integer parameter (usually a choice
    list) that shows one frame of its film strip. Rotary switches turn by vertical dragging and may
    use a sub-range of the strip; vertical and horizontal levers follow the mouse along a track
    (inside the borders, the thumb's centre travelling) and may carry one extra frame shown while
    disabled. Message thread.
*/
class ImgSwitch : public SkinSlider,
                  public ImageStripComponent,
                  public ContainedComponent,
                  public WidgetIcon
{
public:
    enum Style { rotary = 0, vertical = 1, horizontal = 2 };

    /** The switch's own look-and-feel: no thumb radius, so the track covers the whole switch. */
    class LF : public DefaultSliderLAF
    {
    public:
        int getSliderThumbRadius (juce::Slider&) override { return 0; }
    };

    /** Element "ImgSwitch": "name", "x", "y", "img", "style", "noDrag", "imgHasExtraFrame",
        "thumb", "imgFrames", "border", "param", optional "Container" child. */
    ImgSwitch (const juce::ValueTree& element, Skin& skin);
    ~ImgSwitch() override;

    /** "Rotary", "Vertical", "Horizontal" exactly; anything else is rotary. */
    static int parseStyle (const juce::String& text);

    void setStyle (int newStyle);
    int getStyle() const noexcept { return style; }

    /** The borders in screen order: left;right, or top;bottom. */
    void setBorders (int first, int second);
    void updateTrackMapping();
    void updateFrameRange();
    void updateFrame();
    int valueToFrame (double value) const;

    juce::Range<int> getFrameRange() const noexcept { return frameRange; }

    void paint (juce::Graphics& g) override;
    void enablementChanged() override;
    /** A lever with "noDrag" jumps to a click but is not dragged. */
    void mouseDrag (const juce::MouseEvent& e) override;

    double proportionOfLengthToValue (double proportion) override;
    double valueToProportionOfLength (double value) override;

protected:
    void valueChanged() override;
    void imageStripChanged() override;
    bool canControl (Parameter* parameter) override;
    void updateFromParameter (Parameter* parameter) override;
    void parameterAdded (Parameter* parameter) override;
    void currentFrameChanged() override;

private:
    /** Where the value lies in the range, 0 to 1; 0 for a range without length. */
    double proportionOfRange (double value) const;

    LF lookAndFeel;
    int style = rotary;
    juce::BorderSize<int> trackBorders;
    int thumbSize = 0;
    double trackScale = 1.0;
    double trackStart = 0.0;
    bool noDrag = false;
    bool imgHasExtraFrame = false;
    juce::Range<int> imgFrames;
    juce::Range<int> frameRange;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgSwitch)
};

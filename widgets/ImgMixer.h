#pragma once

#include "skin/ContainedComponent.h"
#include "skin/DefaultSliderLAF.h"
#include "skin/ParameterController.h"
#include "skin/WidgetIcon.h"
#include "widgets/AnimatedComponent.h"
#include "widgets/ImageStripComponent.h"
#include "widgets/ImageStrippable.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Skin;

/**
    Several parameters at once as a row of vertical strip bars, with an optional row of small strip
    displays beneath. The user paints values: a press sets the bar under the mouse to the height
    under it, and a sideways drag sets every bar the mouse passes. An invisible vertical slider over
    the bar area turns the height into a value. Alt copies the pressed bar's value across; the
    command key (Ctrl here) during a drag stops painting and leaves only that bar following the
    height. Message thread.
*/
class ImgMixer : public juce::Component,
                 public ImageStrippable,
                 public ParameterController,
                 public AnimatedComponent,
                 public ContainedComponent,
                 public WidgetIcon
{
public:
    class MasterSliderLF : public DefaultSliderLAF
    {
    public:
        explicit MasterSliderLF (ImgMixer& m) : mixer (m) {}
        int getSliderThumbRadius (juce::Slider&) override { return mixer.thumb / 2; }

    private:
        ImgMixer& mixer;
    };

    class MasterSlider : public juce::Slider
    {
    public:
        void paint (juce::Graphics&) override {}
    };

    /** One bar or display: a strip showing one frame, bound to nothing. */
    class Bar : public juce::Component,
                public ImageStripComponent
    {
    public:
        void paint (juce::Graphics& g) override { drawCurrentFrame (g); }

    protected:
        void imageStripChanged() override;
        void currentFrameChanged() override { repaint(); }
    };

    /** Element "ImgMixer": "name", "x", "y", "background", "w", "h", "thumb", "borderGaps",
        "readOnly", "slider", "display", child "parameters", optional "Container" child. */
    ImgMixer (const juce::ValueTree& element, Skin& skin);
    ~ImgMixer() override;

    void setReadOnly (bool readOnly);
    bool isReadOnly() const noexcept { return readOnlyState; }
    bool setBackground (const juce::Image& image);
    void setImageStrip (const juce::String& attributeName, const ImageStrip& strip) override;
    void updateBarFrame (int index, float value);
    void setBarValue (int index, float value);

    int getNumBars() const { return bars.size(); }
    Bar* getBar (int index) const { return bars[index]; }
    Bar* getDisplay (int index) const { return displays[index]; }
    MasterSlider& getMasterSlider() noexcept { return masterSlider; }

    int getCurrentFrame() const override;
    int getNumFrames() const override;
    bool setCurrentFrame (int frame) override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

protected:
    void updateFromParameter (Parameter* parameter) override;

private:
    void addBar();
    void addDisplay();
    void updateDisplays();
    void updateSize();
    void layoutBars();
    /** The bar under x (in the mixer's pixels), limited to the bars. */
    int barAt (int x) const;

    MasterSliderLF sliderLookAndFeel { *this };
    MasterSlider masterSlider;
    int currentBar = -1;
    bool painting = false;
    float paintValue = 0.0f;
    int thumb = 0;
    juce::Image background;
    bool hasDisplay = false;
    bool borderGaps = false;
    ImageStrip barStrip;
    ImageStrip displayStrip;
    juce::OwnedArray<Bar> bars;
    juce::OwnedArray<Bar> displays;
    Parameter* gestureParameter = nullptr;
    bool readOnlyState = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgMixer)
};

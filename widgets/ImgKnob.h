#pragma once

#include "skin/ContainedComponent.h"
#include "widgets/SkinSlider.h"
#include "widgets/ImageStripComponent.h"
#include "skin/WidgetIcon.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Skin;

/**
    The rotary control of the skins: a slider turned by dragging vertically that shows one frame of
    its film strip, the first at its minimum and the last at its maximum. It works in normalised
    units (0 to 1, continuous) and controls one float parameter. Message thread.
*/
class ImgKnob : public SkinSlider,
                public ImageStripComponent,
                public ContainedComponent,
                public WidgetIcon
{
public:
    /** Element "ImgKnob": "name", "x", "y", "img", "param", optional "Container" child. */
    ImgKnob (const juce::ValueTree& element, Skin& skin);
    ~ImgKnob() override;

    /** Shows the frame for the slider's value. */
    void updateFrame();

    /** Turns the knob to the frame's value; the value reaches the parameter asynchronously, as a
        user's turn would. */
    bool setCurrentFrame (int frame) override;

    void paint (juce::Graphics& g) override;

protected:
    void valueChanged() override;
    void imageStripChanged() override;
    bool canControl (Parameter* parameter) override;
    void updateFromParameter (Parameter* parameter) override;
    void currentFrameChanged() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgKnob)
};

#pragma once

#include "skin/ContainedComponent.h"
#include "skin/ParameterController.h"
#include "widgets/ImageStripComponent.h"
#include "skin/WidgetIcon.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Skin;

/**
    A film strip that shows one frame chosen by a value: bound, the parameter's normalised value
    (first frame at the minimum, last at the maximum); unbound, whatever frame the editor sets (a
    level meter, a hover picture). It takes no mouse input and never writes its parameter.
    Message thread.
*/
class ImgAnim : public juce::Component,
                public ImageStripComponent,
                public ParameterController,
                public ContainedComponent,
                public WidgetIcon
{
public:
    /** Element "ImgAnim": "name", "x", "y", "img", "param", optional "Container" child. */
    ImgAnim (const juce::ValueTree& element, Skin& skin);
    ~ImgAnim() override;

    void paint (juce::Graphics& g) override;

protected:
    void updateFromParameter (Parameter* parameter) override;
    void imageStripChanged() override;
    void currentFrameChanged() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgAnim)
};

#pragma once

#include "widgets/AnimatedComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Skin;

/**
    Shows one of several whole pictures of the skin, chosen by name (the editor shows the current
    reverb model's picture with it) or by index. With no picture selected it draws a grey outline.
    It takes no mouse input and binds no parameter. Message thread.
*/
class ImgPictureDisplay : public juce::Component,
                          public AnimatedComponent
{
public:
    /** Element "ImgPictureDisplay": "x", "y", "w", "h" and a "pictures" child whose children name
        their image by "file". Pictures the skin does not hold are left out. */
    ImgPictureDisplay (const juce::ValueTree& element, Skin& skin);
    ~ImgPictureDisplay() override;

    /** Shows the first picture whose file name (without folders and extension) equals the name
        exactly; the outline when none does. Nothing happens when there are no pictures. */
    void showPicture (const juce::String& name);

    int getCurrentFrame() const override { return currentPicture; }
    int getNumFrames() const override { return pictures.size(); }

    /** Shows the picture at the index, limited to the pictures; false when there are none. */
    bool setCurrentFrame (int index) override;

    void paint (juce::Graphics& g) override;

    /** The picture names in element order, for whoever matches them to content. */
    const juce::StringArray& getPictureNames() const noexcept { return pictureNames; }

private:
    juce::Array<juce::Image> pictures;
    juce::StringArray pictureNames;
    int currentPicture = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgPictureDisplay)
};

#pragma once

#include "skin/ContainedComponent.h"
#include "skin/ParameterController.h"
#include "widgets/ImageStripComponent.h"
#include "skin/WidgetIcon.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Skin;

/**
    A push or toggle button drawn from a film strip and bound to a bool parameter. A momentary
    button holds its parameter true while it is pressed; a toggle button flips it on each click.
    Frames: momentary off, pressed; toggle off, on, or (three frames and more) off, off pressed,
    on, on pressed. A disabled button shows frame 0. Message thread.
*/
class ImgButton : public juce::Button,
                  public ImageStripComponent,
                  public ParameterController,
                  public ContainedComponent,
                  public WidgetIcon
{
public:
    /** Element "ImgButton": "name", "toggle", "clickOnPress", "x", "y", "img", "param", optional
        "Container" child. */
    ImgButton (const juce::ValueTree& element, Skin& skin);
    ~ImgButton() override;

    /** Chooses the frame from the button's state. */
    void updateFrame();

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void enablementChanged() override;

protected:
    void clicked() override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void buttonStateChanged() override;
    bool canControl (Parameter* parameter) override;
    void updateFromParameter (Parameter* parameter) override;
    void imageStripChanged() override;
    void currentFrameChanged() override;

private:
    void updateMomentaryParameter();

    /** The pressed state the momentary button last wrote, or last read from its parameter. */
    bool lastDown = false;
    /** Between a press on the button and its release. */
    bool pressHeld = false;
    /** While the toolkit handles a release. */
    bool releasing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgButton)
};

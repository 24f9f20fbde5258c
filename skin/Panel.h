#pragma once

#include "skin/FrameComponent.h"
#include "skin/ParameterController.h"

class Skin;

/** The skin's grouping element ("Panel"): a frame with a position, an optional background picture
    that sets its size, and the widgets of its "controls" child, which it owns. The editor's root
    is a Panel. Built by the widget factory on the thread that builds the skin. */
class Panel : public FrameComponent
{
public:
    /** Reads the frame attributes, "x", "y", "background", "w", "h" (size 200 x 200 when it would
        be empty) and builds each child of "controls" through the skin in document order. */
    Panel (const juce::ValueTree& element, Skin& skin);
    ~Panel() override;

    /** Shows the picture unscaled at the top left and takes its size; a null image removes it and
        turns the background fill back on. Returns whether a picture is set. */
    bool setBackground (const juce::Image& image);

    /** Takes ownership of a control not yet held and adds it on top as a visible child (a widget
        with a decoration brings its container into the panel). Null is ignored. */
    void addControl (juce::Component* control);
    void addControl (std::unique_ptr<juce::Component> control) { addControl (control.release()); }

    int getNumControls() const noexcept { return controls.size(); }
    juce::Component* getControl (int index) const noexcept { return controls[index]; }

    /** Registers the listener, once, with every parameter-bound widget of this panel and of the
        panels in it, decorated widgets included. Widgets inside an "Include" are not reached. */
    void addParameterControllerListener (ParameterController::Listener* listener);

    void paint (juce::Graphics& g) override;

private:
    juce::Image background;
    juce::OwnedArray<juce::Component> controls;

    JUCE_DECLARE_NON_COPYABLE (Panel)
};

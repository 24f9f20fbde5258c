#pragma once

#include "widgets/ImageStripComponent.h"
#include "skin/WidgetIcon.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ContainedComponent;
class ParameterController;
class Skin;

/** What every image-based skin widget does the same way. Message thread, or the skin loader
    holding the message-manager lock. */
namespace SkinWidget
{
    /** The built-in placeholder pictures of widgets whose strip is missing. */
    enum PlaceholderIcon : juce::uint32
    {
        animPlaceholder = 1367175357u,
        knobPlaceholder = 256097196u,
        buttonPlaceholder = 1713085058u,
    };

    /** The shared tail of a strip widget's construction, after its own setup: the element's
        position, its strip from "img" (the placeholder at the default size when there is none),
        the parameter named by "param" and last the decoration container, which needs the final
        size. The widget keeps nothing of the element or the skin. */
    void buildStripWidget (juce::Component& widget, ImageStripComponent& strip, ParameterController& controller,
                           ContainedComponent& contained, WidgetIcon& icon, const juce::ValueTree& element, Skin& skin,
                           PlaceholderIcon placeholder, int defaultWidth, int defaultHeight);

    /** Shift and right-button presses belong to the editor (value tooltip, reset, parameter panel):
        interactive widgets drop them. */
    inline bool isEditorGesture (const juce::MouseEvent& e)
    {
        return e.mods.isShiftDown() || e.mods.isRightButtonDown();
    }

    /** The strip widgets take the size of one frame when they have an image. */
    inline void sizeToFrame (juce::Component& widget, const ImageStrip& strip)
    {
        if (strip.hasImage())
            widget.setSize (strip.frameWidth, strip.frameHeight);
        widget.repaint();
    }
}

#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "skin/MultiLineText.h"
#include "skin/ParameterController.h"

class BasePluginEditor;

/** The value bubble of a left click on a widget bound to a float parameter: it shows the editor's
    text for the parameter's value, places itself against the widget through the front window
    layer on every value change after the click, and closes itself when the change gesture ends.

    It keeps the widget only through a safe pointer and never deletes itself: onClose tells the
    editor, which owns it and deletes it after the current call has returned. Message thread. */
class ParameterTooltip : public juce::Component,
                         public ParameterController
{
public:
    ParameterTooltip (BasePluginEditor* editor, Parameter* parameter, juce::Component* widget);
    ~ParameterTooltip() override;

    /** Called after the tooltip has left the front window layer at the end of a gesture. */
    std::function<void()> onClose;

    /** Stops listening to the parameter and forgets the widget: a tooltip the editor has let go
        of hears nothing more while it waits to be deleted. */
    void detach();

    juce::Component* getWidget() const noexcept { return widget.getComponent(); }
    const MultiLineText& getTextLabel() const noexcept { return text; }
    int getAnchorJustification() const noexcept { return anchorJustification; }
    int getItemJustification() const noexcept { return itemJustification; }

    /** The justification flags of the item's side that meets the anchor: the centring bits stay,
        left and right swap, top and bottom swap, anything else is dropped. */
    static int mirrorJustification (int justification) noexcept;

    void parameterGestureEnd (Parameter& parameter) override;

protected:
    void updateFromParameter (Parameter* parameter) override;

private:
    MultiLineText text { {} };
    BasePluginEditor* editor;
    juce::Component::SafePointer<juce::Component> widget;
    bool firstUpdate = true;
    int anchorJustification = juce::Justification::centred;
    int itemJustification = juce::Justification::centred;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterTooltip)
};

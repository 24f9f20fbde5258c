/*
 * Sizes a bubble to the text its editor supplies and has the front window layer put it against the
 * widget. The constructor fixes colours, sides and scale. After that, value changes resize and
 * place the bubble, and the end of the gesture closes it and then calls onClose. Once detach has
 * cleared the editor pointer, later updates return without effect.
 */
#include "editor/ParameterTooltip.h"

#include <cmath>

#include "editor/BasePluginEditor.h"
#include "skin/ScaledGUI.h"
#include "windows/FrontWindow.h"

ParameterTooltip::ParameterTooltip (BasePluginEditor* owner, Parameter* parameter, juce::Component* anchor)
    : editor (owner), widget (anchor)
{
    if (editor != nullptr)
    {
        text.setColour (juce::Label::backgroundColourId, editor->getTooltipBackgroundColour());
        text.setColour (juce::Label::textColourId, editor->getTooltipTextColour());
        text.setColour (juce::Label::outlineColourId, editor->getTooltipOutlineColour());
    }
    text.setJustificationType (juce::Justification::centred);
    text.setBorderSize ({ 4, 8, 3, 8 });
    // Clicks and drags pass through the bubble to what lies beneath it.
    text.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (text);
    setInterceptsMouseClicks (false, false);

    if (editor != nullptr && parameter != nullptr)
        anchorJustification = editor->getTooltipJustification (parameter->index);
    // The bubble touches the widget with its opposite side: anchored at the right of the widget,
    // it meets it with its own left. Without an editor both stay centred.
    itemJustification = mirrorJustification (anchorJustification);

    // The scale of its own editor: another instance may show a skin of another size.
    ScaledGUI::applyTransform (*this, ScaledGUI::getScaleFor (editor));
    // Last, so that an update finds the colours, the scale and both sides already set.
    addParameter (parameter);
}

ParameterTooltip::~ParameterTooltip()
{
    removeAllParameters();
}

int ParameterTooltip::mirrorJustification (int flags) noexcept
{
    // The centring bits have no opposite and are kept. For example, bottom with horizontal
    // centring becomes top with horizontal centring.
    int mirrored = flags & (juce::Justification::horizontallyCentred | juce::Justification::verticallyCentred);
    if ((flags & juce::Justification::left) != 0) mirrored |= juce::Justification::right;
    if ((flags & juce::Justification::right) != 0) mirrored |= juce::Justification::left;
    if ((flags & juce::Justification::top) != 0) mirrored |= juce::Justification::bottom;
    if ((flags & juce::Justification::bottom) != 0) mirrored |= juce::Justification::top;
    return mirrored;
}

void ParameterTooltip::detach()
{
    removeAllParameters();
    widget = nullptr;
    editor = nullptr;
    onClose = nullptr;
}

void ParameterTooltip::updateFromParameter (Parameter* parameter)
{
    if (editor == nullptr || parameter == nullptr)
        return;

    text.setText (editor->getTooltipText (parameter), juce::dontSendNotification);

    if (text.getText().isEmpty())
    {
        // An empty text shrinks the bubble to nothing.
        text.setBounds ({});
        setSize (0, 0);
    }
    else
    {
        const auto font = text.getLookAndFeel().getLabelFont (text).withHeight (text.getFont().getHeight());
        float widest = 0.0f;
        for (const auto& line : juce::StringArray::fromLines (text.getText()))
            widest = juce::jmax (widest, font.getStringWidthFloat (line));
        const auto border = text.getBorderSize();
        // A widest line of 41.3 rounds up to 42, and 16 of border and 15 of slack make 73. The
        // height is measured only after this, since wrapping depends on the width.
        const auto width = (int) std::ceil (widest) + border.getLeftAndRight() + 15;
        text.updateHeight (width);
        text.setTopLeftPosition (0, 0);
        setSize (width, text.getHeight());
    }

    // The first update only fills and sizes the bubble. Placing starts with the second one.
    if (std::exchange (firstUpdate, false))
        return;

    // The widget goes with its skin; a bubble whose widget has gone shows nothing.
    auto* anchor = widget.getComponent();
    if (anchor == nullptr)
        return;

    // Repeated on later changes because a new text can change the size, which shifts where the
    // bubble has to lie.
    FrontWindow::showAt (editor, this, anchor, itemJustification, anchorJustification,
                         editor->getTooltipOffset (parameter->index), FrontWindow::transientMode);
}

void ParameterTooltip::parameterGestureEnd (Parameter& parameter)
{
    if (! isControlling (&parameter))
        return;

    // The bubble leaves the window layer before onClose runs, as the editor may let go of it
    // there.
    if (editor != nullptr)
        FrontWindow::close (editor, this);

    if (onClose)
        onClose();
}

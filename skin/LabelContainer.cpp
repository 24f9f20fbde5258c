/*
 * Places a caption beside a widget and works out the room it needs. updateLayout turns the
 * widget's size, the line count, the gap and the offset into insets, then hands the enlarged size
 * to layoutLabel, which sets the caption's bounds. Without text the caption is hidden and no room
 * is reserved.
 */
#include "skin/LabelContainer.h"

#include "skin/SkinAttributes.h"

LabelContainer::LF::LF()
    : font (getDefaultFont().withHeight (16.0f).boldened().withHorizontalScale (0.935f).withExtraKerningFactor (-0.06f))
{
}

LabelContainer::LabelContainer (const juce::ValueTree& element, juce::Component& widget)
    : Container (widget)
{
    label.setLookAndFeel (&lookAndFeel);
    setJustification (element.hasProperty ("justification")
                          ? parseJustification (element.getProperty ("justification").toString())
                          : (int) juce::Justification::centredBottom);
    offset = readCoordinateAttribute (element, "offset");
    lineCount = setLabelTextLines (label, element.getProperty ("label").toString());

    if (element.hasProperty ("txtCol"))
        label.setColour (juce::Label::textColourId, readColourAttribute (element, "txtCol"));

    addChildComponent (label);
    updateDecorationVisibility();
}

LabelContainer::~LabelContainer()
{
    // The label lets go of the look-and-feel before either member is destroyed.
    label.setLookAndFeel (nullptr);
}

void LabelContainer::setJustification (int newFlags)
{
    justification = newFlags;

    switch (newFlags)
    {
        case juce::Justification::centredTop:    label.setJustificationType (juce::Justification::centredBottom); break;
        case juce::Justification::centredBottom: label.setJustificationType (juce::Justification::centredTop); break;
        case juce::Justification::centredLeft:   label.setJustificationType (juce::Justification::centredRight); break;
        case juce::Justification::centredRight:  label.setJustificationType (juce::Justification::centredLeft); break;
        // Other flags are stored but leave the text's alignment as it was, and updateLayout then
        // reserves no room for them.
        default: break;
    }
}

void LabelContainer::updateDecorationVisibility()
{
    label.setVisible (hasText());
}

void LabelContainer::updateLayout()
{
    auto* widget = getContained();

    if (widget == nullptr)
        return;

    const int w = widget->getWidth(), h = widget->getHeight();
    const int L = lineHeight * lineCount;
    const int gap = getLabelGap();
    // Side room for captions above or below: a widget 80 wide gets 20 on each side, so that the
    // 120 pixels fit centred over it.
    const int e = w < captionWidth ? (captionWidth - w) / 2 : 0;
    // The same for side captions in height: two lines take 32, so a widget 20 high gets 6 above
    // and below.
    const int d = L > h ? (L - h) / 2 : 0;

    // Cleared before the early return, so that a caption without text gives up the room it had.
    insets = {};

    if (! hasText())
        return;

    // An offset may pull the caption into the widget, but never further than the widget's extent.
    const int vertical = juce::jmax (0, gap + juce::jmax (offset, -h) + L);
    // With a gap of 4, an offset of -80 on a widget 50 wide counts as -50, which reserves 4 - 50 +
    // 120 = 74 pixels.
    const int horizontal = juce::jmax (0, gap + juce::jmax (offset, -w) + captionWidth);

    switch (justification)
    {
        case juce::Justification::centredTop:    insets = { vertical, e, 0, e }; break;
        case juce::Justification::centredBottom: insets = { 0, e, vertical, e }; break;
        case juce::Justification::centredLeft:   insets = { d, horizontal, d, 0 }; break;
        case juce::Justification::centredRight:  insets = { d, 0, d, horizontal }; break;
        default: return;
    }

    layoutLabel (insets.getLeftAndRight() + w, insets.getTopAndBottom() + h);
}

void LabelContainer::layoutLabel (int W, int H)
{
    const int L = lineHeight * lineCount;

    switch (justification)
    {
        // The halved side room can lose a pixel: a widget 81 wide gets 19 on each side, 119 in
        // all, and jmax still gives the caption its 120.
        case juce::Justification::centredTop:    label.setBounds (0, 0, juce::jmax (W, captionWidth), L); break;
        // With one line, a gap of 4 and no offset, a widget 20 high gives H = 40, so the caption
        // starts at 24, four pixels below the widget.
        case juce::Justification::centredBottom: label.setBounds (0, H - L, juce::jmax (W, captionWidth), L); break;
        case juce::Justification::centredLeft:   label.setBounds (0, 0, captionWidth, juce::jmax (L, H)); break;
        case juce::Justification::centredRight:  label.setBounds (W - captionWidth, 0, captionWidth, juce::jmax (L, H)); break;
        default: break;
    }
}

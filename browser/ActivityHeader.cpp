/*
 * Joins a title to an on/off switch: each toggle goes through activityChanged, which makes the
 * title clickable only while the switch is on, then calls onActivityChanged if set.
 */
#include "browser/ActivityHeader.h"

ActivityHeader::ActivityHeader (const juce::String& titleText)
    : PaneBlockHeader (titleText)
{
    extraItems.add (juce::GridItem (activityButton));
    addAndMakeVisible (activityButton);
    activityButton.onClick = [this] { activityChanged(); };
    // Matches the title to the switch's initial state; a callback assigned after construction
    // misses this call.
    activityChanged();
}

ActivityHeader::~ActivityHeader() = default;

void ActivityHeader::activityChanged()
{
    title.setClickable (activityButton.getToggleState());
    title.repaint();

    if (onActivityChanged)
        onActivityChanged (*this);
}

void ActivityHeader::resized()
{
    const auto h = getHeight();
    // At height 20 the indent is 3, and the switch and its column are 20 wide.
    activityButton.setEdgeIndent (juce::roundToInt ((float) h * 0.15f));
    activityButton.setSize (h, h);
    extraColumns = { juce::Grid::TrackInfo (juce::Grid::Px (activityButton.getWidth())) };
    PaneBlockHeader::resized();
}

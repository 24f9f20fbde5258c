#pragma once

#include "browser/ActivityButton.h"
#include "browser/PaneBlockHeader.h"

/** A section header with an on/off switch at its right end; the title is clickable while the
    switch is on (the tag filter's section, whose switch activates the filter). Message thread. */
class ActivityHeader : public PaneBlockHeader
{
public:
    explicit ActivityHeader (const juce::String& title);
    ~ActivityHeader() override;

    /** The switch was clicked. */
    std::function<void (ActivityHeader&)> onActivityChanged;

    /** Owners read the switch's toggle state. */
    ActivityButton& getActivityButton() noexcept { return activityButton; }

    void resized() override;

private:
    void activityChanged();

    ActivityButton activityButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ActivityHeader)
};

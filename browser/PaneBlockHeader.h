#pragma once

#include "browser/ClickableLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    The collapsible header of a browser pane section: an arrow button whose toggle state is the
    expanded state, the title, and room on the right for what subclasses add (extraItems and
    extraColumns of the header's grid). Message thread.
*/
class PaneBlockHeader : public juce::Component
{
public:
    explicit PaneBlockHeader (const juce::String& title);
    ~PaneBlockHeader() override;

    /** The arrow was clicked; the argument is the new expanded state. */
    std::function<void (bool expanded)> onExpandChanged;
    /** The title was clicked while clickable. */
    std::function<void()> onTitleClicked;

    /** Owners read and set the expanded state here; setting it with notification acts as a click. */
    juce::DrawableButton& getArrowButton() noexcept { return arrowButton; }
    ClickableLabel& getTitle() noexcept { return title; }

    void lookAndFeelChanged() override;
    void resized() override;

protected:
    juce::Array<juce::GridItem> extraItems;
    juce::Array<juce::Grid::TrackInfo> extraColumns;

    juce::DrawableButton arrowButton { {}, juce::DrawableButton::ImageFitted };
    std::unique_ptr<juce::Drawable> arrowDown, arrowRight;
    ClickableLabel title;
    juce::SharedResourcePointer<GlobalGuiTheme> theme;

private:
    std::unique_ptr<juce::Drawable> downNormal, downHover, rightNormal, rightHover;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PaneBlockHeader)
};

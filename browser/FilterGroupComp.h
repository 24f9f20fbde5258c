#pragma once

#include "browser/ClickableLabel.h"
#include "browser/FilterDesign.h"
#include "browser/TagButtonLAF.h"
#include "skin/GlobalGuiTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <unordered_set>

class FilterComp;

/** One tag chip of a group row. Its state is 1 on, 0 off, 2 neutral or -1 not set (ignores clicks);
    a left click advances on -> neutral -> (the state after neutral), where the state after neutral
    follows from the initial state, so a chip always cycles back to where it started. Message thread. */
class FilterTagComp : public juce::TextButton
{
public:
    FilterTagComp (FilterComp& owner, const juce::String& tag);
    ~FilterTagComp() override;

    void setStates (int current, int initial);
    void setLocked (bool shouldBeLocked);
    void setShowIcons (bool shouldShowIcons);
    void updateSize();
    void updateIcons();

    int getState() const noexcept { return state; }
    int getInitialState() const noexcept { return initialState; }
    bool isLocked() const noexcept { return locked; }
    bool isChangedMarkVisible() const { return changedMark != nullptr && changedMark->isVisible(); }
    bool isLockedMarkVisible() const { return lockedMark != nullptr && lockedMark->isVisible(); }

    void mouseUp (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    void resized() override;
    void enablementChanged() override { repaint(); }

private:
    FilterComp* owner;
    int state = -1, initialState = -1, stateAfterNeutral = -1;
    bool showIcons = false, locked = false;
    juce::Rectangle<float> iconArea { 4.0f, 4.0f, 8.0f, 8.0f };
    std::unique_ptr<juce::Drawable> changedMark, lockedMark;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterTagComp)
};

/** The All/Any switch of a group: toggled means every tag is required. Message thread. */
class FilterTagsOperatorComp : public juce::TextButton
{
public:
    FilterTagsOperatorComp (FilterComp& owner, TagGroup& group);

    void updateText();
    void clicked() override;
    void lookAndFeelChanged() override;

private:
    FilterComp& owner;
    TagGroup* group;
    juce::SharedResourcePointer<GlobalGuiTheme> theme;
};

/** One group of the panel: icon, name label, All/Any switch and the chips flowed in lines. The
    group it shows lives in the owner's design and is valid until the owner rebuilds its rows.
    Message thread. */
class FilterGroupComp : public juce::Component,
                        private juce::AsyncUpdater
{
public:
    FilterGroupComp (FilterComp& owner, TagGroup& group);
    ~FilterGroupComp() override;

    void setWidth (int width);
    void setNameClickable (bool clickable);
    /** The panel's tag lists, hashed once for all its rows: a panel of thousands of tags then sets
        its chips in linear time. */
    struct TagStateSets
    {
        using Set = std::unordered_set<juce::String>;
        Set on, off, locked, initialOn, initialOff;
    };

    void applyStates (bool enabled, bool showIcons, const TagStateSets& states);
    void setOperatorVisible (bool shouldShow);
    juce::StringArray getTagsInState (int state) const;
    void rebuildTags();
    void layoutTags();

    const TagGroup& getGroup() const noexcept { return group; }
    ClickableLabel& getNameLabel() noexcept { return nameLabel; }
    FilterTagsOperatorComp& getOperator() noexcept { return operatorSwitch; }
    FilterTagComp* findChip (const juce::String& tag) const;
    int getNumChips() const noexcept { return chips.size(); }
    FilterTagComp* getChip (int index) const noexcept { return chips[index]; }
    bool hasIcon() const noexcept { return iconButton.isVisible(); }

    void paint (juce::Graphics&) override;
    void lookAndFeelChanged() override;

private:
    void handleAsyncUpdate() override { rebuildTags(); }

    juce::SharedResourcePointer<GlobalGuiTheme> theme;
    TagButtonLAF tagLookAndFeel;
    FilterComp& owner;
    TagGroup& group;
    juce::Colour iconColour { juce::Colours::black };
    juce::DrawableButton iconButton { {}, juce::DrawableButton::ImageFitted };
    ClickableLabel nameLabel { {} };
    juce::OwnedArray<FilterTagComp> chips;
    FilterTagsOperatorComp operatorSwitch;
    int width = 0;
    bool nameClickable = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterGroupComp)
};

#pragma once

#include "skin/ContainedComponent.h"
#include "skin/DefaultLookAndFeel.h"

/** The "Label" decoration: a caption above, below, left or right of a widget, with the room for it
    reserved around the widget. Side captions are 120 pixels wide, top and bottom ones at least
    120; each line is 16 pixels high. */
class LabelContainer : public ContainedComponent::Container
{
public:
    /** The caption's look: the application's, with a fixed bold 16-pixel caption font. Shared by
        the scale containers' captions. */
    class LF : public DefaultLookAndFeel
    {
    public:
        LF();
        juce::Font getLabelFont (juce::Label&) override { return font; }

        juce::Font font;
    };

    static constexpr int lineHeight = 16;
    static constexpr int captionWidth = 120;

    /** Reads "justification" (centredBottom when absent), "offset", "label" (";" starts a line) and
        "txtCol" from the "Container" element. */
    LabelContainer (const juce::ValueTree& containerElement, juce::Component& widget);
    ~LabelContainer() override;

    /** Where the caption goes (centredTop, centredBottom, centredLeft or centredRight); the
        caption's text is turned towards the widget. */
    void setJustification (int flags);
    bool hasText() const { return label.getText().isNotEmpty(); }

    juce::BorderSize<int> getInsets() const override { return insets; }
    void updateLayout() override;
    void updateDecorationVisibility() override;
    /** Pixels between the widget and the caption. */
    virtual int getLabelGap() const { return 4; }

    juce::Label& getCaption() noexcept { return label; }

private:
    void layoutLabel (int width, int height);

    LF lookAndFeel;
    juce::Label label;
    int justification = juce::Justification::centredBottom;
    int offset = 0;
    juce::BorderSize<int> insets;
    int lineCount = 1;
};
